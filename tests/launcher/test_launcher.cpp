// Starting the games: the launch steps through the tray form's actions, the export settings file,
// Star Wraith 2's library, the Orbitra window's launch menu and one real start of a program.

#include "FakePlatform.h"
#include "TestData.h"
#include "files/SafeFile.h"
#include "launcher/Launcher.h"
#include "shell/OrbitraApplication.h"
#include "shell/SystemPlatform.h"
#include "shell/uMain.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::readAll;
using orbitra::test::writeAll;

namespace {

// Records, at the moment each game is handed to the shell, the current folder and what the export
// settings file held then.
class LaunchPlatform : public FakePlatform {
 public:
  // Where the export settings file lives; shellOpen snapshots its content at each call.
  QString exportFile;
  // The canonical current folder at each shellOpen, comparable with the game's canonical folder
  // even when the temporary path runs through symlinks.
  QStringList folderAtOpen;
  QList<QByteArray> exportAtOpen;  // "<none>" when there was no file
  // When set, the target also goes to this system's real shell.
  std::unique_ptr<Platform> real;

  // The snapshots are taken before the base class handles the call, so they show the state the
  // game would meet at its start.
  bool shellOpen(const QString& target) override {
    folderAtOpen << QDir::current().canonicalPath();
    exportAtOpen << (QFile::exists(exportFile) ? readAll(exportFile) : QByteArray("<none>"));
    FakePlatform::shellOpen(target);
    // Without a real platform the open reports success; with one, the system shell's result is
    // returned.
    return real ? real->shellOpen(target) : true;
  }
};

// Builds a main form over a temporary folder that holds the program path, the profile folder and
// the data folder, so each test starts from empty disk state.
struct Fixture {
  QTemporaryDir dir;
  LaunchPlatform platform;
  // Captured at construction so that the destructor can undo any QDir::setCurrent made by a test
  // or by a launch.
  const QString startFolder = QDir::currentPath();
  std::unique_ptr<TfrmMain> form;

  Fixture() {
    platform.program = path("program/orbitra");
    platform.exportFile = path("profile/savedatasettings.txt");
    QDir().mkpath(path("profile"));
    QDir().mkpath(path("program"));
    form = std::make_unique<TfrmMain>(platform, path("data"));
    form->FormCreate();
    GamesRec& g = form->core().fOptions.Games;
    g = GamesRec{};
    g.LegacySteam = "steam://rungameid/398170";
    // The trailing "/" makes the profile a folder prefix, so the export file lands at
    // profile/savedatasettings.txt.
    form->core().fOptions.LegacyProfile = (path("profile") + "/").toStdString();
  }
  ~Fixture() { QDir::setCurrent(startFolder); }

  QString path(const QString& relative) const { return dir.filePath(relative); }
  // A game file in a folder whose name has spaces.
  QString game(const QString& name) {
    // Spaces in both folder names check that the path reaches the shell as one item.
    const QString file = path("Games Folder/" + name + " Game/" + name + ".exe");
    // The file only has to exist; "MZ" plus the name keeps each game's file distinct.
    writeAll(file, "MZ" + name.toUtf8());
    return file;
  }
  // Runs an action the way a menu does: only when the half-second refresh has enabled it.
  void trigger(const QString& action) {
    // tmrUpdateTimer recomputes which actions are enabled; triggering a still-disabled QAction
    // does nothing, so without this the launch would silently not happen.
    form->tmrUpdateTimer();
    form->action(action)->trigger();
  }
  // The canonical form resolves symlinks, matching what LaunchPlatform records.
  QString canonicalFolderOf(const QString& file) const { return QFileInfo(file).absoluteDir().canonicalPath(); }
};

}  // namespace

class TestLauncher : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void startsTheExecutableInItsFolder_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("writesExport");
    // Only the first row sets writesExport: a direct start of that game writes the export file,
    // while the others must leave it absent.
    QTest::newRow("Legacy SE") << "actLaunchEvochronLegacySE"
                               << "EvochronLegacySE" << true;
    QTest::newRow("Alliance") << "actLaunchAlliance"
                              << "EvochronAlliance" << false;
    QTest::newRow("Renegades") << "actLaunchRenegades"
                               << "EvochronRenegades" << false;
    QTest::newRow("Legends") << "actLaunchLegends"
                             << "EvochronLegends" << false;
    QTest::newRow("Mercenary") << "actLaunchMercenary"
                               << "EvochronMercenary" << false;
    QTest::newRow("Arvoch Conflict") << "actLaunchArvochConflict"
                                     << "ArvochConflict" << false;
    QTest::newRow("Arvoch Alliance SE") << "actLaunchArvochAllianceSE"
                                        << "ArvochAlliance" << false;
    QTest::newRow("RiftSpace") << "actLaunchRiftSpace"
                               << "RiftSpace" << false;
    QTest::newRow("Star Wraith 3") << "actLaunchStarWraith3"
                                   << "StarWraith3" << false;
  }
  void startsTheExecutableInItsFolder() {
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(bool, writesExport);
    Fixture f;
    // GameByAction maps the action name to its table entry, whose setting member pointer selects
    // the GamesRec field holding that game's path.
    const GameEntry& entry = GameByAction(action.toStdString());
    const QString exe = f.game(name);
    // Setting the path through the member pointer lets one test body serve every game.
    f.form->core().fOptions.Games.*entry.setting = exe.toStdString();
    f.trigger(action);
    QCOMPARE(f.platform.shellOpens, QStringList{exe});  // the path as one item, spaces and all
    // The launcher switches the current folder to the game's own before it hands the game to the
    // shell.
    QCOMPARE(f.platform.folderAtOpen, QStringList{f.canonicalFolderOf(exe)});
    QCOMPARE(f.platform.exportAtOpen.first(), writesExport ? QByteArray("1000\r\n") : QByteArray("<none>"));
    QVERIFY(f.platform.warnings.isEmpty());
  }

  void exportFileIsRewrittenBeforeTheGameStarts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("steamLink");
    QTest::newRow("direct") << "actLaunchEvochronLegacySE"
                            << "";
    QTest::newRow("steam") << "actLaunchLegacyViaSteam"
                           << "steam://rungameid/398170";
    // Spaces and extra text in the link are passed to the shell exactly as set, neither trimmed
    // nor rebuilt.
    QTest::newRow("steam, other text unchanged") << "actLaunchLegacyViaSteam"
                                                 << " steam://run/398170//-x y ";
  }
  void exportFileIsRewrittenBeforeTheGameStarts() {
    QFETCH(QString, action);
    QFETCH(QString, steamLink);
    Fixture f;
    // Longer and different old content shows that the file is replaced whole, not partly
    // overwritten.
    QVERIFY(writeAll(f.platform.exportFile, "250\r\n\r\nold"));
    const QString exe = f.game("EvochronLegacySE");
    f.form->core().fOptions.Games.Legacy = exe.toStdString();
    if (!steamLink.isEmpty()) f.form->core().fOptions.Games.LegacySteam = steamLink.toStdString();
    // The profile setting as the file may hold it, without its trailing separator.
    f.form->core().fOptions.LegacyProfile = f.path("profile").toStdString();
    // Starting from the program folder tells apart a launch that changes the folder from one that
    // does not.
    QVERIFY(QDir::setCurrent(f.path("program")));
    f.trigger(action);
    QCOMPARE(f.platform.shellOpens, QStringList{steamLink.isEmpty() ? exe : steamLink});
    // The file already holds "1000\r\n" at the moment of the open, so the write finishes before
    // the game starts.
    QCOMPARE(f.platform.exportAtOpen, QList<QByteArray>{"1000\r\n"});
    QCOMPARE(readAll(f.platform.exportFile), QByteArray("1000\r\n"));
    // Steam starts the game from its own folder; only a direct start changes ours.
    QCOMPARE(f.platform.folderAtOpen.first(),
             steamLink.isEmpty() ? f.canonicalFolderOf(exe) : QDir(f.path("program")).canonicalPath());
    // Only the settings file is left in the profile folder, hidden files included: no temporary or
    // backup file remains after the write.
    QCOMPARE(QDir(f.path("profile")).entryList(QDir::Files | QDir::Hidden), QStringList{"savedatasettings.txt"});
  }

  void emptySteamLinkDisablesTheSteamEntry() {
    Fixture f;
    f.form->core().fOptions.Games.LegacySteam.clear();
    f.trigger(QStringLiteral("actLaunchLegacyViaSteam"));
    QVERIFY(!f.form->action(QStringLiteral("actLaunchLegacyViaSteam"))->isEnabled());
    QVERIFY(f.platform.shellOpens.isEmpty());
    QVERIFY(!QFile::exists(f.platform.exportFile));
  }

  void unwritableExportFileStopsTheLaunch_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("folderInTheWay");  // else the profile folder is missing
    QTest::newRow("direct, no profile folder") << "actLaunchEvochronLegacySE" << false;
    QTest::newRow("steam, no profile folder") << "actLaunchLegacyViaSteam" << false;
    // A folder at the export file's path makes the write fail even though the profile folder
    // exists.
    QTest::newRow("direct, a folder of that name") << "actLaunchEvochronLegacySE" << true;
  }
  void unwritableExportFileStopsTheLaunch() {
    QFETCH(QString, action);
    QFETCH(bool, folderInTheWay);
    Fixture f;
    f.form->core().fOptions.Games.Legacy = f.game("EvochronLegacySE").toStdString();
    if (folderInTheWay)
      QVERIFY(QDir().mkpath(f.platform.exportFile));
    else
      f.form->core().fOptions.LegacyProfile = f.path("no such profile/").toStdString();
    // The handler is called directly so that the FileError reaches this test instead of going
    // through the action's trigger.
    auto handler = action == QLatin1String("actLaunchLegacyViaSteam") ? &TfrmMain::actLaunchLegacyViaSteamExecute
                                                                      : &TfrmMain::actLaunchEvochronLegacySEExecute;
    // The error goes on to the program's error handler; the game is not started.
    QVERIFY_THROWS_EXCEPTION(FileError, (f.form.get()->*handler)());
    QVERIFY(f.platform.shellOpens.isEmpty());
    // The failed write must not create the missing profile folder either.
    QVERIFY(!QFile::exists(f.path("no such profile")));
  }

  // An empty profile setting means no export file is written, yet both launch paths still open
  // their targets.
  void emptyProfileSettingWritesNothingAndStillStarts() {
    Fixture f;
    f.form->core().fOptions.LegacyProfile.clear();
    const QString exe = f.game("EvochronLegacySE");
    f.form->core().fOptions.Games.Legacy = exe.toStdString();
    QVERIFY(QDir::setCurrent(f.path("program")));
    f.trigger(QStringLiteral("actLaunchLegacyViaSteam"));
    f.trigger(QStringLiteral("actLaunchEvochronLegacySE"));
    // Both targets are opened, in trigger order.
    QCOMPARE(f.platform.shellOpens, (QStringList{"steam://rungameid/398170", exe}));
    // The bare file name would have landed in whichever folder was current.
    QVERIFY(!QFile::exists(f.path("program/savedatasettings.txt")));
    QVERIFY(!QFile::exists(f.path("Games Folder/EvochronLegacySE Game/savedatasettings.txt")));
  }

  // WriteExportSettings accepts the profile folder with or without a trailing separator and
  // replaces whatever file is there.
  void writeExportSettingsReplacesWhatIsThere() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("savedatasettings.txt"));
    QVERIFY(WriteExportSettings(dir.path().toStdString()));
    QCOMPARE(readAll(file), QByteArray("1000\r\n"));
    QVERIFY(writeAll(file, "5000\r\n"));
    QVERIFY(WriteExportSettings((dir.path() + "/").toStdString()));
    QCOMPARE(readAll(file), QByteArray("1000\r\n"));
    // An empty folder makes the call return false.
    QVERIFY(!WriteExportSettings(""));
    // After two writes there is still one file, with no temporary or backup file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"savedatasettings.txt"});
  }

  void starWraith2_data() {
    QTest::addColumn<bool>("gameThere");
    QTest::addColumn<bool>("ownCopy");   // the program keeps its d3drm.dll
    QTest::addColumn<bool>("gameCopy");  // the game has one already
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("started");
    // The rows set whether the game file exists, whether the program folder holds d3drm.dll and
    // whether the game folder already has one, then give the expected warning and start.
    QTest::newRow("library copied") << true << true << false << false << true;
    QTest::newRow("library already there") << true << true << true << false << true;
    QTest::newRow("library there, none of ours") << true << false << true << false << true;
    // With nothing to copy and no library in the game folder a warning is shown, and the game is
    // still started after it.
    QTest::newRow("cannot copy: warning, then start") << true << false << false << true << true;
    // A game file that vanishes after the refresh has enabled the action leaves the launch doing
    // nothing: no copy, no warning, no start.
    QTest::newRow("game missing: nothing at all") << false << true << false << false << false;
  }
  void starWraith2() {
    QFETCH(bool, gameThere);
    QFETCH(bool, ownCopy);
    QFETCH(bool, gameCopy);
    QFETCH(bool, warned);
    QFETCH(bool, started);
    Fixture f;
    const QString exe = f.game("StarWraith2");
    // Our library is taken from the program's folder, beside platform.program.
    const QString ours = f.path("program/d3drm.dll");
    const QString theirs = f.canonicalFolderOf(exe) + "/d3drm.dll";
    if (ownCopy) {
      QVERIFY(writeAll(ours, "our retained mode"));
      QFile dll(ours);
      QVERIFY(dll.open(QIODevice::ReadWrite));
      QVERIFY(
          dll.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC), QFileDevice::FileModificationTime));
    }
    if (gameCopy) QVERIFY(writeAll(theirs, "the game's own"));
    f.form->core().fOptions.Games.StarWraith2 = exe.toStdString();
    f.form->tmrUpdateTimer();  // enabled while the file is there
    // Removed after the refresh, so the action is enabled but the file is gone when it is
    // triggered.
    if (!gameThere) QVERIFY(QFile::remove(exe));
    // Triggered without another refresh, which would disable the action again.
    f.form->action(QStringLiteral("actLaunchStarWraith2"))->trigger();

    QCOMPARE(f.platform.shellOpens, started ? QStringList{exe} : QStringList{});
    if (warned) {
      QCOMPARE(f.platform.warnings.size(), 1);
      QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Starwraith 2 Launch Error!"));
      QCOMPARE(
          f.platform.warnings[0].message,
          QStringLiteral("A required DLL file (D3DRM.DLL) is missing and we can't copy it to the game directory!"));
      // The events list shows that the warning came before the open.
      QCOMPARE(f.platform.events, (QStringList{"warning:Starwraith 2 Launch Error!", "open:" + exe}));
    } else {
      QVERIFY(f.platform.warnings.isEmpty());
    }
    if (!gameThere) {
      QVERIFY(!QFile::exists(theirs));
    } else if (gameCopy) {
      // A library already in the game folder is never overwritten by ours.
      QCOMPARE(readAll(theirs), QByteArray("the game's own"));
    } else if (ownCopy) {
      QCOMPARE(readAll(theirs), QByteArray("our retained mode"));
      // The copy carries our file's content and its modification time.
      QCOMPARE(QFileInfo(theirs).lastModified().toUTC(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC));
    }
  }

  void executableFolder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    // The folder keeps its trailing separator; a bare name gives an empty folder and a file at the
    // root gives "/".
    QTest::newRow("absolute") << "/games/Rift Space/rs.exe"
                              << "/games/Rift Space/";
    QTest::newRow("bare name") << "rs.exe"
                               << "";
    QTest::newRow("root") << "/rs"
                          << "/";
    QTest::newRow("empty") << ""
                           << "";
  }
  void executableFolder() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(QString::fromStdString(ExecutableFolder(path.toStdString())), folder);
  }

  void launchMenuStartsEachGameOnce() {
    Fixture f;
    for (const GameEntry& g : GameTable())
      if (g.kind != LaunchKind::LegacySteam)
        f.form->core().fOptions.Games.*g.setting = f.game(QString::fromStdString(g.action)).toStdString();
    // A library in the program folder keeps the d3drm.dll launch free of warnings, so the warnings
    // check below holds.
    QVERIFY(writeAll(f.path("program/d3drm.dll"), "dll"));
    f.form->tmrUpdateTimer();
    TfrmOrbitra* window = f.form->frmOrbitra();
    auto* popLaunch = window->findChild<QMenu*>(QStringLiteral("popLaunch"));
    QVERIFY(popLaunch);
    QStringList entries;
    // Separators show as "-", so the expected list pins both the order and the grouping.
    for (QAction* a : popLaunch->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entries,
             (QStringList{"Evochron Legacy SE", "Evochron Legacy SE Via Steam", "-", "Evochron Alliance",
                          "Evochron Renegades", "Evochron Legends", "Evochron Mercenary", "-", "Arvoch Conflict",
                          "Arvoch Alliance SE", "-", "RiftSpace", "-", "Star Wraith 2", "Star Wraith 3"}));
    for (QAction* a : popLaunch->actions()) {
      if (a->isSeparator()) continue;
      // Cleared for each entry so that every trigger is checked to open exactly one target.
      f.platform.shellOpens.clear();
      a->trigger();
      const GameEntry& g = GameByAction(a->objectName().toStdString());
      QCOMPARE(a->text(), QString::fromStdString(g.caption));
      QCOMPARE(f.platform.shellOpens, QStringList{QString::fromStdString(f.form->core().fOptions.Games.*g.setting)});
    }
    QVERIFY(f.platform.warnings.isEmpty());

    // The side bar's "Legacy SE" button opens the menu.
    auto* button = window->findChild<QToolButton*>(QStringLiteral("btnClose1"));
    // The leading spaces and the & mnemonic are part of the button text.
    QCOMPARE(button->text(), QStringLiteral("    &Legacy SE"));
    QCOMPARE(button->toolTip(), QStringLiteral("Launch Game"));
    window->show();
    button->click();
    // QTRY_VERIFY polls because the menu appears through the event loop after the click.
    QTRY_VERIFY(popLaunch->isVisible());
    popLaunch->hide();
  }

  // A small program standing in for the game, started through this system's own shell.
  void realLaunchStartsTheGameInItsFolder() {
    Fixture f;
    // With a real platform set, shellOpen records the target and also passes it to the system
    // shell.
    f.platform.real = createSystemPlatform();
    const QString folder = f.path("Games Folder/Evochron Legacy SE");
    // A shell script with no extension stands in for the game, run through the system shell.
    const QString game = folder + "/EvochronLegacySE";
    // It proves where it was started and what the export settings file held at that moment.
    QVERIFY(writeAll(game, "#!/bin/sh\ncat \"" + f.platform.exportFile.toUtf8() +
                               "\" > started.tmp\n"
                               "mv started.tmp started.txt\n"));
    // The owner needs execute permission for the system shell to run the script.
    QVERIFY(QFile::setPermissions(game, QFile::permissions(game) | QFile::ExeOwner));
    f.form->core().fOptions.Games.Legacy = game.toStdString();
    f.trigger(QStringLiteral("actLaunchEvochronLegacySE"));
    // The script writes a temporary name and then renames it, so started.txt appears only once
    // complete; the wait gives up after ten seconds.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(folder + "/started.txt"); }, 10000));
    // The script's relative file names land in the game folder only if the launch made it the
    // current folder, and its content shows the export file was written first.
    QCOMPARE(readAll(folder + "/started.txt"), QByteArray("1000\r\n"));
  }
};

int main(int argc, char** argv) {
  // The form and window tests run under an OrbitraApplication created before the test object,
  // unlike the appless string tests.
  orbitra::OrbitraApplication app(argc, argv);
  TestLauncher t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_launcher.moc"
