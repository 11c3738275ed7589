// Starting the games, the settings dialog and the configuration restore.
#include "shell/uMain.h"

#include "builds/LoadOutEditorHost.h"
#include "config/uBigIni.h"
#include "files/uFileUtils.h"
#include "launcher/Launcher.h"
#include "shell/uDLGOptions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace orbitra {

namespace {

void launch(TfrmMain& form, const char* action) {
  GameLauncher(form.platform(), form.core().fOptions).Launch(GameByAction(action));
}

struct FreeOnExit {
  QPointer<TfrmDLGOptions>& dialog;
  ~FreeOnExit() { delete dialog.data(); }
};

}  // namespace

void TfrmMain::actApplicationSettingsExecute() {
  // One settings dialog at a time: a second request (a middle click on the tray while it is open)
  // brings the open one forward.
  if (auto* open = findChild<TfrmDLGOptions*>()) {
    open->raise();
    open->activateWindow();
    return;
  }
  {
    TBigIniFile ini(fCore->fOptions.ConfigFile);
    // Held through a QPointer and freed whatever happens: the dialog goes with its owner if the
    // program ends while its nested loop runs.
    QPointer<TfrmDLGOptions> dialog = new TfrmDLGOptions(fPlatform, this, fHost->settingsPages());
    const FreeOnExit freeDialog{dialog};
    dialog->LoadSettings(LoadDialogSettings(ini, defaultContext(), fCore->fOptions));
    dialog->LoadFeaturePages(ini);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted && dialog) {
      const ConfigValues values = dialog->Settings();
      WriteDialogSettings(ini, values);
      dialog->WriteFeaturePages(ini);
      ApplyDialogSettings(values, defaultContext(), fCore->fOptions);
      fTmrMain->setInterval(PollingInterval(fCore->fOptions.UpdateSpeed));
      if (fOrbitra) fOrbitra->setStayOnTop(values.boolean(CfgKey::OnTop));
    }
    ini.Close();
  }
  if (BackupConfigFile(fCore->fOptions.ConfigFile))
    ShowNotifier(QStringLiteral("Configuration"), QStringLiteral("Config Backed Up!"));
}

void TfrmMain::actToolsRestoreConfigExecute() {
  const std::string backup = ConfigBackupName(fCore->fOptions.ConfigFile);
  if (!FileExists(backup)) {
    fPlatform.showWarning(QStringLiteral("Tools"), QStringLiteral("The back-up for the configuration doesn't exist!"));
    return;
  }
  if (fPlatform.ask(QStringLiteral("Are you sure?")) != Platform::Answer::Yes) return;
  // The copy goes to a temporary name and replaces the configuration only once it is complete, so
  // a failed restore leaves the configuration as it was.
  if (!CopyFileKeepTime(backup, fCore->fOptions.ConfigFile)) {
    fPlatform.showWarning(
        QStringLiteral("Tools"),
        QStringLiteral("The back-up could not be restored!\n\rThe configuration was left as it was."));
    return;
  }
  // The message box runs the event loop: a timer that writes the configuration (the Orbitra window's
  // placement, the backup timetable's day and hour) would undo part of the restore while it is open.
  stopConfigurationWriters();
  fPlatform.showWarning(QStringLiteral("Tools"),
                        QStringLiteral("Back-Up Restored!\n\rTo Reload from the new config, restart.\n\rOrbitra is "
                                       "shutting down to allow this to happen."));
  endWithoutShutdownSave();
}

void TfrmMain::stopConfigurationWriters() {
  for (QTimer* t : {fTmrMain, fTmrUpdate, fTmrDailyEvents, fTmrUpdateBUList}) t->stop();
  if (fOrbitra)
    for (QTimer* t : fOrbitra->findChildren<QTimer*>()) t->stop();
}

void TfrmMain::endWithoutShutdownSave() {
  // Nothing may write the restored file any more: not the shutdown save, not the Orbitra window's
  // placement (freeing it does not run its close handler), not a timer.
  fTerminated = true;
  for (QTimer* t : {fTmrMain, fTmrUpdate, fTmrDailyEvents, fTmrUpdateBUList}) t->stop();
  // The restore may come from the tray menu while a dialog of another handler is open.
  closeModalDialogs();
  retireWindows();
  fTray->hide();
  QCoreApplication::exit(0);
}

void TfrmMain::actLaunchEvochronLegacySEExecute() { launch(*this, "actLaunchEvochronLegacySE"); }
void TfrmMain::actLaunchLegacyViaSteamExecute() { launch(*this, "actLaunchLegacyViaSteam"); }
void TfrmMain::actLaunchAllianceExecute() { launch(*this, "actLaunchAlliance"); }
void TfrmMain::actLaunchLegendsExecute() { launch(*this, "actLaunchLegends"); }
void TfrmMain::actLaunchMercenaryExecute() { launch(*this, "actLaunchMercenary"); }
void TfrmMain::actLaunchRenegadesExecute() { launch(*this, "actLaunchRenegades"); }
void TfrmMain::actLaunchRiftSpaceExecute() { launch(*this, "actLaunchRiftSpace"); }
void TfrmMain::actLaunchStarWraith2Execute() { launch(*this, "actLaunchStarWraith2"); }
void TfrmMain::actLaunchStarWraith3Execute() { launch(*this, "actLaunchStarWraith3"); }
void TfrmMain::actLaunchArvochConflictExecute() { launch(*this, "actLaunchArvochConflict"); }
void TfrmMain::actLaunchArvochAllianceSEExecute() { launch(*this, "actLaunchArvochAllianceSE"); }

}  // namespace orbitra
