// The tray form's side of the feature host: what the features of our own are given of it.

#include "shell/uMain.h"

#include <QAction>
#include <QMenu>

namespace orbitra {

MainFeatureHost::MainFeatureHost(TfrmMain& form) : FeatureHost(&form.core()), fForm(form) {
  setObjectName(QStringLiteral("featureHost"));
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

void MainFeatureHost::addToolsEntry(QAction* action) {
  fForm.toolsMenu()->addAction(action);
}

void MainFeatureHost::addSettingsPage(FeaturePage page) { fPages.push_back(std::move(page)); }

bool MainFeatureHost::ending() const { return fForm.Closed() || fForm.Terminated(); }

}  // namespace orbitra
