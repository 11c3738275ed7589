#pragma once
// What the program is while it runs, below every window: the options in effect, the game state the
// poll derives, the cash tracker and its history, the alert latches, the current pilot, and the
// poll itself. The tray form drives it with its timers and the windows take it, never the tray form;
// what changed reaches them through its signals and the poll's view.

#include "archive/BackupSets.h"
#include "config/Settings.h"
#include "gamedata/uGameData.h"
#include "monitor/Alerts.h"
#include "monitor/CashTracker.h"
#include "monitor/PollFigures.h"
#include "monitor/PollOutcome.h"
#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QDateTime;

namespace orbitra {

// Where a poll's display steps go (the Orbitra window), called in this order during one poll. The
// alerts are raised between them, so a blocking sound finds the figures it announces on screen.
class PollView {
 public:
  virtual ~PollView() = default;
  // Before anything is shown: the cargo list is emptied, its selection kept.
  virtual void pollStarting() = 0;
  virtual void showGoalProgress(int64_t goal, int64_t cash) = 0;
  virtual void showCashChange(const std::array<int64_t, CashTracker::Points>& history, const CashChange& change,
                              const QString& stamp) = 0;
  virtual void showCash(int64_t cash, int64_t topCash) = 0;
  // The cargo rows (a failure keeps the rows before it) and the summary with the selection back.
  virtual void showCargo(const rData& data, const CargoFigures& figures) = 0;
  // The economy, the load-out and the pilot pages.
  virtual void showRest(const rData& data) = 0;
};

class Companion : public QObject {
  Q_OBJECT
 public:
  // The Orbitra window's designed place, the default of its stored place.
  static constexpr int kOrbitraDesignedLeft = 2171;
  static constexpr int kOrbitraDesignedTop = 234;

  explicit Companion(Platform& platform, QObject* parent = nullptr);

  Platform& platform() { return fPlatform; }
  QString dataFolder() const { return fDataFolder; }
  void setDataFolder(const QString& folder) { fDataFolder = folder; }
  // The places the configuration's defaults are made of (documents, data, program folder, clock).
  DefaultContext defaultContext();

  // --- the state in effect ---
  optionsRec fOptions;
  rData fData{};
  rGameDataRaw fRawData{};
  CashTracker fCash;     // fCashGoal, fLastCash, fCashHistory, fTopCash
  AlertLatches fAlerts;  // fSlotsFullAlerted, fCargoFullAlerted, fCashGoalAlerted
  int32_t fLastHour = 0;
  int32_t fLastDay = 0;

  // The pilot the program has selected (0 to 3): backups, news and the features take this one.
  int32_t currentPilot() const { return fCurrentPilot; }
  void setCurrentPilot(int32_t pilot);
  // The cash goal the player set (the next poll compares afresh; the alert's latch is left alone).
  void setCashGoal(int64_t goal) { fCash.fCashGoal = goal; }

  // The program's commands (the tray's actions), shared by the windows' menus and buttons.
  void addAction(QAction* action);
  QAction* action(const QString& name) const;

  // --- the poll ---
  // Reads the pilot's export file and derives the game state; with a view, shows it and raises the
  // alerts; then hands the outcome to its listeners. False when nothing was read ("Read Enable" off,
  // no file, a value the game wrote half-way).
  bool Poll();
  // The display steps of a poll: the view must be set.
  void PollDisplay();
  void setView(PollView* view) { fView = view; }
  // A view that goes away leaves the poll without one.
  void viewGone(PollView* view) {
    if (fView == view) fView = nullptr;
  }

  // --- alerts and notices ---
  void setTray(QSystemTrayIcon* tray) { fTray = tray; }
  // The notifier: a tray balloon without icon, unless notifiers are off.
  void ShowNotifier(const QString& title, const QString& text);
  // Balloons and sounds of the alerts, in the order given; each sound plays to its end.
  void RunAlertSteps(const std::vector<AlertStep>& steps);
  // A feature's alert: the notifier's balloon now, the sound (a file; empty: none) after the poll
  // under way, so it never holds the poll up, and the alert in the next poll's outcome (an alert
  // raised while a poll's outcome is being handed out goes into the one after it).
  void raiseAlert(const QString& title, const QString& text, const QString& soundFile = QString());
  // A feature's row for the second screen (see FeatureHost::publishRow), in every later outcome.
  void publishRow(const QString& group, const QString& caption, const QString& text);
  // Asks for the backup list to be refreshed now; with look, the folder is listed even when no change
  // notice came (a backup or a restore changed it).
  void backupsChanged(bool look) { Q_EMIT backupListChanged(look); }

  // --- the profile backups ---
  // Makes the kind's archive of the current pilot (or the quests), announces it with its balloon and
  // sound, then hands the result on (backupRan) and has the list refreshed. A failure to write goes
  // to failures when given (the timetable tells them once its tick is over), else to backupFailed.
  void RunBackup(BackupKind kind, QStringList* failures = nullptr);
  // One tick of the backup timetable at now: the daily and quests backups once a day, the hourly
  // one each hour; mayGoOn is asked between them (a configuration restored meanwhile stays so).
  void RunBackupTimetable(const QDateTime& now, QStringList& failures, const std::function<bool()>& mayGoOn);
  // A restore saved what it replaced into this safety archive.
  void restoreSaved(const std::string& safetyArchive) { Q_EMIT safetyArchiveWritten(safetyArchive); }
  // The player asked for the archives beyond what the retention settings keep to go now.
  void askToPrune() { Q_EMIT pruneRequested(); }

 Q_SIGNALS:
  // After every poll that read a whole file, once its display steps and alerts are done.
  void polled(const orbitra::PollOutcome& outcome);
  // A profile backup wrote its archive (the archive's path).
  void backupMade(const QString& archive);
  void currentPilotChanged(int32_t pilot);
  void backupListChanged(bool look);
  // After every backup that ran, whether or not it wrote its archive; scheduled: it ran by itself.
  void backupRan(orbitra::BackupKind kind, const orbitra::BackupResult& result, bool scheduled);
  // A backup the player asked for could not be written.
  void backupFailed(const QString& error);
  void safetyArchiveWritten(const std::string& archive);
  void pruneRequested();

 private:
  Platform& fPlatform;
  QString fDataFolder;
  int32_t fCurrentPilot = 0;
  PollView* fView = nullptr;
  QPointer<QSystemTrayIcon> fTray;
  std::map<QString, QAction*> fActions;
  std::vector<AlertSound> fAlertsRaised;  // by the poll under way, for its outcome
  std::vector<FeatureAlert> fFeatureAlerts;  // raised by the features, for the next outcome
  std::vector<FeatureRow> fFeatureRows;      // published by the features, as they stand
};

}  // namespace orbitra
