#include "FakePlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace orbitra::test {

// The clock starts fixed and moves only when a test sets it. The program path hangs off the
// current directory.
FakePlatform::FakePlatform()
    : clock(QDate(2026, 12, 16), QTime(12, 0, 0)),
      program(QDir::current().filePath(QStringLiteral("orbitra"))),
      temp(QDir::tempPath() + QLatin1Char('/')) {
  // Each folder ends with a slash, like temp. Any name not in the table falls back to "/" in
  // shellFolder.
  folders.insert(QStringLiteral("AppData"), QDir::home().filePath(QStringLiteral(".local/share")) + QLatin1Char('/'));
  folders.insert(QStringLiteral("Personal"), QDir::home().filePath(QStringLiteral("Documents")) + QLatin1Char('/'));
}

bool FakePlatform::shellOpen(const QString& target) {
  shellOpens.append(target);
  events.append(QStringLiteral("open:") + target);
  return true;
}

QString FakePlatform::shellFolder(const QString& name) {
  return folders.value(name, QStringLiteral("/"));
}

void FakePlatform::processEvents() {
  if (processEventsRuns) QCoreApplication::processEvents();
}

void FakePlatform::playSoundFileChecked(const QString& path) {
  // A missing file leaves no trace in sounds or events.
  if (!QFile::exists(path)) return;
  sounds.append(path);
  events.append(QStringLiteral("sound:") + path);
}

void FakePlatform::httpGet(const QString& url, const QString& target, qint64, int) {
  httpRequests.append(url);
  // The URL is logged and the target removed before the handler check. So with no handler the call
  // throws and leaves no file at target.
  QFile::remove(target);
  if (!http) throw DownloadError("no network in tests");
  http(url, target);
}

VersionInfo FakePlatform::versionInfo() {
  VersionInfo v;
  v.productName = QStringLiteral("Orbitra");
  v.fileVersion = QStringLiteral("1.2.3.4");
  v.productVersion = QStringLiteral("1.2.3");
  v.companyName = QStringLiteral("Orbitra developers");
  v.legalCopyright = QStringLiteral("GPL-3.0-or-later");
  v.fileDescription = QStringLiteral("Orbitra");
  return v;
}

void FakePlatform::showBalloon(QSystemTrayIcon*, const QString& title, const QString& text, int timeoutMs) {
  balloons.append({title, text, timeoutMs});
  events.append(QStringLiteral("balloon:") + title);
}

void FakePlatform::showWarning(const QString& caption, const QString& message) {
  warnings.append({caption, message});
  events.append(QStringLiteral("warning:") + caption);
  // The warning is already in warnings and events when onWarning runs.
  if (onWarning) onWarning(caption, message);
}

void FakePlatform::showMessage(const QString& message) {
  messages.append(message);
  events.append(QStringLiteral("message:") + message);
}

Platform::Answer FakePlatform::ask(const QString& message) {
  questions.append(message);
  events.append(QStringLiteral("ask:") + message);
  return answers.isEmpty() ? Answer::No : answers.dequeue();
}

QString FakePlatform::openFileName(const QString& title, const QString& dir, const QString& filter) {
  pickerTitles.append(title);
  fileDialogs.append({title, dir, filter, QString()});
  return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString FakePlatform::saveFileName(const QString& title, const QString& dir, const QString& filter,
                                   const QString& defaultSuffix) {
  pickerTitles.append(title);
  fileDialogs.append({title, dir, filter, defaultSuffix});
  return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

// Folder pickers go into pickerTitles only, not fileDialogs.
QString FakePlatform::existingDirectory(const QString& title, const QString&) {
  pickerTitles.append(title);
  return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

}  // namespace orbitra::test
