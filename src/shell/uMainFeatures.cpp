// The tray form's side of the feature host: what the features of our own are given of it.

#include "shell/uMain.h"

#include <QAction>
#include <QMenu>

namespace orbitra {

MainFeatureHost::MainFeatureHost(TfrmMain& form) : FeatureHost(&form), fForm(form) {
  setObjectName(QStringLiteral("featureHost"));
}

Platform& MainFeatureHost::platform() { return fForm.platform(); }

QString MainFeatureHost::dataFolder() const { return fForm.dataFolder(); }

const optionsRec& MainFeatureHost::settings() const { return fForm.fOptions; }

int64_t MainFeatureHost::cashGoal() const { return fForm.fCash.fCashGoal; }

int32_t MainFeatureHost::currentPilot() const { return fForm.fCurrentPilot; }

void MainFeatureHost::showNotifier(const QString& title, const QString& text) { fForm.ShowNotifier(title, text); }

void MainFeatureHost::showBalloon(const QString& title, const QString& text, int ms) {
  fForm.platform().showBalloon(fForm.sysTray(), title, text, ms);
}

void MainFeatureHost::addToolsEntry(QAction* action) {
  // The Tools sub-menu is the one that holds the configuration's restore.
  if (QAction* restore = fForm.action(QStringLiteral("actToolsRestoreConfig"))) {
    for (QObject* o : restore->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(o)) menu->addAction(action);
  }
}

void MainFeatureHost::addSettingsPage(FeaturePage page) { fPages.push_back(std::move(page)); }

bool MainFeatureHost::ending() const { return fForm.Closed() || fForm.Terminated(); }

}  // namespace orbitra
