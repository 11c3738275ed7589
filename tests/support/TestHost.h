#pragma once
// A feature's host on the program's core alone, as the tray form's host is: the core's poll and
// backups relayed, a Tools menu of its own, the settings pages kept in a list for the test to look
// at, the configuration file as the settings' store. The program is not ending until the test
// ends it.

#include "config/uBigIni.h"
#include "host/Companion.h"
#include "host/FeatureHost.h"
#include "host/FeatureSettings.h"

#include <QMenu>

#include <vector>

namespace orbitra::test {

class TestHost : public FeatureHost {
 public:
  explicit TestHost(Companion& core) : fCore(core) {
    setObjectName(QStringLiteral("featureHost"));
    connect(&core, &Companion::polled, this, &FeatureHost::polled);
    connect(&core, &Companion::backupMade, this, &FeatureHost::backupMade);
    connect(&core, &Companion::backupRan, this, &FeatureHost::backupRan);
    connect(&core, &Companion::safetyArchiveWritten, this, &FeatureHost::safetyArchiveWritten);
    connect(&core, &Companion::pruneRequested, this, &FeatureHost::pruneRequested);
  }

  Platform& platform() override { return fCore.platform(); }
  QString dataFolder() const override { return fCore.dataFolder(); }
  const optionsRec& settings() const override { return fCore.fOptions; }
  int64_t cashGoal() const override { return fCore.fCash.fCashGoal; }
  int32_t currentPilot() const override { return fCore.currentPilot(); }
  void showNotifier(const QString& title, const QString& text) override { fCore.ShowNotifier(title, text); }
  void showBalloon(const QString& title, const QString& text, int ms) override {
    fCore.platform().showBalloon(nullptr, title, text, ms);
  }
  void raiseAlert(const QString& title, const QString& text, const QString& soundFile = QString()) override {
    fCore.raiseAlert(title, text, soundFile);
  }
  void addToolsEntry(QAction* action) override { fTools.addAction(action); }
  QAction* toolsEntry(const QString& objectName) const override {
    for (QAction* action : fTools.actions())
      if (action->objectName() == objectName) return action;
    return nullptr;
  }
  void publishRow(const QString& group, const QString& caption, const QString& text) override {
    fCore.publishRow(group, caption, text);
  }
  void useSettings(const std::string& section, const std::function<void(FeatureSettings&)>& use) override {
    TBigIniFile ini(fCore.fOptions.ConfigFile);
    FeatureSettings settings(ini, section);
    use(settings);
    ini.Close();
  }
  void addSettingsPage(FeaturePage page) override { fPages.push_back(std::move(page)); }
  void requestAfterFlightBackup() override { fCore.RunBackup(BackupKind::AfterFlight); }
  void requestBackupListRefresh() override { fCore.backupsChanged(true); }
  bool ending() const override { return fEnding; }

  QMenu& tools() { return fTools; }
  const std::vector<FeaturePage>& pages() const { return fPages; }
  // The program ends: the features are told, and start nothing new from now on.
  void end() {
    fEnding = true;
    Q_EMIT closing();
  }

 private:
  Companion& fCore;
  QMenu fTools;
  std::vector<FeaturePage> fPages;
  bool fEnding = false;
};

}  // namespace orbitra::test
