// The profile backups: the four kinds, their timetable and the backup list.
#include "shell/uMain.h"

#include <QTimer>

namespace orbitra {

void TfrmMain::actBackupDailyExecute() {}
void TfrmMain::actBackupPerodicExecute() {}
void TfrmMain::actBackupProfileExecute() {}
void TfrmMain::actBackupQuestsExecute() {}
void TfrmMain::actBackupViewDirExecute() {}
void TfrmMain::tmrDailyEventsTimer() {}

void TfrmMain::tmrUpdateBUListTimer() {
  // The refresh ends by letting the polling timer run again, so a poll that failed half-way resumes.
  if (!fTmrMain->isActive()) fTmrMain->start();  // restarting a running timer would hold polls off
}

}  // namespace orbitra
