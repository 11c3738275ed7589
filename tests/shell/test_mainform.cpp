// The tray form: start-up, shutdown, the tray menu and the actions' availability.

#include "FakePlatform.h"
#include "TestData.h"
#include "TrayFixture.h"
#include "WhenModal.h"
#include "config/uBigIni.h"
#include "shell/OrbitraApplication.h"
#include "shell/uDLGOptions.h"
#include "shell/uMain.h"
#include "widgets/uAsk.h"
#include "window/uOrbitra.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

using namespace orbitra;

namespace {

// One tray form on a private data folder, with a fake platform and no pauses.
struct Fixture : test::TrayFixture {
  QString bak() const { return data() + QStringLiteral("/Orbitra.bak"); }
  std::unique_ptr<TfrmMain> start() { return createForm(); }
};

// A menu as text, one line per entry: "-" for a separator, sub-menus indented.
void describe(const QMenu* menu, QStringList& out, const QString& indent = QString()) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator())
      out << indent + QStringLiteral("-");
    else if (a->menu()) {
      out << indent + a->text() + QStringLiteral(" [%1]").arg(a->property("imageIndex").toInt());
      describe(a->menu(), out, indent + QStringLiteral("  "));
    } else {
      out << indent + a->objectName();
    }
  }
}

// Questions open the real question dialog, with its own event loop, unless an answer is queued.
struct ModalQuestions : test::FakePlatform {
  Answer ask(const QString& message) override {
    if (!answers.isEmpty()) return FakePlatform::ask(message);
    questions.append(message);
    events.append(QStringLiteral("ask:") + message);
    return AskQuestion(message);
  }
};

// What stands at the configuration's name when it cannot be read.
void makeUnreadable(const QString& cfg, const QString& how) {
  if (how == QLatin1String("folder")) {
    QVERIFY(QDir().mkpath(cfg));
    QVERIFY(test::writeAll(cfg + QStringLiteral("/keep.txt"), "mine"));
  } else {
    QVERIFY(QDir().mkpath(QFileInfo(cfg).path()));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), cfg));  // every read of it fails
  }
}

}  // namespace

class TestMainForm : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void firstStartMakesFoldersButNoFiles() {
    Fixture f;
    auto form = f.start();
    for (const char* sub : {"Backups", "Database", "Mod", "Tours"})
      QVERIFY2(QFileInfo(f.data() + QLatin1Char('/') + QLatin1String(sub)).isDir(), sub);
    QVERIFY(!QFile::exists(f.cfg()));
    QVERIFY(!QFile::exists(f.bak()));
    // The splash ran its whole script: 150 + 250 + 150 + 51 x 15 + 150 + 150 + 3000 ms of pauses.
    int total = 0;
    for (int ms : f.platform.pauses) total += ms;
    QCOMPARE(total, 150 + 250 + 150 + 51 * 15 + 150 + 150 + 3000);
    QCOMPARE(form->frmOrbitra()->findChild<QSpinBox*>(QStringLiteral("seCashGoal"))->value(), 1000000);
    QCOMPARE(form->core().fCash.fCashGoal, int64_t(1000000));
    QVERIFY(form->core().fAlerts.fCashGoalAlerted);
    QCOMPARE(form->tmrMain()->interval(), 1150);
    for (QTimer* t : {form->tmrMain(), form->tmrUpdate(), form->tmrDailyEvents(), form->tmrUpdateBUList()})
      QVERIFY2(t->isActive(), qPrintable(t->objectName()));
    QVERIFY(!form->frmOrbitra()->isVisible());
    QCOMPARE(form->sysTray()->toolTip(), QStringLiteral("Double Click = Orbitra\nRight Click = Menu\nMiddle Click = Settings"));
  }

  void withoutTrayTheWindowShows_data() {
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("secondInstance");
    QTest::addColumn<bool>("shown");
    QTest::newRow("tray") << true << false << false;
    QTest::newRow("no tray") << false << false << true;
    QTest::newRow("no tray, second instance") << false << true << false;
  }
  void withoutTrayTheWindowShows() {
    QFETCH(bool, tray);
    QFETCH(bool, secondInstance);
    QFETCH(bool, shown);
    Fixture f;
    f.platform.trayAvailable = tray;
    f.platform.singleInstanceFree = !secondInstance;
    auto form = f.start();
    QVERIFY(form->frmOrbitra());
    QCOMPARE(form->frmOrbitra()->isVisible(), shown);
  }

  void startRenewsBackupAndLoadsSettings() {
    Fixture f;
    QDir().mkpath(f.data());
    QVERIFY(test::writeAll(f.cfg(), "[Options]\r\nUpdateSpeed=500\r\nCurrentPilot=3\r\n[Goal]\r\nCashGoal=0\r\n"
                                    "[Graph]\r\nValue50=1234\r\nValue7=-5\r\nTopValue=99\r\n"));
    QVERIFY(test::writeAll(f.bak(), "stale"));
    auto form = f.start();
    QCOMPARE(test::readAll(f.bak()), test::readAll(f.cfg()));
    QCOMPARE(form->tmrMain()->interval(), 650);
    QCOMPARE(form->core().currentPilot(), 3);
    QCOMPARE(form->frmOrbitra()->currentPilot(), 3);
    QCOMPARE(form->core().fCash.fCashGoal, int64_t(1000000));  // a stored goal of 0 is no goal
    QCOMPARE(form->core().fCash.fCashHistory[50], int64_t(1234));
    QCOMPARE(form->core().fCash.fCashHistory[7], int64_t(-5));
    QCOMPARE(form->core().fCash.fCashHistory[8], int64_t(0));  // missing keys load as 0
    QCOMPARE(form->core().fCash.fTopCash, int64_t(99));
    QVERIFY(f.platform.pauses.size() > 50);
  }

  // A start without the configuration file keeps the backup of the last one, for "Restore".
  void startWithoutConfigurationKeepsTheBackup() {
    Fixture f;
    QDir().mkpath(f.data());
    const QByteArray saved = "[Options]\r\nUpdateSpeed=3000\r\n[Graph]\r\nValue50=77\r\n\r\n";
    QVERIFY(test::writeAll(f.bak(), saved));
    auto form = f.start();
    QCOMPARE(test::readAll(f.bak()), saved);
    QVERIFY(!QFile::exists(f.cfg()));
    f.platform.answers.enqueue(Platform::Answer::Yes);
    form->actToolsRestoreConfigExecute();
    QCOMPARE(test::readAll(f.cfg()), saved);
    QVERIFY(form->Terminated());
  }

  // A configuration file that cannot be read does not stop the start: the error is shown once,
  // the run goes on with the defaults, and the file is never written over.
  void unreadableConfigurationAtStart_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("tray");
    QTest::newRow("folder") << QStringLiteral("folder") << true;
    QTest::newRow("folder, no tray") << QStringLiteral("folder") << false;
#ifdef Q_OS_LINUX
    QTest::newRow("read fails") << QStringLiteral("read fails") << true;
#endif
  }
  void unreadableConfigurationAtStart() {
    QFETCH(QString, how);
    QFETCH(bool, tray);
    Fixture f;
    makeUnreadable(f.cfg(), how);
    QVERIFY(test::writeAll(f.bak(), "last good"));
    f.platform.trayAvailable = tray;
    auto form = f.start();
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Error"));
    QVERIFY2(f.platform.warnings[0].message.contains(QStringLiteral("Orbitra.cfg")),
             qPrintable(f.platform.warnings[0].message));
    // The defaults, the window and the timers, as after any start.
    QCOMPARE(form->core().fCash.fCashHistory[50], int64_t(0));
    QCOMPARE(form->core().fCash.fCashGoal, int64_t(1000000));
    QCOMPARE(form->tmrMain()->interval(), 1150);
    QVERIFY(form->frmOrbitra());
    QCOMPARE(form->frmOrbitra()->isVisible(), !tray);
    for (QTimer* t : {form->tmrMain(), form->tmrUpdate(), form->tmrDailyEvents(), form->tmrUpdateBUList()})
      QVERIFY2(t->isActive(), qPrintable(t->objectName()));
    QCOMPARE(test::readAll(f.bak()), QByteArray("last good"));

    // The window's save every 5 seconds keeps quiet; showing the window from the tray shows it
    // all the same and reports; the shutdown save reports too.
    form->frmOrbitra()->tmrUpdateTimer();
    QCOMPARE(f.platform.warnings.size(), 1);
    form->actMainShowMainWindowExecute();
    QVERIFY(form->frmOrbitra()->isVisible());
    QCOMPARE(f.platform.warnings.size(), 2);
    form->FormClose();
    QCOMPARE(f.platform.warnings.size(), 3);
    QCOMPARE(f.platform.warnings[2].caption, QStringLiteral("Error"));
    if (how == QLatin1String("folder")) {
      QCOMPARE(QDir(f.cfg()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
               QStringList{QStringLiteral("keep.txt")});
      QCOMPARE(test::readAll(f.cfg() + QStringLiteral("/keep.txt")), QByteArray("mine"));
    } else {
      QCOMPARE(QFileInfo(f.cfg()).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    }
    QCOMPARE(test::readAll(f.bak()), QByteArray("last good"));
  }

  // The end comes (the tray's "Exit", a signal, a configuration restore from the tray menu) while a
  // handler of the Orbitra window waits in a dialog: the dialog closes, the run is saved at once,
  // the program quits, and the window is freed only once nothing of it runs any more.
  void endWhileAWindowHandlerWaitsInADialog_data() {
    QTest::addColumn<QString>("button");  // the Orbitra window's button whose handler opens the dialog
    QTest::addColumn<QString>("end");
    QTest::newRow("spoiler question, Exit") << QStringLiteral("ToolButton18") << QStringLiteral("exit");
    QTest::newRow("spoiler question, signal") << QStringLiteral("ToolButton18") << QStringLiteral("signal");
    QTest::newRow("spoiler question, restore") << QStringLiteral("ToolButton18") << QStringLiteral("restore");
    QTest::newRow("settings, signal") << QStringLiteral("btnSettings") << QStringLiteral("signal");
  }
  void endWhileAWindowHandlerWaitsInADialog() {
    QFETCH(QString, button);
    QFETCH(QString, end);
    test::BasicTrayFixture<ModalQuestions> f;
    QDir().mkpath(f.data());
    const QByteArray stored = "[Graph]\r\nValue50=5\r\n\r\n";
    QVERIFY(test::writeAll(f.cfg(), stored));
    auto form = f.createForm();  // backs the file up, for the restore
    form->core().fCash.fCashHistory[50] = 4242;
    QPointer<TfrmOrbitra> window = form->frmOrbitra();
    window->show();
    auto* clicked = window->findChild<QAbstractButton*>(button);
    QVERIFY(clicked);

    bool endedInDialog = false;
    auto endNow = [&] {
      endedInDialog = true;
      if (end == QLatin1String("exit")) {
        form->actApplicationExitExecute();
      } else if (end == QLatin1String("signal")) {
        form->terminationRequested();
      } else {
        f.platform.answers.enqueue(Platform::Answer::Yes);
        form->actToolsRestoreConfigExecute();
      }
    };
    QTimer::singleShot(0, [&] {
      if (button == QLatin1String("btnSettings"))
        test::whenModal<TfrmDLGOptions>([&](TfrmDLGOptions*) { endNow(); });
      else
        test::whenModal<TfrmAsk>([&](TfrmAsk*) { endNow(); });
      clicked->click();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(20000);
    QCOMPARE(QCoreApplication::exec(), 0);
    watchdog.stop();

    QVERIFY(endedInDialog);
    QVERIFY(!form->frmOrbitra());
    QVERIFY(window);  // still there: it goes with the tray form
    QVERIFY(!window->isVisible());
    if (end == QLatin1String("restore")) {
      QCOMPARE(test::readAll(f.cfg()), stored);
    } else {
      TBigIniFile ini(f.cfg().toStdString());
      QCOMPARE(ini.ReadInteger("Graph", "Value50", -1), 4242);
    }
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    form.reset();
    QVERIFY(!window);
  }

  // The end of the desktop session as the session manager announces it (the commit-data request on
  // Windows), then the application's quit: the run is saved once, at the announcement, and a save
  // that fails is told on the standard error output, not in a dialog nobody may be there to close.
  void endOfSessionSavesOnce_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("saved") << true;
    QTest::newRow("a folder in the configuration's place") << false;
  }
  void endOfSessionSavesOnce() {
    QFETCH(bool, writable);
    Fixture f;
    auto form = f.start();
    form->connectApplicationEnds(*qApp);
    if (!writable) QVERIFY(QDir().mkpath(f.cfg()));
    form->core().fCash.fCashHistory[50] = 4200;
    form->endOfSession();
    QVERIFY(form->Closed());
    form->core().fCash.fCashHistory[50] = 4300;
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    QCOMPARE(f.platform.warnings.size(), 0);
    if (writable) {
      TBigIniFile ini(f.cfg().toStdString());
      QCOMPARE(ini.ReadInteger("Graph", "Value50", -1), 4200);
    }
  }

  void exitWritesTheRunAndOnlyWhenChanged() {
    Fixture f;
    auto form = f.start();
    form->core().fCash.fCashHistory[50] = 4200;
    form->core().fCash.fTopCash = 4300;
    form->core().setCurrentPilot(2);
    form->core().fLastHour = 13;
    form->core().fLastDay = 9;
    form->FormClose();
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadString("Options", "DoNotifiers", "?"), std::string("1"));
    QCOMPARE(ini.ReadInteger("Options", "LastHour", -1), 13);
    QCOMPARE(ini.ReadInteger("Options", "LastDay", -1), 9);
    QCOMPARE(ini.ReadInteger("Options", "CurrentPilot", -1), 2);
    QCOMPARE(ini.ReadInteger("Goal", "CashGoal", -1), 1000000);
    QCOMPARE(ini.ReadInteger("Graph", "Value0", -1), 0);
    QCOMPARE(ini.ReadInteger("Graph", "Value50", -1), 4200);
    QCOMPARE(ini.ReadInteger("Graph", "TopValue", -1), 4300);
    // Exactly those keys: four options, the goal, 51 points and the top value.
    const QList<QByteArray> lines = test::readAll(f.cfg()).split('\n');
    int keys = 0;
    for (const QByteArray& l : lines) keys += l.contains('=') ? 1 : 0;
    QCOMPARE(keys, 4 + 1 + 51 + 1);

    // A second run that changes nothing leaves the file alone.
    const QDateTime written = QFileInfo(f.cfg()).lastModified();
    QVERIFY(test::writeAll(f.cfg() + QStringLiteral(".probe"), "x"));  // let the clock move on
    QTest::qWait(20);
    Fixture* same = &f;
    auto again = same->start();
    again->core().fLastHour = 13;
    again->core().fLastDay = 9;
    again->FormClose();
    QCOMPARE(QFileInfo(f.cfg()).lastModified(), written);
  }

  void secondInstanceEndsWithoutSaving() {
    Fixture f;
    f.platform.singleInstanceFree = false;
    auto form = f.start();
    QVERIFY(form->Terminated());
    QVERIFY(!form->tmrMain()->isActive());
    form->FormClose();
    QVERIFY(!QFile::exists(f.cfg()));
  }

  // "Exit" (or a signal) while the splash lets the event loop run: the run is saved once start-up
  // is over, with the whole stored history, and the program does not stay resident.
  void exitDuringStartUpWaitsForItsEnd_data() {
    QTest::addColumn<int>("pause");  // the pause during which "Exit" comes, counted from 1
    QTest::newRow("first pause") << 1;
    QTest::newRow("loading the history") << 10;
    QTest::newRow("last pause") << 58;
  }
  void exitDuringStartUpWaitsForItsEnd() {
    QFETCH(int, pause);
    Fixture f;
    QDir().mkpath(f.data());
    QVERIFY(test::writeAll(f.cfg(),
                           "[Options]\r\nCurrentPilot=2\r\n[Graph]\r\nValue10=777\r\nValue49=4242\r\n"
                           "Value50=5000\r\nTopValue=6000\r\n"));
    TfrmMain form(f.platform, f.data());
    bool closedWhenAsked = true;
    f.platform.onPause = [&](int) {
      if (f.platform.pauses.size() != pause) return;
      form.actApplicationExitExecute();
      closedWhenAsked = form.Closed();
    };
    form.FormCreate();
    QCOMPARE(f.platform.pauses.size(), 58);  // start-up ran its whole script
    QVERIFY(!closedWhenAsked);
    QVERIFY(form.Closed());
    for (QTimer* t : {form.tmrMain(), form.tmrUpdate(), form.tmrDailyEvents(), form.tmrUpdateBUList()})
      QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadInteger("Graph", "Value10", -1), 777);
    QCOMPARE(ini.ReadInteger("Graph", "Value49", -1), 4242);
    QCOMPARE(ini.ReadInteger("Graph", "Value50", -1), 5000);
    QCOMPARE(ini.ReadInteger("Graph", "TopValue", -1), 6000);
    QCOMPARE(ini.ReadInteger("Options", "CurrentPilot", -1), 2);
  }

  // "Show Orbitra Window" (or a double click on the icon) while the splash runs: one window, the
  // one start-up made, is shown when start-up is over; none is left behind on screen.
  void showDuringStartUpWaitsForItsEnd_data() {
    QTest::addColumn<int>("pause");  // the pause during which the request comes, counted from 1
    QTest::newRow("before the window is made") << 10;
    QTest::newRow("after the window is made") << 57;
  }
  void showDuringStartUpWaitsForItsEnd() {
    QFETCH(int, pause);
    Fixture f;
    TfrmMain form(f.platform, f.data());
    bool shownWhenAsked = false;
    f.platform.onPause = [&](int) {
      if (f.platform.pauses.size() != pause) return;
      form.actMainShowMainWindowExecute();
      shownWhenAsked = form.frmOrbitra() && form.frmOrbitra()->isVisible();
    };
    form.FormCreate();
    QVERIFY(!shownWhenAsked);
    QVERIFY(form.frmOrbitra());
    QVERIFY(form.frmOrbitra()->isVisible());
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TfrmOrbitra*>(w)) ++windows;
    QCOMPARE(windows, 1);
    form.FormClose();
  }

  void trayMenuTree() {
    Fixture f;
    auto form = f.start();
    QStringList got;
    describe(form->popMain(), got);
    const QStringList expected = {
        "actMainShowMainWindow", "-", "actLaunchEvochronLegacySE", "actLaunchLegacyViaSteam",
        "Other Editions [28]",
        "  actLaunchAlliance", "  actLaunchRenegades", "  actLaunchLegends", "  actLaunchMercenary", "  -",
        "  Arvoch [29]", "    actLaunchArvochConflict", "    actLaunchArvochAllianceSE", "  -",
        "  Other StarWraith Games [21]", "    actLaunchStarWraith2", "    actLaunchStarWraith3", "    -",
        "    actLaunchRiftSpace",
        "-", "actMainOrbitraOSD", "actMainModManager", "actMainTourGuide", "actMainLoadOutEditor",
        "actMainNewsViewer", "-",
        "Backups [6]", "  actBackupPerodic", "  actBackupDaily", "  -", "  actBackupProfile", "  -",
        "  actBackupQuests", "  -", "  actBackupViewDir",
        "Tools [36]", "  actToolsRestoreConfig", "  actToolsTradingLedger", "  actToolsPriceBook", "-",
        "Help Documents [30]", "  actHelpContents", "  -", "  actHelpCustomization", "  actHelpStrat", "  -",
        "  actHelpReadme",
        "-", "actHelpAbout", "-", "actApplicationSettings", "-", "actApplicationExit"};
    QCOMPARE(got, expected);
    QAction* show = form->action(QStringLiteral("actMainShowMainWindow"));
    QCOMPARE(form->popMain()->defaultAction(), show);
    QVERIFY(show->font().bold());
  }

  void actions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("enabled");  // at start-up with no game installed and no profile
    QTest::addColumn<bool>("visible");
    QTest::newRow("exit") << "actApplicationExit" << "Application" << "Exit" << 8 << true << true;
    QTest::newRow("settings") << "actApplicationSettings" << "Application" << "Settings" << 3 << true << true;
    QTest::newRow("periodic") << "actBackupPerodic" << "Backups" << "Perodic (60 min.) Backup" << 6 << false << true;
    QTest::newRow("steam") << "actLaunchLegacyViaSteam" << "Launch" << "Evochron Legacy SE Via Steam" << 17 << true
                           << true;
    QTest::newRow("osd") << "actMainOrbitraOSD" << "Main" << "Orbitra OSD" << 18 << false << true;
    QTest::newRow("mod manager") << "actMainModManager" << "Main" << "SE Mod Manager" << 20 << false << true;
    QTest::newRow("strategy") << "actHelpStrat" << "Help" << "Strategy Guide" << 31 << false << false;
    QTest::newRow("readme, no handler") << "actHelpReadme" << "Help" << "Evochron Legacy SE Readme" << 32 << false
                                        << true;
    QTest::newRow("view folder") << "actBackupViewDir" << "Backups" << "View Backup Directory" << 22 << true << true;
    QTest::newRow("restore") << "actToolsRestoreConfig" << "Tools" << "Restore Settings from Last Back-Up" << 36
                             << true << true;
  }
  void actions() {
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(int, image);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    Fixture f;
    f.platform.folders[QStringLiteral("Personal")] = f.dir.filePath(QStringLiteral("nowhere/"));
    auto form = f.start();
    QAction* a = form->action(name);
    QVERIFY(a);
    QCOMPARE(a->property("category").toString(), category);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->property("imageIndex").toInt(), image);
    QCOMPARE(a->isEnabled(), enabled);
    QCOMPARE(a->isVisible(), visible);
    QCOMPARE(form->action(QStringLiteral("actApplicationExit"))->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
  }

  void availabilityFollowsFilesAndFolders() {
    Fixture f;
    auto form = f.start();
    const QString profile = f.dir.filePath(QStringLiteral("profile"));
    const QString game = f.dir.filePath(QStringLiteral("games/EvochronLegacySE.exe"));
    form->core().fOptions.LegacyProfile = profile.toStdString();
    form->core().fOptions.Games.Legacy = game.toStdString();
    form->core().fOptions.Games.StarWraith2 = "";
    form->core().fOptions.Games.LegacySteam = "";
    form->tmrUpdateTimer();
    const QStringList backups = {"actBackupPerodic", "actBackupDaily", "actBackupProfile", "actBackupQuests"};
    for (const QString& b : backups) QVERIFY(!form->action(b)->isEnabled());
    QVERIFY(!form->action(QStringLiteral("actLaunchEvochronLegacySE"))->isEnabled());
    QVERIFY(!form->action(QStringLiteral("actLaunchLegacyViaSteam"))->isEnabled());
    QVERIFY(!form->action(QStringLiteral("actLaunchStarWraith2"))->isEnabled());

    QDir().mkpath(profile);
    QVERIFY(test::writeAll(game, "MZ"));
    form->core().fOptions.Games.LegacySteam = "steam://rungameid/398170";
    form->tmrUpdateTimer();
    for (const QString& b : backups) QVERIFY(form->action(b)->isEnabled());
    QVERIFY(form->action(QStringLiteral("actLaunchEvochronLegacySE"))->isEnabled());
    QVERIFY(form->action(QStringLiteral("actLaunchLegacyViaSteam"))->isEnabled());

    QDir(profile).removeRecursively();
    QFile::remove(game);
    QDir().mkpath(game);  // a folder of that name is no game
    form->tmrUpdateTimer();
    for (const QString& b : backups) QVERIFY(!form->action(b)->isEnabled());
    QVERIFY(!form->action(QStringLiteral("actLaunchEvochronLegacySE"))->isEnabled());
  }

  void showOrbitraWindowRestoresPlacement() {
    Fixture f;
    auto form = f.start();
    {
      TBigIniFile ini(f.cfg().toStdString());
      ini.WriteInteger("Orbitra", "Page", 9);  // a page without a button
      ini.WriteBool("Options", "OnTop", false);
      ini.Close();
    }
    TfrmOrbitra* window = form->frmOrbitra();
    form->actMainShowMainWindowExecute();
    QCOMPARE(form->frmOrbitra(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->currentPage(), 9);
    QVERIFY(window->findChild<QAbstractButton*>(QStringLiteral("btnBackup"))->isChecked());
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    {
      TBigIniFile ini(f.cfg().toStdString());
      ini.WriteBool("Options", "OnTop", true);
      ini.WriteInteger("Orbitra", "Page", 6);
      ini.Close();
    }
    form->actMainShowMainWindowExecute();  // a second time: same window, the setting read again
    QCOMPARE(form->frmOrbitra(), window);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->findChild<QAbstractButton*>(QStringLiteral("btnEarnLoss"))->isChecked());
    window->close();  // closing hides and saves the placement
    QVERIFY(!window->isVisible());
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Orbitra", "Page", -1), 6);
  }

  void notifierFollowsTheSwitch() {
    Fixture f;
    auto form = f.start();
    form->core().fOptions.DoNotifiers = false;
    form->ShowNotifier(QStringLiteral("Orbitra"), QStringLiteral("quiet"));
    QVERIFY(f.platform.balloons.isEmpty());
    form->core().fOptions.DoNotifiers = true;
    form->ShowNotifier(QStringLiteral("Orbitra"), QStringLiteral("Cargo Full!"));
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.balloons[0].text, QStringLiteral("Cargo Full!"));
    QCOMPARE(f.platform.balloons[0].timeoutMs, 750);
  }

  void exceptionInAHandlerShowsErrorAndGoesOn() {
    Fixture f;
    auto form = f.start();
    auto* app = OrbitraApplication::instance();
    QVERIFY(app);
    app->setExceptionHandler([&form](const QString& m) { form->sysAppPropException(m); });
    QObject thrower;
    QObject::connect(form->tmrUpdate(), &QTimer::timeout, &thrower, [] { throw std::runtime_error("disk on fire"); });
    QTRY_VERIFY_WITH_TIMEOUT(!f.platform.warnings.isEmpty(), 3000);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.platform.warnings[0].message, QStringLiteral("disk on fire"));
    QVERIFY(form->tmrUpdate()->isActive());  // the program goes on
    app->setExceptionHandler({});
  }
};

int main(int argc, char** argv) {
  orbitra::OrbitraApplication app(argc, argv);
  TestMainForm t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_mainform.moc"
