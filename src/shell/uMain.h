#pragma once
// The tray form, the program's shell: the tray icon, its menu and actions, the four timers that drive
// the program's core (Companion, which holds what the program is while it runs), the start-up and
// shutdown sequences and the dialogs they open. The handlers of each area are defined in the area's
// own source file (uMainPoll.cpp, uMainBackups.cpp, uMainLaunch.cpp).

#include "config/Settings.h"
#include "gamedata/uGameData.h"
#include "host/Companion.h"
#include "host/FeatureHost.h"
#include "monitor/Alerts.h"
#include "monitor/CashTracker.h"
#include "monitor/PollOutcome.h"
#include "platform/FolderChanges.h"
#include "platform/Platform.h"
#include "window/uOrbitra.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QGuiApplication;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace orbitra {
class LoadOutEditorHost;
class SecondScreen;
class TfrmMain;

// The tray form's side of the one door the features of our own see the program through
// (uMainFeatures.cpp). It keeps the settings pages they add, for the settings dialog.
class MainFeatureHost final : public FeatureHost {
 public:
  explicit MainFeatureHost(TfrmMain& form);

  Platform& platform() override;
  QString dataFolder() const override;
  const optionsRec& settings() const override;
  int64_t cashGoal() const override;
  int32_t currentPilot() const override;
  void showNotifier(const QString& title, const QString& text) override;
  void showBalloon(const QString& title, const QString& text, int ms) override;
  void raiseAlert(const QString& title, const QString& text, const QString& soundFile) override;
  void addToolsEntry(QAction* action) override;
  QAction* toolsEntry(const QString& objectName) const override;
  void publishRow(const QString& group, const QString& caption, const QString& text) override;
  void addSettingsPage(FeaturePage page) override;
  void useSettings(const std::string& section, const std::function<void(FeatureSettings&)>& use) override;
  // The store start-up reads the configuration through, while it is open (null: none).
  void setOpenConfig(TBigIniFile* ini) { fOpenConfig = ini; }
  void requestAfterFlightBackup() override;
  void requestBackupListRefresh() override;
  bool ending() const override;

  const std::vector<FeaturePage>& settingsPages() const { return fPages; }

 private:
  TfrmMain& fForm;
  std::vector<FeaturePage> fPages;
  TBigIniFile* fOpenConfig = nullptr;
};
}  // namespace orbitra

namespace orbitra {

class TfrmSplash;

class TfrmMain : public QWidget {
  Q_OBJECT
 public:
  // dataDirOverride: the --data-dir of the command line (empty: $ORBITRA_DATA_DIR or the default).
  explicit TfrmMain(Platform& platform, const QString& dataDirOverride = QString(), QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The start-up sequence behind the splash window.
  void FormCreate();
  // The shutdown save, and the other windows taken off the screen (they are freed with this form);
  // runs once, whatever asks for it ("Exit", a signal, the end of the desktop session).
  void FormClose();
  // True when another instance was running at creation: this one runs its start-up and then ends
  // without staying resident and without the shutdown save.
  bool Terminated() const { return fTerminated; }
  // A request from outside to end the program (a signal, the end of the desktop session): ends it
  // like "Exit", and from then on errors go to the standard error output, not to a dialog that
  // nobody may be there to close.
  void terminationRequested();
  // The ends that reach the program through the application: its quit, and the end of the desktop
  // session where the session manager announces only that (Windows: log-off and shutdown).
  void connectApplicationEnds(QGuiApplication& app);
  // The end of the desktop session, as the session manager announces it: ended like a signal ends it.
  void endOfSession();
  // True once the shutdown save has run: an "Exit" or a signal during start-up is carried out when
  // start-up ends, and then the event loop is not entered at all.
  bool Closed() const { return fClosed; }

  // The notifier: a tray balloon without icon, unless notifiers are off.
  void ShowNotifier(const QString& title, const QString& text) { fCore->ShowNotifier(title, text); }
  // Where every exception that escapes an event handler ends: the warning dialog "Error".
  void sysAppPropException(const QString& message);

  // What the program is while it runs: the options in effect, the game state, the poll.
  Companion& core() { return *fCore; }
  Platform& platform() { return fPlatform; }
  // What the features of our own are given of the program.
  MainFeatureHost& host() { return *fHost; }
  QString dataFolder() const { return fCore->dataFolder(); }
  TfrmOrbitra* frmOrbitra() const { return fOrbitra; }
  QSystemTrayIcon* sysTray() const { return fTray; }
  QMenu* popMain() const { return fPopMain; }
  // The tray menu's "Tools" sub-menu, where the features of our own add their entries.
  QMenu* toolsMenu() const { return fToolsMenu; }
  QAction* action(const QString& name) const;
  QTimer* tmrMain() const { return fTmrMain; }
  QTimer* tmrUpdate() const { return fTmrUpdate; }
  QTimer* tmrDailyEvents() const { return fTmrDailyEvents; }
  QTimer* tmrUpdateBUList() const { return fTmrUpdateBUList; }
  // The places the configuration's defaults are made of (documents, data, program folder, clock).
  DefaultContext defaultContext() { return fCore->defaultContext(); }

 public Q_SLOTS:
  void tmrMainTimer();          // the polling cycle (uMainPoll.cpp)
  void tmrUpdateTimer();        // action availability
  void tmrDailyEventsTimer();   // the backup timetable (uMainBackups.cpp)
  void tmrUpdateBUListTimer();  // the backup list refresh (uMainBackups.cpp)
  // The same refresh; with look, it lists the folder even when no change notice came.
  void refreshBackupList(bool look);

  void actApplicationExitExecute();
  void actApplicationSettingsExecute();  // uMainLaunch.cpp
  void actMainShowMainWindowExecute();
  void actMainOrbitraOSDExecute() {}
  void actMainLoadOutEditorExecute();
  void actMainNewsViewerExecute();
  void actHelpAboutExecute();
  void actToolsRestoreConfigExecute();  // uMainLaunch.cpp

  void actBackupDailyExecute();    // uMainBackups.cpp
  void actBackupPerodicExecute();  // uMainBackups.cpp
  void actBackupProfileExecute();  // uMainBackups.cpp
  void actBackupQuestsExecute();   // uMainBackups.cpp
  void actBackupViewDirExecute();  // uMainBackups.cpp

  void actLaunchEvochronLegacySEExecute();  // uMainLaunch.cpp (all launch actions)
  void actLaunchLegacyViaSteamExecute();
  void actLaunchAllianceExecute();
  void actLaunchLegendsExecute();
  void actLaunchMercenaryExecute();
  void actLaunchRenegadesExecute();
  void actLaunchRiftSpaceExecute();
  void actLaunchStarWraith2Execute();
  void actLaunchStarWraith3Execute();
  void actLaunchArvochConflictExecute();
  void actLaunchArvochAllianceSEExecute();

 private:
  void buildActions();
  void buildTrayMenu();
  void setStatus(TfrmSplash* splash, const QString& text, int pauseMs);
  // Stops every timer that writes the configuration (after a configuration restore).
  void stopConfigurationWriters();  // uMainLaunch.cpp
  // Ends the program at once, without the shutdown save (after a configuration restore).
  void endWithoutShutdownSave();  // uMainLaunch.cpp
  // Takes the Orbitra window and the configurator off the screen at the end; they are freed with
  // the tray form.
  void retireWindows();
  // Closes the open modal dialogs (as their Cancel would), so the handlers waiting in them return.
  static void closeModalDialogs();

  Platform& fPlatform;
  Companion* fCore = nullptr;
  QString fDataDirOverride;
  bool fTerminated = false;
  bool fClosed = false;
  bool fStarting = false;
  bool fExitRequested = false;
  bool fShowRequested = false;
  bool fEndRequestedFromOutside = false;

  QSystemTrayIcon* fTray = nullptr;
  QMenu* fPopMain = nullptr;
  QMenu* fToolsMenu = nullptr;
  std::map<QString, QAction*> fActions;
  QTimer* fTmrMain = nullptr;
  QTimer* fTmrUpdate = nullptr;
  QTimer* fTmrDailyEvents = nullptr;
  QTimer* fTmrUpdateBUList = nullptr;
  FolderChanges fBackupFolderChanges;  // tells the backup list refresh when it can skip its look
  int fBackupListRefreshes = 0;
  QPointer<TfrmOrbitra> fOrbitra;
  std::unique_ptr<LoadOutEditorHost> fLoadOutEditor;  // the one ship configurator window, made on demand
  MainFeatureHost* fHost = nullptr;                   // the door of the features of our own
  SecondScreen* fSecondScreen = nullptr;              // our own web page for a phone (src/dashboard)
  // The windows the end of the program took off the screen, freed with the tray form.
  QPointer<TfrmOrbitra> fRetiredOrbitra;
  std::unique_ptr<LoadOutEditorHost> fRetiredLoadOutEditor;
};

// The single-instance identifier the program claims at start.
inline constexpr const char* kInstanceIdentifier = "180120221516";

}  // namespace orbitra
