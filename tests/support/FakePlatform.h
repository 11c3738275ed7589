#pragma once
// A Platform for tests: a settable clock, no pauses, and a record of everything the program asked
// the desktop to do. Questions and file pickers are answered from queues the test fills.

#include "platform/Platform.h"

#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

namespace orbitra::test {

struct Balloon {
  QString title, text;
  int timeoutMs = 0;
};

struct Warning {
  QString caption, message;
};

class FakePlatform : public Platform {
public:
  FakePlatform();

  // --- what the program did, in order ---
  QStringList shellOpens;
  QStringList sounds;
  QList<Balloon> balloons;
  QList<Warning> warnings;
  QStringList messages;  // plain message boxes
  QStringList questions;
  // One ordered log of balloons ("balloon:title"), sounds ("sound:path"), warnings ("warning:caption"),
  // message boxes ("message:text"), questions ("ask:text") and shell opens ("open:target").
  QStringList events;
  QList<int> pauses;

  // --- answers and settings ---
  QDateTime clock;
  QQueue<Answer> answers;           // empty: every question is answered No
  QQueue<QString> fileAnswers;      // for the open, save and folder pickers; empty: cancelled
  QHash<QString, QString> folders;  // shell folders by name ("AppData", "Personal")
  QString program;
  QString windows = QStringLiteral("C:\\Windows\\");
  QString temp;
  QString user = QStringLiteral("tester");
  QString computer = QStringLiteral("testbox");
  bool singleInstanceFree = true;
  bool trayAvailable = true;
  bool processEventsRuns = false;       // whether processEvents runs the real event loop once
  std::function<void(int ms)> onPause;  // runs after each pause is recorded, e.g. to act mid start-up
  // Runs while a warning is open, as the program would see the world behind the modal box.
  std::function<void(const QString& caption, const QString& message)> onWarning;
  // When set, httpGet calls it instead of the network: write the body to target or throw DownloadError.
  std::function<void(const QString& url, const QString& target)> http;
  QStringList httpRequests;

  bool shellOpen(const QString& target) override;
  QString shellFolder(const QString& name) override;
  QString windowsFolder() override { return windows; }
  QString programFile() override { return program; }
  QDateTime now() override { return clock; }
  // Follows the fake clock unless a test moves the wall clock without it.
  std::optional<int64_t> monotonic;
  int64_t monotonicMs() override { return monotonic ? *monotonic : clock.toMSecsSinceEpoch(); }
  void pause(int ms) override {
    pauses.append(ms);
    if (onPause) onPause(ms);
  }
  void processEvents() override;
  void playSoundFileChecked(const QString& path) override;
  void httpGet(const QString& url, const QString& target, qint64 maxBytes, int timeoutMs) override;
  QString userName() override { return user; }
  QString computerName() override { return computer; }
  QString tempFolder() override { return temp; }
  VersionInfo versionInfo() override;
  bool acquireSingleInstance(const QString&) override { return singleInstanceFree; }
  bool systemTrayAvailable() override { return trayAvailable; }
  // The free space of every folder's disk; unset: the real disk's.
  std::optional<int64_t> freeSpace;
  int64_t freeBytes(const QString& folder) override { return freeSpace ? *freeSpace : Platform::freeBytes(folder); }
  void showBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int timeoutMs) override;
  void showWarning(const QString& caption, const QString& message) override;
  void showMessage(const QString& message) override;
  Answer ask(const QString& message) override;
  QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& dir, const QString& filter,
                       const QString& defaultSuffix) override;
  QString existingDirectory(const QString& title, const QString& dir) override;

  QStringList pickerTitles;  // titles of every file or folder picker opened
  // Every file picker opened, with what it was asked to show (folder pickers have no filter).
  struct FileDialog {
    QString title, dir, filter, defaultSuffix;
  };
  QList<FileDialog> fileDialogs;
};

}  // namespace orbitra::test
