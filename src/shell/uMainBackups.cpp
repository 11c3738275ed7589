// The profile backups: the four kinds, their timetable and the backup list.
#include "shell/uMain.h"

#include "backup/BackupCare.h"
#include "backup/BackupSets.h"
#include "backup/BackupStamps.h"
#include "backup/BackupTimetable.h"
#include "files/uFileUtils.h"
#include "platform/SettingsPaths.h"
#include "window/BackupsPage.h"

#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace orbitra {

namespace {

// Lines of a balloon are joined by a line feed and a carriage return, in that order.
const QString kLineBreak = QStringLiteral("\n\r");

}  // namespace

void RunBackup(TfrmMain& form, BackupKind kind, QStringList* failures) {
  const optionsRec& options = form.core().fOptions;
  const bool stamped = kind == BackupKind::Daily || kind == BackupKind::Quests || kind == BackupKind::AfterFlight;
  const BackupResult result = MakeBackup(kind, options.LegacyProfile, options.BackupDir, form.core().currentPilot(),
                                         stamped ? BackupStampNow(form.platform()) : std::string());
  if (result.archive.empty()) return;  // no profile folder set: nothing written, shown or refreshed
  const QString path = fromStdPath(result.archive);
  const QString name = QFileInfo(path).fileName();
  if (result.written) {
    QString title = QStringLiteral("Profile Backup");
    QString text;
    std::string sound;
    switch (kind) {
      case BackupKind::Daily:
        text = name + kLineBreak + QStringLiteral("Daily Backup Created!");
        sound = options.Sounds.DailyBackup;
        break;
      case BackupKind::Perodic:
        text = name + kLineBreak + QStringLiteral("Perodic Backup Created!") + kLineBreak +
               RegionalLongTime(form.platform(), form.platform().now());
        sound = options.Sounds.BackupCreated;
        break;
      case BackupKind::Profile:
        text = path + kLineBreak + QStringLiteral("Created!");
        sound = options.Sounds.BackupCreated;
        break;
      case BackupKind::Quests:
        title = QStringLiteral("Quests Backup");
        text = path + kLineBreak + QStringLiteral("Created!");
        sound = options.Sounds.QuestBackup;
        break;
      case BackupKind::AfterFlight:
        text = name + kLineBreak + QStringLiteral("After-Flight Backup Created!");
        sound = options.Sounds.DailyBackup;
        break;
    }
    form.ShowNotifier(title, text);
    form.platform().playSoundFile(fromStdPath(sound));
    Q_EMIT form.core().backupMade(path);
  } else if (result.kept) {
    // The player who asked for this backup must know that none was made; the hourly one keeps the
    // earlier archive without a word, as it has nothing new to keep.
    if (kind == BackupKind::Profile)
      form.platform().showWarning(
          QStringLiteral("Backups"),
          QStringLiteral("No backup was made: none of pilot %1's files were found!").arg(form.core().currentPilot()) +
              kLineBreak + QStringLiteral("The earlier %1 was kept.").arg(name));
  } else if (!result.error.empty()) {
    // The archive could not be written (a full disk, a missing or read-only backup folder): the
    // earlier archive of that name is still there, but the player must know this one is missing.
    const QString error = QString::fromStdString(result.error);
    if (failures)
      failures->append(error);
    else
      form.sysAppPropException(error);
  }
  // The kind's oldest archives beyond what the retention settings keep; the room left.
  if (form.backupCare()) form.backupCare()->backupRan(kind, result, failures || kind == BackupKind::AfterFlight);
  // Looked at now: where the change notices come through the event loop, they have not arrived yet.
  form.refreshBackupList(true);
}

void TfrmMain::actBackupDailyExecute() { RunBackup(*this, BackupKind::Daily); }
void TfrmMain::actBackupPerodicExecute() { RunBackup(*this, BackupKind::Perodic); }
void TfrmMain::actBackupProfileExecute() { RunBackup(*this, BackupKind::Profile); }
void TfrmMain::actBackupQuestsExecute() { RunBackup(*this, BackupKind::Quests); }

void TfrmMain::actBackupViewDirExecute() {
  fPlatform.shellOpen(fromStdPath(AddTrailingPathDelimiter(fCore->fOptions.BackupDir)));
}

void TfrmMain::tmrDailyEventsTimer() {
  // Stopped while it works, so a long backup (or a sound playing to its end) never overlaps itself.
  fTmrDailyEvents->stop();
  // A failed backup is told once the tick is over: a modal "Error" inside it would hold the rest of
  // the timetable (the quests backup behind a failed daily one, the hourly checks) until the player
  // closed it.
  QStringList failures;
  // Started again however the tick ends: a configuration file that cannot be read this time (it
  // reaches the exception handler) must not end the backups for the rest of the session.
  struct AfterTick {
    TfrmMain& form;
    const QStringList& failures;
    ~AfterTick() {
      if (form.fClosed || form.fTerminated) return;
      form.fTmrDailyEvents->start();
      if (failures.isEmpty()) return;
      QMetaObject::invokeMethod(
          &form,
          [&form = form, message = failures.join(kLineBreak)] {
            if (!form.fClosed && !form.fTerminated) form.sysAppPropException(message);
          },
          Qt::QueuedConnection);
    }
  } afterTick{*this, failures};
  const QDateTime now = fPlatform.now();
  const BackupTimetable timetable(fCore->fOptions.ConfigFile,
                                  {[this, &failures] { RunBackup(*this, BackupKind::Daily, &failures); },
                                   [this, &failures] { RunBackup(*this, BackupKind::Quests, &failures); },
                                   [this, &failures] { RunBackup(*this, BackupKind::Perodic, &failures); }},
                                  // A configuration restored meanwhile must stay as restored.
                                  [this] { return !fClosed && !fTerminated; });
  // One reading of the clock per tick: at midnight the hourly check follows the daily events in the
  // same tick, however long they took.
  timetable.Tick({now.date().day(), now.time().hour(), now.time().minute()}, fCore->fLastDay, fCore->fLastHour);
}

void TfrmMain::tmrUpdateBUListTimer() { refreshBackupList(false); }

void TfrmMain::refreshBackupList(bool look) {
  fTmrUpdateBUList->stop();
  // Without the window (before it is made, after shutdown freed it) the timer stays stopped until a
  // later direct call finds the window.
  if (!fOrbitra || !fOrbitra->backupsPage()) return;
  BackupsPage* page = fOrbitra->backupsPage();
  const std::string folder = AddTrailingPathDelimiter(fCore->fOptions.BackupDir);
  // Listing a thousand archives and looking at each, every second, would be most of what an idle
  // Orbitra costs; the system's change notices say when that would find nothing new. A network
  // folder may change without a notice, so every tenth refresh looks regardless; beyond a thousand
  // archives that look comes as much more rarely as it costs more (every 50 s with 5,000), so a
  // large folder costs an idle Orbitra no more than a thousand archives do.
  look = fBackupFolderChanges.mayHaveChanged(folder) || look;
  const int lookEvery = std::max(10, page->lvBackups()->topLevelItemCount() / 100);
  fBackupListRefreshes = (fBackupListRefreshes + 1) % lookEvery;
  if (look || fBackupListRefreshes == 0 || page->formatsChanged()) {
    StringList archives;
    ListFilesInFolder(folder, archives, " .zip", false);
    page->ShowArchives(archives);
  }
  fTmrUpdateBUList->start();
  // The refresh ends by letting the polling timer run again, so a poll that failed half-way resumes.
  if (!fTmrMain->isActive()) fTmrMain->start();  // restarting a running timer would hold polls off
}

}  // namespace orbitra
