// The tray form's side of the feature host: what the features of our own are given of it.

#include "shell/uMain.h"

#include "archive/BackupSets.h"

#include <QAction>
#include <QMenu>

namespace orbitra {

MainFeatureHost::MainFeatureHost(TfrmMain& form) : FeatureHost(&form.core()), fForm(form) {
  setObjectName(QStringLiteral("featureHost"));
  Companion& core = form.core();
  connect(&core, &Companion::backupRan, this, &FeatureHost::backupRan);
  connect(&core, &Companion::safetyArchiveWritten, this, &FeatureHost::safetyArchiveWritten);
  connect(&core, &Companion::pruneRequested, this, &FeatureHost::pruneRequested);
}

Platform& MainFeatureHost::platform() { return fForm.platform(); }

QString MainFeatureHost::dataFolder() const { return fForm.dataFolder(); }

const optionsRec& MainFeatureHost::settings() const { return fForm.core().fOptions; }

int64_t MainFeatureHost::cashGoal() const { return fForm.core().fCash.fCashGoal; }

int32_t MainFeatureHost::currentPilot() const { return fForm.core().currentPilot(); }

void MainFeatureHost::showNotifier(const QString& title, const QString& text) { fForm.ShowNotifier(title, text); }

void MainFeatureHost::showBalloon(const QString& title, const QString& text, int ms) {
  fForm.platform().showBalloon(fForm.sysTray(), title, text, ms);
}

void MainFeatureHost::raiseAlert(const QString& title, const QString& text, const QString& soundFile) {
  fForm.core().raiseAlert(title, text, soundFile);
}

void MainFeatureHost::addToolsEntry(QAction* action) {
  fForm.toolsMenu()->addAction(action);
}

QAction* MainFeatureHost::toolsEntry(const QString& objectName) const {
  for (QAction* action : fForm.toolsMenu()->actions())
    if (action->objectName() == objectName) return action;
  return nullptr;
}

void MainFeatureHost::publishRow(const QString& group, const QString& caption, const QString& text) {
  fForm.core().publishRow(group, caption, text);
}

void MainFeatureHost::addSettingsPage(FeaturePage page) { fPages.push_back(std::move(page)); }

void MainFeatureHost::useSettings(const std::string& section, const std::function<void(FeatureSettings&)>& use) {
  // At start-up the features read through the store the start has open, which is written once at
  // its end: a store of their own would be written over by it.
  if (fOpenConfig) {
    FeatureSettings settings(*fOpenConfig, section);
    use(settings);
    return;
  }
  TBigIniFile ini(fForm.core().fOptions.ConfigFile);
  FeatureSettings settings(ini, section);
  use(settings);
  ini.Close();
}

void MainFeatureHost::requestAfterFlightBackup() { fForm.core().RunBackup(BackupKind::AfterFlight); }

void MainFeatureHost::requestBackupListRefresh() { fForm.core().backupsChanged(true); }

bool MainFeatureHost::ending() const { return fForm.Closed() || fForm.Terminated(); }

}  // namespace orbitra
