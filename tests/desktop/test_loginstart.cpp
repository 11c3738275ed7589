// Starting Orbitra when the player logs in: the entry's text, read back by the desktop's own tools
// (desktop-file-validate, GLib's launcher), the autostart folder as the system has it, and the
// settings dialog's "Desktop" page driven through the tray form.

#include "FakePlatform.h"
#include "TestData.h"
#include "WhenModal.h"
#include "desktop/DesktopPage.h"
#include "desktop/LoginEntry.h"
#include "desktop/LoginStart.h"
#include "shell/uDLGOptions.h"
#include "shell/uMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::readAll;
using orbitra::test::whenModal;
using orbitra::test::writeAll;

namespace {

// The fake desktop (recorded warnings, a set program file) with the real login start of this system.
class LoginPlatform : public FakePlatform {
 public:
  // Reads the real autostart state rather than a recorded flag, so every answer follows the entry
  // file under the temporary XDG_CONFIG_HOME that init sets.
  bool startsAtLogin() override { return SystemStartsAtLogin(); }
  // Writes or removes the real entry; as aFolderInTheWay shows, a failure comes back as
  // std::runtime_error rather than as a warning.
  void setStartsAtLogin(bool start, const QStringList& command) override { SetSystemStartsAtLogin(start, command); }
};

// Converts element by element with toStdString (UTF-8) and keeps the order, for the std::string
// functions DesktopEntryExec and WindowsCommandLine.
StringList toStd(const QStringList& list) {
  StringList out;
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// Runs program with arguments; its exit code, and its output when output is given.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess p;
  // Merged channels put the tool's standard error into output as well, so a validator that only
  // complains on stderr still fails the empty-output check.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  // A process still running after 30 s counts as failed, with -1 and no output read.
  if (!p.waitForFinished(30000)) return -1;
  if (output) *output = p.readAll();
  // A crash also gives -1, so a crashed tool whose exit code happens to be 0 is not taken as
  // success.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

class TestLoginStart : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> temp;
  // ORBITRA_APP_ID is pasted into the literal, so it must expand to a string literal; the path
  // matches the XDG_CONFIG_HOME set in init plus the autostart folder.
  QString entry() const { return temp->filePath(QStringLiteral("config/autostart/" ORBITRA_APP_ID ".desktop")); }

 private Q_SLOTS:
  void init() {
    // init runs before every test function, so each one gets an empty folder and the previous
    // folder is deleted as the unique_ptr lets it go.
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    // Points the autostart folder into the temporary folder, so no test reads or writes the user's
    // own login entries.
    qputenv("XDG_CONFIG_HOME", temp->filePath(QStringLiteral("config")).toUtf8());
  }

  // --- the entry's text ----------------------------------------------------------------------------

  void execQuoting_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringList{"/usr/lib/orbitra/orbitra"} << "/usr/lib/orbitra/orbitra";
    QTest::newRow("letters beyond ASCII") << QStringList{"/home/zo\u00eb/orbitra"} << "/home/zo\u00eb/orbitra";
    // Only the argument with a blank is quoted; the others stay bare.
    QTest::newRow("blank") << QStringList{"/opt/my games/orbitra", "--data-dir", "/data"}
                           << "\"/opt/my games/orbitra\" --data-dir /data";
    // Each of quote, backtick and dollar takes one backslash inside quotes, then the string-value
    // escape doubles every backslash, leaving two before each.
    QTest::newRow("quote, backtick, dollar") << QStringList{"/a\"b`c$d/orbitra"} << "\"/a\\\\\"b\\\\`c\\\\$d/orbitra\"";
    // One backslash becomes two by quoting and four by the value escape: /a\b becomes "/a\\\\b".
    QTest::newRow("backslash: quoted, then escaped as a value")
        << QStringList{"/a\\b/orbitra"} << "\"/a\\\\\\\\b/orbitra\"";
    // A percent would start a field code, so it is doubled; it needs no quotes.
    QTest::newRow("percent is no field code")
        << QStringList{"/x/50%/orbitra", "--data-dir", "/y/100%"} << "/x/50%%/orbitra --data-dir /y/100%%";
    // These characters only force quotes; none is escaped.
    QTest::newRow("single quote, hash, tilde") << QStringList{"/it's/#1/~me"} << "\"/it's/#1/~me\"";
    QTest::newRow("empty argument") << QStringList{"/o", ""} << "/o \"\"";
    // Line feed and tab are kept as the value escapes \n and \t inside quotes, unlike the other
    // control characters.
    QTest::newRow("line feed and tab") << QStringList{"/a\nb\tc"} << "\"/a\\nb\\tc\"";
  }

  void execQuoting() {
    QFETCH(QStringList, command);
    QTEST(QString::fromStdString(DesktopEntryExec(toStd(command))), "exec");
  }

  void controlCharactersAreRefused() {
    // The literal is split because \x01b would be read as one hex escape, b being a hex digit.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DesktopEntryExecArgument(std::string("/a\x01"
                                                                                         "b")));
    // DEL is refused like the other control characters.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DesktopEntryExecArgument(std::string("/a\x7f")));
  }

  void windowsCommandLine_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << QStringList{"C:\\Orbitra\\orbitra.exe"} << "C:\\Orbitra\\orbitra.exe";
    QTest::newRow("blanks") << QStringList{"C:\\Program Files\\Orbitra\\orbitra.exe", "--data-dir", "D:\\My Data"}
                            << "\"C:\\Program Files\\Orbitra\\orbitra.exe\" --data-dir \"D:\\My Data\"";
    // The trailing backslash is doubled so it does not escape the closing quote that follows it.
    QTest::newRow("trailing backslash before the closing quote")
        << QStringList{"o.exe", "D:\\My Data\\"} << "o.exe \"D:\\My Data\\\\\"";
    // The backslash before a quote is doubled and one more escapes the quote itself: a\"b becomes
    // "a\\\"b".
    QTest::newRow("quote and the backslashes before it") << QStringList{"o.exe", "a\\\"b"} << "o.exe \"a\\\\\\\"b\"";
    // Backslashes not followed by a quote pass through unchanged, even inside quotes.
    QTest::newRow("backslashes elsewhere stand") << QStringList{"o.exe", "a\\\\b c"} << "o.exe \"a\\\\b c\"";
    QTest::newRow("empty") << QStringList{"o.exe", ""} << "o.exe \"\"";
  }

  void windowsCommandLine() {
    QFETCH(QStringList, command);
    QTEST(QString::fromStdString(WindowsCommandLine(toStd(command))), "line");
  }

  void entryStarts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("starts");
    // The entry this program writes must itself read as starting.
    QTest::newRow("ours") << QByteArray(AutostartEntry({"/o"}, "icon").c_str()) << true;
    QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nExec=/o\nHidden=true\n") << false;
    // CRLF line ends and blanks around the equals sign still count.
    QTest::newRow("turned off by the session settings")
        << QByteArray("[Desktop Entry]\r\nExec=/o\r\nX-GNOME-Autostart-enabled = false\r\n") << false;
    // Hidden only counts in the [Desktop Entry] group.
    QTest::newRow("hidden in another group only")
        << QByteArray("[Desktop Entry]\nExec=/o\n[Desktop Action x]\nHidden=true\n") << true;
    // Explicit false and true values count as on.
    QTest::newRow("turned on again") << QByteArray("[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=true\n")
                                     << true;
  }

  void entryStarts() {
    QFETCH(QByteArray, text);
    QTEST(AutostartEntryStarts(text.toStdString()), "starts");
  }

  // What the desktop itself makes of the written entry: it validates, and GLib's launcher (the one
  // GNOME's session starts autostart entries with) runs the program with exactly its arguments.
  void desktopRunsTheEntry_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("dataDir");
    QTest::newRow("plain") << "bin"
                           << "/home/pilot/orbitra-data";
    QTest::newRow("blanks and quotes") << "my \"games\" $HOME `x`"
                                       << "/data with 'quotes' & \"more\"";
    // The data folder ends in a backslash, testing the last-character case of both escapes.
    QTest::newRow("backslashes and percent") << "back\\slash"
                                             << "/50% \\ done\\";
    QTest::newRow("beyond ASCII, hash and tilde") << "zo\u00eb #1 ~"
                                                  << "/donn\u00e9es/~pilot #2";
  }

  void desktopRunsTheEntry() {
    QFETCH(QString, programFolder);
    QFETCH(QString, dataDir);
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // Missing tools fail the test rather than skipping it.
    QVERIFY2(!validate.isEmpty() && !gio.isEmpty(), "desktop-file-validate and gio (scripts/setup-deps)");

    // The program: a script that writes down the arguments it was given.
    const QString folder = temp->filePath(programFolder);
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/orbitra");
    const QString seen = temp->filePath(QStringLiteral("seen"));
    // The script writes each argument followed by a line of two dashes to $SEEN.part and then
    // renames it, so $SEEN only ever appears complete.
    writeAll(program,
             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done >\"$SEEN.part\"\nmv \"$SEEN.part\" "
             "\"$SEEN\"\n");
    // Owner-only permissions; the test needs the script runnable, nothing more.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    LoginPlatform platform;
    // The program path goes in the entry's Exec, and the two trailing arguments are what the
    // script must see.
    platform.setStartsAtLogin(true, {program, QStringLiteral("--data-dir"), dataDir});
    QVERIFY(QFile::exists(entry()));
    QVERIFY(platform.startsAtLogin());

    QByteArray said;
    QCOMPARE(run(validate, {entry()}, &said), 0);
    // Any message at all, warnings and hints included, fails.
    QCOMPARE(said, QByteArray());

    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // SEEN reaches the script through the environment gio launch passes on.
    env.insert(QStringLiteral("SEEN"), seen);
    launch.setProcessEnvironment(env);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(gio, {QStringLiteral("launch"), entry()});
    QVERIFY(launch.waitForFinished(30000));
    // On failure gio's own message becomes the test output.
    QVERIFY2(launch.exitCode() == 0, launch.readAll().constData());
    // gio may return before the script finishes, so this waits for the renamed file.
    QTRY_VERIFY(QFile::exists(seen));
    // Exactly two arguments must arrive, unsplit: each one followed by its dash line, with nothing
    // before or after.
    QCOMPARE(QString::fromUtf8(readAll(seen)), QStringLiteral("--data-dir\n--\n") + dataDir + QStringLiteral("\n--\n"));
  }

  // --- the system's state --------------------------------------------------------------------------

  void autostartFolder_data() {
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("folder");  // under the temporary folder
    // ABS is replaced with the temporary folder's path below, making the variable absolute.
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("ABS/conf") << "conf/autostart/";
    // A relative XDG_CONFIG_HOME is ignored under the XDG base directory rules, so HOME/.config is
    // used instead.
    QTest::newRow("relative XDG_CONFIG_HOME is ignored") << QByteArray("conf") << "home/.config/autostart/";
    QTest::newRow("unset") << QByteArray() << "home/.config/autostart/";
  }

  void autostartFolder() {
    QFETCH(QByteArray, configHome);
    QFETCH(QString, folder);
    const QByteArray home = qgetenv("HOME");
    // HOME is set only around the call and restored before QCOMPARE, because a failed comparison
    // returns from the function early.
    qputenv("HOME", temp->filePath(QStringLiteral("home")).toUtf8());
    if (configHome.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", configHome.replace("ABS", temp->path().toUtf8()));
    const QString file = AutostartFile();
    qputenv("HOME", home);
    QCOMPARE(file, temp->filePath(folder) + QStringLiteral(ORBITRA_APP_ID ".desktop"));
  }

  void theEntryIsTheSetting() {
    LoginPlatform platform;
    QVERIFY(!platform.startsAtLogin());
    // Turning off with no entry present must neither throw nor create a file.
    platform.setStartsAtLogin(false, {});  // nothing there: nothing to do
    platform.setStartsAtLogin(true, {QStringLiteral("/usr/lib/orbitra/orbitra")});
    QVERIFY(platform.startsAtLogin());
    QVERIFY(readAll(entry()).contains("\nExec=/usr/lib/orbitra/orbitra\n"));
    QVERIFY(readAll(entry()).contains("\nIcon=" ORBITRA_APP_ID "\n"));
    QDir folder(QFileInfo(entry()).path());
    // The folder must hold only the entry, with no temporary file left beside it.
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral(ORBITRA_APP_ID ".desktop")});  // no temporary file left

    // Removed by hand, or turned off by the desktop's settings: off.
    QVERIFY(QFile::remove(entry()));
    QVERIFY(!platform.startsAtLogin());
    // A hand-written entry with Hidden=true reads as off even though the file exists.
    writeAll(entry(), "[Desktop Entry]\nType=Application\nName=Orbitra\nExec=/o\nHidden=true\n");
    QVERIFY(!platform.startsAtLogin());

    // Turning off removes even a hand-written entry.
    platform.setStartsAtLogin(false, {});
    QVERIFY(!QFile::exists(entry()));
  }

  void aFolderInTheWay() {
    // Root passes permission bits, so a folder where the entry belongs stands for an unwritable one.
    QVERIFY(QDir().mkpath(entry()));
    LoginPlatform platform;
    QVERIFY(!platform.startsAtLogin());
    // Both directions fail while a folder occupies the entry's path.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, platform.setStartsAtLogin(true, {QStringLiteral("/o")}));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, platform.setStartsAtLogin(false, {}));
    // A failure leaves the folder where it was.
    QVERIFY(QFileInfo(entry()).isDir());
  }

  void loginCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("command");
    const QString cwd = QDir::currentPath();
    // The running program's path replaces the first argument.
    QTest::newRow("no data folder") << QStringList{"orbitra"} << QStringList{"/p/orbitra"};
    QTest::newRow("data folder") << QStringList{"orbitra", "--data-dir", "/d a"}
                                 << QStringList{"/p/orbitra", "--data-dir", "/d a"};
    // The = form is rewritten as two separate arguments.
    QTest::newRow("with =") << QStringList{"orbitra", "--data-dir=/d"} << QStringList{"/p/orbitra", "--data-dir", "/d"};
    QTest::newRow("relative, as at start-up")
        << QStringList{"orbitra", "--data-dir", "d/../e"} << QStringList{"/p/orbitra", "--data-dir", cwd + "/e"};
    QTest::newRow("the last counts") << QStringList{"orbitra", "--data-dir", "/a", "--data-dir=/b"}
                                     << QStringList{"/p/orbitra", "--data-dir", "/b"};
    QTest::newRow("other options are not kept")
        << QStringList{"orbitra", "-platform", "offscreen", "--", "--data-dir=/x"} << QStringList{"/p/orbitra"};
  }

  void loginCommand() {
    QFETCH(QStringList, arguments);
    QTEST(LoginCommand(QStringLiteral("/p/orbitra"), arguments), "command");
  }

  // --- the settings page ---------------------------------------------------------------------------

  void desktopPage_data() {
    QTest::addColumn<QByteArray>("before");  // the entry before the dialog opens; empty: none
    QTest::addColumn<bool>("shown");         // the box as the dialog opens
    QTest::addColumn<bool>("tick");          // the box as OK is pressed
    QTest::addColumn<bool>("after");         // the system starts Orbitra afterwards
    QTest::addColumn<bool>("untouched");     // the entry is byte for byte what it was
    const QByteArray handMade = "[Desktop Entry]\nType=Application\nName=Orbitra\nExec=/o --my-own-option\n";
    const QByteArray hidden = "[Desktop Entry]\nType=Application\nName=Orbitra\nExec=/o\nHidden=true\n";
    QTest::newRow("off by default") << QByteArray() << false << false << false << true;
    QTest::newRow("turned on") << QByteArray() << false << true << true << false;
    QTest::newRow("turned off") << handMade << true << false << false << false;
    // An entry that already starts the program is left byte for byte, even with its own options.
    QTest::newRow("the player's own entry is kept") << handMade << true << true << true << true;
    QTest::newRow("a hidden entry reads as off") << hidden << false << false << false << true;
    // A hidden entry is rewritten when the box is ticked.
    QTest::newRow("and is replaced when turned on") << hidden << false << true << true << false;
  }

  void desktopPage() {
    QFETCH(QByteArray, before);
    QFETCH(bool, shown);
    QFETCH(bool, tick);
    QFETCH(bool, after);
    QFETCH(bool, untouched);
    if (!before.isEmpty()) writeAll(entry(), before);
    LoginPlatform platform;
    platform.program = temp->filePath(QStringLiteral("my games/orbitra"));
    TfrmMain form(platform, temp->filePath(QStringLiteral("data")));
    form.FormCreate();

    bool seen = false;
    // The box starts as the opposite of the expected value, so the comparison fails if the handler
    // never runs.
    bool box = !shown;
    whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      seen = true;
      auto* check = d->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"));
      box = check->isChecked();
      QCOMPARE(check->text(), QStringLiteral("Start Orbitra when I log in"));
      check->setChecked(tick);
      d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    form.actApplicationSettingsExecute();
    QVERIFY(seen);
    QCOMPARE(box, shown);
    QCOMPARE(platform.startsAtLogin(), after);
    // Only a pre-existing entry can be untouched; with none before, the file must be absent or
    // new.
    QCOMPARE(QFile::exists(entry()) && readAll(entry()) == before, untouched && !before.isEmpty());
    // The program folder contains a blank, so a rewritten Exec line must quote the path.
    if (after && !untouched) QVERIFY(readAll(entry()).contains("\nExec=\"" + platform.program.toUtf8() + "\"\n"));
    QVERIFY(platform.warnings.isEmpty());
    // Orbitra.cfg holds no copy of it.
    QVERIFY(!readAll(temp->filePath(QStringLiteral("data/Orbitra.cfg"))).contains("Login"));
  }

  void cancelChangesNothing() {
    LoginPlatform platform;
    TfrmMain form(platform, temp->filePath(QStringLiteral("data")));
    form.FormCreate();
    whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      // Ticking the box and then cancelling must leave no entry behind.
      d->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"))->setChecked(true);
      d->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    form.actApplicationSettingsExecute();
    QVERIFY(!QFile::exists(entry()));
  }

  void aFailureIsShown() {
    QVERIFY(QDir().mkpath(entry()));
    LoginPlatform platform;
    platform.program = QStringLiteral("/o");
    TfrmMain form(platform, temp->filePath(QStringLiteral("data")));
    form.FormCreate();
    // Warnings raised while the form was created are cleared, so only the failed setting is
    // counted.
    platform.warnings.clear();
    whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      d->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"))->setChecked(true);
      d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    form.actApplicationSettingsExecute();
    QCOMPARE(platform.warnings.size(), 1);
    QCOMPARE(platform.warnings.first().caption, QStringLiteral("Configuration"));
    // The message prefix is checked with its \n\r order exactly as shown.
    QVERIFY2(platform.warnings.first().message.startsWith(
                 QLatin1String("Orbitra could not be set to start when you log in!\n\r")),
             qPrintable(platform.warnings.first().message));
    // The failed attempt leaves the folder in the way.
    QVERIFY(QFileInfo(entry()).isDir());
  }
};

// QTEST_MAIN makes the application and runs every slot; the moc include is needed because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(TestLoginStart)
#include "test_loginstart.moc"
