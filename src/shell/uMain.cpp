#include "shell/uMain.h"

#include "about/uDLGAbout.h"
#include "backup/BackupCare.h"
#include "builds/LoadOutEditorHost.h"
#include "config/uBigIni.h"
#include "dashboard/SecondScreenHookup.h"
#include "desktop/DesktopPage.h"
#include "files/uFileUtils.h"
#include "files/uStringUtils.h"
#include "launcher/Launcher.h"
#include "ledger/LedgerFeature.h"
#include "news/uDLGNewsViewer.h"
#include "platform/SettingsPaths.h"
#include "prices/MarketsHookup.h"
#include "platform/Termination.h"
#include "resources/ImageLists.h"
#include "widgets/uSplash.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTimer>

namespace orbitra {

namespace {

using Handler = void (TfrmMain::*)();

struct ActionInfo {
  const char* name;
  const char* category;
  const char* caption;
  int image;
  Handler handler;  // nullptr: the action has nothing to do and is shown disabled
  bool enabled = true;
  bool visible = true;
  const char* shortcut = nullptr;
};

// The action list in its designed order.
const ActionInfo kActions[] = {
    {"actApplicationExit", "Application", "Exit", 8, &TfrmMain::actApplicationExitExecute, true, true, "Alt+F4"},
    {"actApplicationSettings", "Application", "Settings", 3, &TfrmMain::actApplicationSettingsExecute},
    {"actLaunchEvochronLegacySE", "Launch", "Evochron Legacy SE", 0, &TfrmMain::actLaunchEvochronLegacySEExecute},
    {"actBackupPerodic", "Backups", "Perodic (60 min.) Backup", 6, &TfrmMain::actBackupPerodicExecute},
    {"actBackupDaily", "Backups", "Daily Date Stamped Backup", 6, &TfrmMain::actBackupDailyExecute},
    {"actBackupProfile", "Backups", "On Demand Profile Backup", 6, &TfrmMain::actBackupProfileExecute},
    {"actMainShowMainWindow", "Main", "Show Orbitra Window", 19, &TfrmMain::actMainShowMainWindowExecute},
    {"actLaunchAlliance", "Launch", "Evochron Alliance", 13, &TfrmMain::actLaunchAllianceExecute},
    {"actLaunchLegends", "Launch", "Evochron Legends", 14, &TfrmMain::actLaunchLegendsExecute},
    {"actLaunchMercenary", "Launch", "Evochron Mercenary", 15, &TfrmMain::actLaunchMercenaryExecute},
    {"actLaunchRenegades", "Launch", "Evochron Renegades", 16, &TfrmMain::actLaunchRenegadesExecute},
    {"actLaunchLegacyViaSteam", "Launch", "Evochron Legacy SE Via Steam", 17,
     &TfrmMain::actLaunchLegacyViaSteamExecute},
    {"actHelpAbout", "Help", "About", 9, &TfrmMain::actHelpAboutExecute},
    {"actMainOrbitraOSD", "Main", "Orbitra OSD", 18, &TfrmMain::actMainOrbitraOSDExecute, false},
    {"actBackupQuests", "Backups", "Quests Back Up", 6, &TfrmMain::actBackupQuestsExecute},
    {"actMainModManager", "Main", "SE Mod Manager", 20, nullptr, false},
    {"actBackupViewDir", "Backups", "View Backup Directory", 22, &TfrmMain::actBackupViewDirExecute},
    {"actLaunchRiftSpace", "Launch", "RiftSpace", 21, &TfrmMain::actLaunchRiftSpaceExecute},
    {"actLaunchStarWraith2", "Launch", "Star Wraith 2", 26, &TfrmMain::actLaunchStarWraith2Execute},
    {"actLaunchStarWraith3", "Launch", "Star Wraith 3", 27, &TfrmMain::actLaunchStarWraith3Execute},
    {"actLaunchArvochConflict", "Launch", "Arvoch Conflict", 28, &TfrmMain::actLaunchArvochConflictExecute},
    {"actLaunchArvochAllianceSE", "Launch", "Arvoch Alliance SE", 29, &TfrmMain::actLaunchArvochAllianceSEExecute},
    {"actHelpCustomization", "Help", "Customization Guide", 31, nullptr},
    {"actHelpStrat", "Help", "Strategy Guide", 31, nullptr, false, false},
    {"actHelpReadme", "Help", "Evochron Legacy SE Readme", 32, nullptr},
    {"actHelpContents", "Help", "Orbitra Help Contents", 30, nullptr},
    {"actMainTourGuide", "Main", "Tour Guide", 33, nullptr, false},
    {"actMainLoadOutEditor", "Main", "Ship Configurator", 34, &TfrmMain::actMainLoadOutEditorExecute},
    {"actMainNewsViewer", "Main", "Legacy In-Game News Viewer", 35, &TfrmMain::actMainNewsViewerExecute},
    {"actToolsRestoreConfig", "Tools", "Restore Settings from Last Back-Up", 36,
     &TfrmMain::actToolsRestoreConfigExecute},
};

// The tray menu: an action name, "-" for a separator, ">caption|image" to open a sub-menu and "<"
// to close it.
const char* const kTrayMenu[] = {
    "actMainShowMainWindow",
    "-",
    "actLaunchEvochronLegacySE",
    "actLaunchLegacyViaSteam",
    ">Other Editions|28",
    "actLaunchAlliance",
    "actLaunchRenegades",
    "actLaunchLegends",
    "actLaunchMercenary",
    "-",
    ">Arvoch|29",
    "actLaunchArvochConflict",
    "actLaunchArvochAllianceSE",
    "<",
    "-",
    ">Other StarWraith Games|21",
    "actLaunchStarWraith2",
    "actLaunchStarWraith3",
    "-",
    "actLaunchRiftSpace",
    "<",
    "<",
    "-",
    "actMainOrbitraOSD",
    "actMainModManager",
    "actMainTourGuide",
    "actMainLoadOutEditor",
    "actMainNewsViewer",
    "-",
    ">Backups|6",
    "actBackupPerodic",
    "actBackupDaily",
    "-",
    "actBackupProfile",
    "-",
    "actBackupQuests",
    "-",
    "actBackupViewDir",
    "<",
    ">Tools|36",
    "actToolsRestoreConfig",
    "<",
    "-",
    ">Help Documents|30",
    "actHelpContents",
    "-",
    "actHelpCustomization",
    "actHelpStrat",
    "-",
    "actHelpReadme",
    "<",
    "-",
    "actHelpAbout",
    "-",
    "actApplicationSettings",
    "-",
    "actApplicationExit",
};

}  // namespace

TfrmMain::TfrmMain(Platform& platform, const QString& dataDirOverride, QWidget* parent)
    : QWidget(parent), fPlatform(platform), fCore(new Companion(platform, this)), fDataDirOverride(dataDirOverride) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Orbitra"));
  setFixedSize(297, 91);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  // The single-instance check is made while the form's parts are made, before start-up.
  fTerminated = !fPlatform.acquireSingleInstance(QString::fromLatin1(kInstanceIdentifier));

  auto makeTimer = [this](const char* name, int interval, void (TfrmMain::*slot)()) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    connect(t, &QTimer::timeout, this, slot);
    return t;
  };
  fTmrMain = makeTimer("tmrMain", 1150, &TfrmMain::tmrMainTimer);
  fTmrUpdate = makeTimer("tmrUpdate", 500, &TfrmMain::tmrUpdateTimer);
  fTmrUpdateBUList = makeTimer("tmrUpdateBUList", 1000, &TfrmMain::tmrUpdateBUListTimer);
  fTmrDailyEvents = makeTimer("tmrDailyEvents", 1000, &TfrmMain::tmrDailyEventsTimer);

  buildActions();
  buildTrayMenu();

  for (const auto& [name, a] : fActions) fCore->addAction(a);
  connect(fCore, &Companion::backupListChanged, this, &TfrmMain::refreshBackupList);
  connect(fCore, &Companion::backupFailed, this, &TfrmMain::sysAppPropException);

  fHost = new MainFeatureHost(*this);
  connect(fCore, &Companion::polled, fHost, &FeatureHost::polled);
  connect(fCore, &Companion::backupMade, fHost, &FeatureHost::backupMade);

  fTray = new QSystemTrayIcon(appIcon(), this);
  fTray->setObjectName(QStringLiteral("sysTray"));
  fTray->setContextMenu(fPopMain);
  fCore->setTray(fTray);
  connect(fTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::DoubleClick:
        actMainShowMainWindowExecute();
        break;
#ifndef Q_OS_WIN
      // Trays that speak StatusNotifierItem never report a double click: one click shows the window.
      case QSystemTrayIcon::Trigger:
        actMainShowMainWindowExecute();
        break;
#endif
      case QSystemTrayIcon::MiddleClick:
        action(QStringLiteral("actApplicationSettings"))->trigger();
        break;
      default:
        break;
    }
  });
  if (!fTerminated) fTray->show();
}

TfrmMain::~TfrmMain() {
  delete fOrbitra;
  delete fRetiredOrbitra;
}

void TfrmMain::buildActions() {
  for (const ActionInfo& info : kActions) {
    auto* a = new QAction(QString::fromLatin1(info.caption), this);
    a->setObjectName(QString::fromLatin1(info.name));
    a->setProperty("category", QString::fromLatin1(info.category));
    a->setProperty("imageIndex", info.image);
    a->setIcon(ilMain22().icon(info.image));
    a->setIconVisibleInMenu(true);
    if (info.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut)));
    a->setVisible(info.visible);
    a->setEnabled(info.enabled && info.handler != nullptr);
    if (info.handler) connect(a, &QAction::triggered, this, info.handler);
    fActions.emplace(a->objectName(), a);
  }
}

void TfrmMain::buildTrayMenu() {
  fPopMain = new QMenu(this);
  fPopMain->setObjectName(QStringLiteral("popMain"));
  std::vector<QMenu*> stack{fPopMain};
  for (const char* entry : kTrayMenu) {
    const QString e = QString::fromLatin1(entry);
    if (e == QLatin1String("-")) {
      stack.back()->addSeparator();
    } else if (e.startsWith(QLatin1Char('>'))) {
      const QStringList parts = e.mid(1).split(QLatin1Char('|'));
      QMenu* sub = stack.back()->addMenu(ilMain22().icon(parts[1].toInt()), parts[0]);
      sub->menuAction()->setProperty("imageIndex", parts[1].toInt());
      if (parts[0] == QLatin1String("Tools")) fToolsMenu = sub;
      stack.push_back(sub);
    } else if (e == QLatin1String("<")) {
      stack.pop_back();
    } else {
      stack.back()->addAction(action(e));
    }
  }
  QAction* show = action(QStringLiteral("actMainShowMainWindow"));
  QFont bold = show->font();
  bold.setBold(true);
  show->setFont(bold);
  fPopMain->setDefaultAction(show);
}

QAction* TfrmMain::action(const QString& name) const {
  const auto it = fActions.find(name);
  return it == fActions.end() ? nullptr : it->second;
}

void TfrmMain::setStatus(TfrmSplash* splash, const QString& text, int pauseMs) {
  splash->setStatus(text);
  fPlatform.processEvents();
  fPlatform.pause(pauseMs);
}

void TfrmMain::FormCreate() {
  fStarting = true;
  // The splash; start-up frees it itself, so its own closing timer is stopped again.
  auto* splash = new TfrmSplash(this);
  splash->show();
  splash->closeTimer()->stop();
  fPlatform.pause(150);
  setStatus(splash, QStringLiteral("Creating Defaults..."), 250);
  // The splash lets the event loop run, so the timers are held off until everything is set up.
  fTmrUpdateBUList->stop();
  fTmrUpdate->stop();
  fTray->setToolTip(QStringLiteral("Double Click = Orbitra\nRight Click = Menu\nMiddle Click = Settings"));
  fTmrDailyEvents->stop();
  fCore->setCurrentPilot(0);
  // The data folder and its sub-folders.
  fCore->setDataFolder(orbitra::dataFolder(fPlatform, fDataDirOverride));
  BuildDataFolders(toStdPath(fCore->dataFolder()), fCore->fOptions);
  // A configuration file that cannot be read (a folder in its place, no permission) must not end
  // the start: the run goes on with the defaults, the store stays bound to no file so nothing is
  // ever written over it, and the error is reported once start-up is over.
  QString unreadable;
  {
    // The configuration, read through one store for the whole of the loading.
    TBigIniFile ini{std::string()};
    try {
      ini.SetFileName(fCore->fOptions.ConfigFile);
    } catch (const std::exception& e) {
      ini.SetFileName(std::string());
      unreadable = QString::fromStdString(e.what());
    }
    fTmrMain->stop();
    fCore->fAlerts.fCashGoalAlerted = true;
    // The settings, with the folders just built as their defaults; nothing is written back.
    setStatus(splash, QStringLiteral("Loading Options and Assigning Default Values..."), 150);
    const DefaultContext context = defaultContext();
    StartupValues values;
    LoadStartupSettings(ini, context, fCore->fOptions, values);
    fCore->fLastHour = values.LastHour;
    fCore->fLastDay = values.LastDay;
    fCore->setCurrentPilot(values.CurrentPilot);
    fCore->fCash.fCashGoal = values.CashGoal;
    // The poll interval follows the configured update speed.
    fTmrMain->setInterval(PollingInterval(fCore->fOptions.UpdateSpeed));
    // The history, one point at a time behind the progress bar.
    splash->setStatus(QStringLiteral("Loading Historical Graph Data..."));
    QProgressBar* bar = splash->progressBar();
    bar->setMaximum(50);
    bar->show();
    fPlatform.processEvents();
    for (int i = 0; i <= 50; ++i) {
      bar->setValue(i);
      fPlatform.processEvents();
      fPlatform.pause(15);
      fCore->fCash.fCashHistory[i] = values.CashHistory[i];
    }
    bar->hide();
    fPlatform.processEvents();
    fCore->fCash.fTopCash = values.TopCash;
    // The Orbitra window, made hidden, in its stored place and page.
    setStatus(splash, QStringLiteral("Creating Orbitra Window..."), 150);
    fOrbitra = new TfrmOrbitra(*fCore);
    fCore->setView(fOrbitra);
    fOrbitra->placeAt(values.OrbitraLeft, values.OrbitraTop);
    fOrbitra->setStayOnTop(values.OnTop);
    fOrbitra->showPage(values.OrbitraPage);
    // Its cash goal.
    fOrbitra->setCashGoal(fCore->fCash.DefaultGoal(fCore->fData.Player.Cash));
    // Features of our own, beside the program's: each is given the host and nothing else, and adds
    // its own menu entries and settings pages there. Backups after a flight, retention and the room
    // the archives take:
    fHost->setOpenConfig(&ini);
    new BackupCare(*fHost);
    // A second instance ends at once and must not take the port of the first.
    if (!fTerminated) fSecondScreen = StartSecondScreen(*fHost);
    fHost->setOpenConfig(nullptr);
    ini.Close();
  }
  // The configuration's backup copy.
  if (BackupConfigFile(fCore->fOptions.ConfigFile))
    setStatus(splash, QStringLiteral("Configuration File Backed Up..."), 150);
  setStatus(splash, QStringLiteral("Try right clicking the \"O\" icon in the system tray by the clock!"), 150);
  if (!fTerminated) {
    // The features' end comes with the application's quit, after the shutdown save.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, fHost, &FeatureHost::closing,
            Qt::UniqueConnection);
    QPointer<LedgerFeature> ledger = new LedgerFeature(*fHost);
    SetSecondScreenLedger(fSecondScreen, [ledger]() -> std::optional<QByteArray> {
      return ledger ? ledger->summaryJson() : std::nullopt;
    });
    // The price book shares the ledger's database, which the ledger has opened (and mended) first.
    StartPriceBook(*fHost);
  }
  AddDesktopPage(*fHost);
  // The timers start only now that everything they touch is set up.
  fCore->fCash.fLastCash = 0;
  if (!fTerminated) {
    fTmrMain->start();
    fTmrDailyEvents->start();
    fTmrUpdateBUList->start();
    fTmrUpdate->start();
  }
  tmrUpdateTimer();
  // The splash stays a little longer, then goes.
  fPlatform.processEvents();
  fPlatform.pause(3000);
  delete splash;
  fStarting = false;
  if (fExitRequested) {
    FormClose();
    return;
  }
  // Without a tray the program would run with no way to reach it: show the window instead. Showing
  // reads the configuration again and reports it if it still cannot be read.
  if (!fTerminated && (fShowRequested || !fPlatform.systemTrayAvailable()))
    actMainShowMainWindowExecute();
  else if (!fTerminated && !unreadable.isEmpty())
    sysAppPropException(unreadable);
}

void TfrmMain::FormClose() {
  if (fClosed || fTerminated) return;
  fClosed = true;
  for (QTimer* t : {fTmrMain, fTmrUpdate, fTmrDailyEvents, fTmrUpdateBUList}) t->stop();
  // A configuration file that cannot be read or written (a folder in its place, a full disk) is
  // reported, and the shutdown goes on: the window and the tray icon must still go away.
  try {
    TBigIniFile ini(fCore->fOptions.ConfigFile);
    ShutdownValues values;
    values.DoNotifiers = fCore->fOptions.DoNotifiers;
    values.LastHour = fCore->fLastHour;
    values.LastDay = fCore->fLastDay;
    values.CurrentPilot = fCore->currentPilot();
    values.CashGoal = fCore->fCash.fCashGoal;
    values.CashHistory = fCore->fCash.fCashHistory;
    values.TopCash = fCore->fCash.fTopCash;
    WriteShutdownSettings(ini, values);
    ini.Close();
  } catch (const std::exception& e) {
    sysAppPropException(QString::fromStdString(e.what()));
  }
  retireWindows();
  fTray->hide();
}

void TfrmMain::retireWindows() {
  // The end may come while a handler of one of these windows waits in a dialog's event loop (a
  // signal, the tray menu, a configuration restore): freed now, the window would be gone when that
  // handler goes on. They leave the screen now and are freed with the tray form, once the event
  // loop is over. Nothing of theirs may write the configuration any more: their timers stop, and
  // hiding does not run the Orbitra window's close handler, so its placement is not saved here.
  if (fOrbitra) {
    for (QTimer* t : fOrbitra->findChildren<QTimer*>()) t->stop();
    fOrbitra->hide();
    fRetiredOrbitra = fOrbitra;
    fOrbitra = nullptr;
    fCore->setView(nullptr);
  }
  if (fLoadOutEditor) {
    if (QWidget* w = fLoadOutEditor->window()) w->hide();
    fRetiredLoadOutEditor = std::move(fLoadOutEditor);
  }
}

void TfrmMain::closeModalDialogs() {
  // Each closed dialog's event loop ends, and the handler that opened it goes on from there once
  // the dialogs above it have returned. Questions answer "Cancel", so nothing is done on their
  // behalf.
  QList<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) open.append(w);
  for (const QPointer<QWidget>& w : open) {
    if (!w) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w.data()))
      dialog->reject();
    else
      w->close();
  }
}

void TfrmMain::actApplicationExitExecute() {
  // A dialog left open would hold the end (start-up, or the handler that opened it, waits for it).
  closeModalDialogs();
  // The splash lets the event loop run, so a signal or the tray menu's "Exit" can arrive in the
  // middle of start-up: saving then would write a half-loaded history over the stored one, and the
  // event loop, not running yet, would ignore the quit. The request waits for the end of start-up.
  if (fStarting) {
    fExitRequested = true;
    return;
  }
  FormClose();
  QCoreApplication::quit();
}

void TfrmMain::terminationRequested() {
  fEndRequestedFromOutside = true;
  actApplicationExitExecute();
}

void TfrmMain::connectApplicationEnds(QGuiApplication& app) {
  connect(&app, &QCoreApplication::aboutToQuit, this, &TfrmMain::FormClose);
#if defined(Q_OS_WIN) && QT_CONFIG(sessionmanager)
  // Windows asks for the commit of data at log-off and shutdown only, and takes the answer as the
  // program's consent to end; an X11 session manager asks at a mere checkpoint too, and ends the
  // session with a signal.
  connect(&app, &QGuiApplication::commitDataRequest, this, &TfrmMain::endOfSession, Qt::DirectConnection);
#endif
}

void TfrmMain::endOfSession() {
  // Nobody may be there to answer a dialog, and the session waits for this program: saved once, as
  // after a signal, and the quit that follows does not save again.
#ifdef Q_OS_WIN
  // Connected last, so it runs after every other handler of the quit (the ledger's close among
  // them): the run is saved, and the process ends before Windows cuts its teardown short.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [] { endProcessAtSessionEnd(); });
#endif
  terminationRequested();
}

void TfrmMain::sysAppPropException(const QString& message) {
  // Once the end was asked for from outside, nobody may be there to close a dialog, and an open one
  // would hold the end of the session: the message goes to the standard error output instead.
  if (fEndRequestedFromOutside) {
    qCritical("Orbitra: Error: %s", qUtf8Printable(message));
    return;
  }
  fPlatform.showWarning(QStringLiteral("Error"), message);
}

void TfrmMain::tmrUpdateTimer() {
  const bool profile = DirectoryExists(fCore->fOptions.LegacyProfile);
  for (const char* name : {"actBackupPerodic", "actBackupDaily", "actBackupProfile", "actBackupQuests"})
    action(QString::fromLatin1(name))->setEnabled(profile);
  // A game starts from its executable, which must be there; through Steam, from its link.
  for (const GameEntry& game : GameTable()) {
    const std::string& path = fCore->fOptions.Games.*game.setting;
    const bool ready = game.kind == LaunchKind::LegacySteam ? !path.empty() : !path.empty() && FileExists(path);
    action(QString::fromStdString(game.action))->setEnabled(ready);
  }
}

void TfrmMain::actMainShowMainWindowExecute() {
  // A double click on the tray icon while the splash runs would make a window that start-up then
  // replaces, left on screen and never updated: the window is shown once start-up has made it.
  if (fStarting) {
    fShowRequested = true;
    return;
  }
  if (!fOrbitra) {
    fOrbitra = new TfrmOrbitra(*fCore);
    fCore->setView(fOrbitra);
  }
  // A configuration file that cannot be read leaves the window where and as it is: it is shown all
  // the same, and the error reported after.
  QString unreadable;
  try {
    TBigIniFile ini(fCore->fOptions.ConfigFile);
    const DefaultContext context = defaultContext();
    // A place never stored leaves the window where it is.
    const ConfigKey& topKey = KeyInfo(CfgKey::OrbitraTop);
    const ConfigKey& leftKey = KeyInfo(CfgKey::OrbitraLeft);
    const int top = ini.ReadInteger(topKey.section, topKey.key, fOrbitra->y());
    const int left = ini.ReadInteger(leftKey.section, leftKey.key, fOrbitra->x());
    fOrbitra->placeAt(left, top);
    fOrbitra->setStayOnTop(ReadConfigBool(ini, CfgKey::OnTop, context));
    fOrbitra->showPage(ReadConfigInteger(ini, CfgKey::OrbitraPage, context));
    ini.Close();
  } catch (const std::exception& e) {
    unreadable = QString::fromStdString(e.what());
  }
  fOrbitra->setCashGoal(fCore->fCash.DefaultGoal(fCore->fData.Player.Cash));
  fOrbitra->showNormal();
  fOrbitra->raise();
  fOrbitra->activateWindow();
  tmrUpdateBUListTimer();
  if (!unreadable.isEmpty()) sysAppPropException(unreadable);
}

// The windows of the tools; each area adds its own.
void TfrmMain::actMainLoadOutEditorExecute() {
  if (!fLoadOutEditor)
    fLoadOutEditor = std::make_unique<LoadOutEditorHost>(
        fPlatform, [this] { return fromStdPath(fCore->fOptions.LegacyProfile); },
        [this] { action(QStringLiteral("actApplicationSettings"))->trigger(); }, this);
  fLoadOutEditor->show();
}

void TfrmMain::actMainNewsViewerExecute() {
  // The viewer follows the pilot the Orbitra window selects while it is open, and may correct it.
  int pilot = fCore->currentPilot();
  const QMetaObject::Connection follow =
      connect(fCore, &Companion::currentPilotChanged, this, [&pilot](int32_t selected) { pilot = selected; });
  RunNewsViewer(fPlatform, fromStdPath(fCore->fOptions.LegacyProfile), pilot, nullptr);
  disconnect(follow);
  fCore->setCurrentPilot(pilot);
}

void TfrmMain::actHelpAboutExecute() { RunAboutDialog(fPlatform, nullptr); }

}  // namespace orbitra
