// The tray's backup actions, the timer that drives the backup timetable, and the backup list.
#include "shell/uMain.h"

#include "archive/BackupSets.h"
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

void TfrmMain::actBackupDailyExecute() { fCore->RunBackup(BackupKind::Daily); }
void TfrmMain::actBackupPerodicExecute() { fCore->RunBackup(BackupKind::Perodic); }
void TfrmMain::actBackupProfileExecute() { fCore->RunBackup(BackupKind::Profile); }
void TfrmMain::actBackupQuestsExecute() { fCore->RunBackup(BackupKind::Quests); }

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
  // A configuration restored meanwhile must stay as restored.
  fCore->RunBackupTimetable(fPlatform.now(), failures, [this] { return !fClosed && !fTerminated; });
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
