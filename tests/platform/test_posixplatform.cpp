/*
 * Tests PosixPlatform through a subclass that records desktop opens, detached starts and the
 * "wine" lookup instead of acting on them. HTTP downloads are checked against a loopback server
 * with canned answers, and sound against a private PulseAudio server with a null sink that is
 * started once and killed in cleanupTestCase. The single-instance lock is tested with a second
 * copy of this same executable: main() turns into a lock-holding helper when
 * ORBITRA_TEST_HOLD_LOCK is set. The remaining tests cover folder mapping, names, version data and
 * locale formats.
 */
#include "platform/SettingsPaths.h"
#include "platform/posix/PosixPlatform.h"

#include "LoopbackServer.h"
#include "SilentDialogs.h"
#include "TestData.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace orbitra;
using orbitra::test::readAll;
using orbitra::test::writeAll;

namespace {

// PosixPlatform with the interaction methods stubbed and the desktop seams recorded.
class TestablePlatform : public test::SilentDialogs<PosixPlatform> {
public:
  QList<QUrl> opened;
  // One entry per detached start: the program first, then its arguments.
  QList<QStringList> started;  // program, then its arguments
  QString wine;                // what findProgram("wine") answers; empty: not installed
  bool realStart = false;

protected:
  bool openWithDesktop(const QUrl& url) override {
    opened << url;
    return true;
  }
  bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override {
    started << (QStringList{program} + arguments);
    // Only shellOpenStartsAnExecutable sets realStart to actually launch; otherwise a start is
    // just recorded and reported as successful.
    return realStart ? PosixPlatform::startDetached(program, arguments, folder) : true;
  }
  QString findProgram(const QString& name) override {
    // Only the "wine" lookup is faked; every other name goes to the real search.
    return name == QLatin1String("wine") ? wine : PosixPlatform::findProgram(name);
  }
};

// The answers the download tests need, by path.
class LoopbackServer : public test::LoopbackHttpServer {
public:
  // Every path asked for, in order; httpGetTimeLimit uses it to check a single request was made.
  QStringList requests;

private:
  // Builds raw HTTP/1.1 responses and closes each connection. With length false the Content-Length
  // header is left out, so the client cannot know the size in advance. "/silent" writes nothing
  // and keeps the connection open, and any path not listed, such as "/boom", gets a 500.
  void answer(QTcpSocket* s, const QString& path) override {
    requests << path;
    auto reply = [s](const QByteArray& status, const QByteArray& body, const QByteArray& headers = {},
                     bool length = true) {
      QByteArray r = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
      if (length) r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
      s->write(r + "\r\n" + body);
      s->disconnectFromHost();
    };
    if (path == "/ok")
      reply("200 OK", "[Header]\r\nVersion=1.2.3.4\r\n");
    else if (path == "/empty")
      reply("200 OK", "");
    else if (path == "/missing")
      reply("404 Not Found", "<html>not here</html>");
    else if (path == "/created")
      reply("201 Created", "x");
    else if (path == "/redirect")
      reply("302 Found", "", "Location: /ok\r\n");
    else if (path == "/loop")
      reply("302 Found", "", "Location: /loop\r\n");
    else if (path == "/big")
      reply("200 OK", QByteArray(100000, 'b'));
    else if (path == "/big-unannounced")
      reply("200 OK", QByteArray(100000, 'b'), {}, false);
    else if (path == "/silent")
      return;  // never answers
    else
      reply("500 Internal Server Error", "");
  }
};

// ORBITRA_SOUNDS_DIR is a string literal from the build, joined at compile time with the file
// name; n runs 1..7.
QString soundFile(int n) { return QStringLiteral(ORBITRA_SOUNDS_DIR "/alert%1.wav").arg(n); }

}  // namespace

class TestPosixPlatform : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  // Shared by most tests; tests that need their own settings make a local TestablePlatform
  // instead.
  TestablePlatform fPlatform;
  // Outlives single tests so the sound tests share one server; cleanupTestCase kills it.
  std::unique_ptr<QProcess> fSoundServer;

  // A PulseAudio server of our own with a null sink, started on first use and used by the
  // following sound tests through PULSE_SERVER.
  void startNullSink() {
    // The server's runtime folder and socket live in the test's temporary folder.
    const QString runtime = fDir.filePath("pulse");
    const QString socket = runtime + "/native";
    // Started only on first use; later calls just check it still runs and set PULSE_SERVER again,
    // because soundWithoutServerReturnsAtOnce unsets it.
    if (!fSoundServer) {
      QVERIFY(QDir().mkpath(runtime));
      fSoundServer = std::make_unique<QProcess>();
      QProcess& server = *fSoundServer;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // HOME and both XDG folders point at the private folder, so the server uses none of the
      // user's own state.
      env.insert("HOME", runtime);
      env.insert("XDG_RUNTIME_DIR", runtime);
      env.insert("XDG_CONFIG_HOME", runtime);
      server.setProcessEnvironment(env);
      server.setProcessChannelMode(QProcess::MergedChannels);
      // Loads just a null sink and the native protocol on the private socket with anonymous
      // access, stays in the foreground and never exits when idle.
      server.start("pulseaudio",
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes", "-L",
                    "module-null-sink", "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
      QVERIFY2(server.waitForStarted(10000), "pulseaudio cannot start (scripts/setup-deps installs it)");
      // Waits up to 15 s for the socket to appear, or stops early if the server exits; the
      // server's merged output becomes the failure message.
      const bool ready =
          QTest::qWaitFor([&] { return QFileInfo::exists(socket) || server.state() == QProcess::NotRunning; }, 15000);
      QVERIFY2(ready && server.state() == QProcess::Running, server.readAll().constData());
      qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
      // The socket is there before the server serves it: wait for a client to get an answer.
      if (!QStandardPaths::findExecutable("pactl").isEmpty())
        QVERIFY(QTest::qWaitFor(
            [] {
              QProcess pactl;
              pactl.setStandardOutputFile(QProcess::nullDevice());
              pactl.setStandardErrorFile(QProcess::nullDevice());
              pactl.start("pactl", {"info"});
              // "pactl info" succeeding means the server answers; without pactl the wait is
              // skipped.
              return pactl.waitForFinished(5000) && pactl.exitCode() == 0;
            },
            15000));
    }
    QVERIFY2(fSoundServer->state() == QProcess::Running, fSoundServer->readAll().constData());
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
  }

  // What the settings dialog's play button learns from playing path: error is part of the reason,
  // or empty when the sound plays (or there is nothing to play).
  void checkSoundError(const QString& path, const QString& error) {
    // With an empty expected error the call must not throw. Otherwise the message must start with
    // the path and contain the reason, compared without case.
    try {
      fPlatform.playSoundFileChecked(path);
      QVERIFY2(error.isEmpty(), "no error reported");
    } catch (const SoundError& e) {
      const QString what = QString::fromLocal8Bit(e.what());
      QVERIFY2(!error.isEmpty() && what.contains(error, Qt::CaseInsensitive) && what.startsWith(path),
               qPrintable(what));
    }
  }

private Q_SLOTS:
  // --- HTTP ----------------------------------------------------------------------------------------

  void httpGet_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QByteArray>("body");  // expected content when it succeeds
    QTest::addColumn<QString>("error");    // part of the expected message when it fails
    QTest::newRow("200") << "/ok" << qint64(65536) << QByteArray("[Header]\r\nVersion=1.2.3.4\r\n") << "";
    QTest::newRow("200, empty") << "/empty" << qint64(65536) << QByteArray("") << "";
    QTest::newRow("redirect followed") << "/redirect" << qint64(65536) << QByteArray("[Header]\r\nVersion=1.2.3.4\r\n")
                                       << "";
    QTest::newRow("404") << "/missing" << qint64(65536) << QByteArray() << "404";
    QTest::newRow("201 is not 200") << "/created" << qint64(65536) << QByteArray() << "201";
    QTest::newRow("500") << "/boom" << qint64(65536) << QByteArray() << "500";
    QTest::newRow("endless redirects") << "/loop" << qint64(65536) << QByteArray() << "redirect";
    // The message names the cap in bytes.
    QTest::newRow("announced too large") << "/big" << qint64(65536) << QByteArray() << "larger than 65536";
    // Without Content-Length the excess can only be found while receiving.
    QTest::newRow("unannounced too large") << "/big-unannounced" << qint64(65536) << QByteArray() << "larger than";
    // A body exactly as large as the cap is accepted, so the cap is inclusive.
    QTest::newRow("large within the cap") << "/big" << qint64(100000) << QByteArray(100000, 'b') << "";
  }
  void httpGet() {
    QFETCH(QString, path);
    QFETCH(qint64, maxBytes);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    LoopbackServer server;
    // The target starts with old content, which proves it is overwritten on success and deleted on
    // failure.
    const QString target = fDir.filePath("http/download.tesmorUDF");
    QVERIFY(writeAll(target, "an old download"));
    try {
      fPlatform.httpGet(server.url(path), target, maxBytes, 10000);
      QVERIFY2(error.isEmpty(), "no error raised");
      QCOMPARE(readAll(target), body);
    } catch (const DownloadError& e) {
      QVERIFY2(!error.isEmpty() && QString::fromUtf8(e.what()).contains(error, Qt::CaseInsensitive), e.what());
      QVERIFY(!QFileInfo::exists(target));  // deleted first, and nothing partial left
    }
    // Hidden files are listed too, so a dot-named temporary counts; at most the target itself may
    // remain.
    QStringList left = QDir(fDir.filePath("http")).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(", ")));  // no temporary file left behind
  }

  void httpGetTimeLimit() {
    LoopbackServer server;
    const QString target = fDir.filePath("http/silent.txt");
    QElapsedTimer timer;
    timer.start();
    // The 300 ms limit must end the wait on a server that never answers; 10 s only bounds a hang.
    QVERIFY_THROWS_EXCEPTION(DownloadError, fPlatform.httpGet(server.url("/silent"), target, 65536, 300));
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(!QFileInfo::exists(target));
    // A single request: a timeout is not retried.
    QCOMPARE(server.requests, QStringList{"/silent"});
  }

  void httpGetRefusesOtherSchemes_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/hostname";
    QTest::newRow("ftp") << "ftp://127.0.0.1/x";
    QTest::newRow("no scheme") << "/etc/hostname";
  }
  void httpGetRefusesOtherSchemes() {
    QFETCH(QString, url);
    const QString target = fDir.filePath("http/other.txt");
    // Refused with the default size and time limits, without touching the target.
    QVERIFY_THROWS_EXCEPTION(DownloadError, fPlatform.httpGet(url, target));
    QVERIFY(!QFileInfo::exists(target));
  }

  // --- sound ---------------------------------------------------------------------------------------

  void generatedSoundsAreWaves() {
    // Each of the seven generated alerts must carry "RIFF" at byte 0 and "WAVE" at byte 8, and be
    // over 10000 bytes.
    for (int n = 1; n <= 7; ++n) {
      const QByteArray wave = readAll(soundFile(n));
      QVERIFY2(wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE", qPrintable(soundFile(n)));
      QVERIFY(wave.size() > 10000);
    }
    // Two alerts must differ, so the files are not all one sound.
    QVERIFY(readAll(soundFile(1)) != readAll(soundFile(2)));
  }

  void soundWithoutServerReturnsAtOnce_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");  // what the play button learns; empty: nothing to report
    // A missing file and a folder give nothing to report; only the unreachable server is reported.
    QTest::newRow("missing file") << fDir.filePath("none.wav") << "";
    QTest::newRow("not a sound") << QStringLiteral(ORBITRA_SOUNDS_DIR) << "";  // a folder
    QTest::newRow("no sound server") << soundFile(4) << "Connection refused";
  }
  void soundWithoutServerReturnsAtOnce() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    // No server: no autospawn, and a socket that does not exist.
    const QString conf = fDir.filePath("client.conf");
    // Autospawn off, so the client cannot start a server of its own, and PULSE_SERVER names a
    // socket that does not exist.
    QVERIFY(writeAll(conf, "autospawn = no\n"));
    qputenv("PULSE_CLIENTCONFIG", conf.toLocal8Bit());
    qputenv("PULSE_SERVER", fDir.filePath("nobody/native").prepend("unix:").toLocal8Bit());
    QElapsedTimer timer;
    timer.start();
    fPlatform.playSoundFile(path);  // an alert: silent whatever happens
    qInfo("returned after %lld ms", static_cast<long long>(timer.elapsed()));
    // Not a speed measurement: a blocking sound call that waited for a server would take seconds.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // After the silent alert, the checked variant must report the expected reason.
    checkSoundError(path, error);
    qunsetenv("PULSE_SERVER");
    qunsetenv("PULSE_CLIENTCONFIG");
  }

  void soundPlaysToItsEnd() {
    startNullSink();
    // A QVERIFY failing inside startNullSink returns only from that helper, so the test stops here
    // itself.
    if (QTest::currentTestFailed()) return;
    QElapsedTimer timer;
    timer.start();
    fPlatform.playSoundFile(soundFile(2));  // 0.62 s
    const qint64 elapsed = timer.elapsed();
    qInfo("played for %lld ms", static_cast<long long>(elapsed));
    // At least 550 ms for a 0.62 s sound shows the call returns only once playback has finished.
    QVERIFY2(elapsed >= 550 && elapsed < 10000, qPrintable(QStringLiteral("played for %1 ms").arg(elapsed)));
  }

  // A file libsndfile cannot read, or a stream the server refuses (here: a sink it does not have),
  // is reported with libsndfile's or PulseAudio's reason.
  void soundErrorsWithServer_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("sink");  // PULSE_SINK; empty: the server's default
    QTest::addColumn<QString>("error");
    const QByteArray wave = readAll(soundFile(1));
    QTest::newRow("valid wave") << wave << QByteArray() << "";
    // Half the file still plays without error; only the missing tail is lost.
    QTest::newRow("cut in its samples: the rest plays") << wave.left(wave.size() / 2) << QByteArray() << "";
    QTest::newRow("cut in its header") << wave.left(30) << QByteArray() << "No 'data' chunk marker";
    QTest::newRow("empty") << QByteArray() << QByteArray() << "Format not recognised";
    QTest::newRow("not a wave") << QByteArray("this is no sound at all\n").repeated(40) << QByteArray()
                                << "Format not recognised";
    // PULSE_SINK naming a sink the server lacks makes it refuse the stream.
    QTest::newRow("stream refused") << wave << QByteArray("no-such-sink") << "No such entity";
  }
  void soundErrorsWithServer() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, sink);
    QFETCH(QString, error);
    startNullSink();
    if (QTest::currentTestFailed()) return;
    const QString path = fDir.filePath("played.wav");
    QVERIFY(writeAll(path, content));
    if (!sink.isEmpty()) qputenv("PULSE_SINK", sink);
    checkSoundError(path, error);
    // For every failing case the unchecked alert call must stay silent and not throw.
    if (!error.isEmpty()) fPlatform.playSoundFile(path);  // an alert stays silent
    qunsetenv("PULSE_SINK");
  }

  // Runs once after all tests, wherever it stands in the class. It kills the shared server and
  // waits up to 5 s for it to end.
  void cleanupTestCase() {
    qunsetenv("PULSE_SERVER");
    if (fSoundServer) {
      fSoundServer->kill();
      fSoundServer->waitForFinished(5000);
    }
  }

  // --- single instance -------------------------------------------------------------------------------

  void singleInstance() {
    // Any string serves as the lock name; the same name must be refused while the helper holds it.
    const QString id = QStringLiteral("180120221516");
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORBITRA_TEST_HOLD_LOCK", id);
    holder.setProcessEnvironment(env);
    // Runs this same test binary; the environment variable makes main() take the lock and report
    // it.
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(holder.waitForStarted(10000));
    // The helper prints "locked" only once it holds the lock, so the refusal below cannot race its
    // start.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    TestablePlatform second;
    QVERIFY(!second.acquireSingleInstance(id));
    // A different name is free, so locks are kept per name.
    QVERIFY(second.acquireSingleInstance(QStringLiteral("another")));

    // Killed without a chance to clean up: its lock is stale and is taken over.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    // The lock file "orbitra-<id>.lock" in lockFolder() is still there, yet the next call takes it
    // over as stale.
    QVERIFY(QFileInfo::exists(second.lockFolder() + "/orbitra-" + id + ".lock"));
    QVERIFY(second.acquireSingleInstance(id));
    // Asking again for a lock the same object holds succeeds.
    QVERIFY(second.acquireSingleInstance(id));  // held already
    TestablePlatform third;
    // A separate object is refused while `second` holds the name.
    QVERIFY(!third.acquireSingleInstance(id));
  }

  // --- shell -------------------------------------------------------------------------------------------

  void shellOpen_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("wine");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("opened");  // URL handed to the desktop, if any
    QTest::addColumn<QStringList>("started");
    const QString exe = fDir.filePath("games/EvochronLegacySE.exe");
    const QString doc = fDir.filePath("games/readme.txt");
    const QString folder = fDir.filePath("games");
    // Addresses with a scheme go to the desktop exactly as given.
    QTest::newRow("web address") << "https://example.org/a?b=c"
                                 << "" << true << "https://example.org/a?b=c" << QStringList{};
    QTest::newRow("steam link") << "steam://rungameid/398170"
                                << "" << true << "steam://rungameid/398170" << QStringList{};
    QTest::newRow("mail") << "mailto:a@b.c?subject=x%20y"
                          << "" << true << "mailto:a@b.c?subject=x%20y" << QStringList{};
    // When wine is found, an .exe is started through it with the file as its only argument and is
    // not opened.
    QTest::newRow("exe with wine") << exe << "/usr/bin/wine" << true << "" << QStringList{"/usr/bin/wine", exe};
    // Without wine the .exe is handed to the desktop as a file URL, like any document or folder.
    QTest::newRow("exe without wine") << exe << "" << true << QUrl::fromLocalFile(exe).toString(QUrl::FullyEncoded)
                                      << QStringList{};
    QTest::newRow("document") << doc << "" << true << QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded)
                              << QStringList{};
    QTest::newRow("folder") << folder << "" << true << QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)
                            << QStringList{};
    // A missing local file, a Windows-style path and an empty string all fail without opening or
    // starting anything.
    QTest::newRow("missing file") << fDir.filePath("games/none.exe") << "" << false << "" << QStringList{};
    QTest::newRow("windows path") << "C:\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe"
                                  << "" << false << "" << QStringList{};
    QTest::newRow("empty") << ""
                           << "" << false << "" << QStringList{};
  }
  void shellOpen() {
    QFETCH(QString, target);
    QFETCH(QString, wine);
    QFETCH(bool, result);
    QFETCH(QString, opened);
    QFETCH(QStringList, started);
    // The files the rows name are written anew for every row.
    QVERIFY(writeAll(fDir.filePath("games/EvochronLegacySE.exe"), "MZ"));
    QVERIFY(writeAll(fDir.filePath("games/readme.txt"), "text"));
    TestablePlatform platform;
    platform.wine = wine;
    QCOMPARE(platform.shellOpen(target), result);
    // Only the first recorded open and start are compared.
    QCOMPARE(platform.opened.isEmpty() ? QString() : platform.opened.first().toString(QUrl::FullyEncoded), opened);
    QCOMPARE(platform.started.isEmpty() ? QStringList() : platform.started.first(), started);
  }

  void shellOpenStartsAnExecutable() {
    const QString marker = fDir.filePath("started/marker");
    const QString script = fDir.filePath("started/game.sh");
    // The script writes its working folder into marker.
    QVERIFY(writeAll(script, "#!/bin/sh\npwd > \"" + marker.toUtf8() + "\"\n"));
    QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));
    TestablePlatform platform;
    platform.realStart = true;
    const QString before = QDir::currentPath();
    // The current folder is set to fDir, not the script's own folder, to show the start uses the
    // current folder.
    QVERIFY(QDir::setCurrent(fDir.path()));
    QVERIFY(platform.shellOpen(script));
    // Restored right after the call; the started program keeps the folder it got.
    QDir::setCurrent(before);
    QVERIFY(QTest::qWaitFor([&] { return readAll(marker).size() > 0; }, 10000));
    // Both sides are compared as canonical paths, so a symlinked temporary folder still matches.
    QCOMPARE(readAll(marker).trimmed(), QFileInfo(fDir.path()).canonicalFilePath().toUtf8());  // in the current folder
    QVERIFY(platform.opened.isEmpty());
  }

  void shellFolders() {
    const QString home = QDir::homePath();
    // AppData follows XDG_DATA_HOME. Favorites has no counterpart and maps to "/", and the Windows
    // folder is a fixed Windows-style path.
    QCOMPARE(fPlatform.shellFolder("AppData"), qEnvironmentVariable("XDG_DATA_HOME") + "/");
    QCOMPARE(fPlatform.shellFolder("Personal"), home + "/Documents/");
    QCOMPARE(fPlatform.shellFolder("Favorites"), QStringLiteral("/"));
    QCOMPARE(fPlatform.windowsFolder(), QStringLiteral("C:\\Windows\\"));

    // The game under Proton, in a second Steam library: "Personal" + "EvochronLegacySE/" is its profile.
    const QString library = fDir.filePath("SteamLibrary");
    // Lists two libraries in the Steam folder under home; the second holds a compatdata Documents
    // folder containing the profile folder, so "Personal" resolves there.
    QVERIFY(writeAll(home + "/.local/share/Steam/steamapps/libraryfolders.vdf",
                     "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + home.toUtf8() +
                         "/.local/share/Steam\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() +
                         "\"\n\t}\n}\n"));
    const QString documents = library + "/steamapps/compatdata/398170/pfx/drive_c/users/steamuser/Documents/";
    QVERIFY(QDir().mkpath(documents + "EvochronLegacySE"));
    QCOMPARE(fPlatform.shellFolder("Personal"), documents);
    // The defaults built from this platform take the profile from that Documents folder, and the
    // own sound slot from the Sounds folder beside the program.
    const DefaultContext context = makeDefaultContext(fPlatform, dataFolder(fPlatform));
    QCOMPARE(QString::fromStdString(DefaultText(CfgKey::LegacyProfile, context)), documents + "EvochronLegacySE/");
    QCOMPARE(QString::fromStdString(DefaultText(CfgKey::GamesLegacy, context)),
             QStringLiteral("C:\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe"));
    QCOMPARE(QString::fromStdString(DefaultText(CfgKey::SoundSlotFull, context)),
             QCoreApplication::applicationDirPath() + "/Sounds/alert1.wav");
    QCOMPARE(dataFolder(fPlatform), qEnvironmentVariable("XDG_DATA_HOME") + "/Orbitra/");
    // Removed so later tests find no library and "Personal" maps back to home's Documents.
    QVERIFY(QDir(home + "/.local/share/Steam").removeRecursively());
  }

  // --- identity and the rest -----------------------------------------------------------------------------

  void names() {
    // USER is saved and restored around the checks.
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "pilot");
    QCOMPARE(fPlatform.userName(), QStringLiteral("pilot"));
    // 20 characters are accepted, but 21 give an empty name rather than a cut one.
    qputenv("USER", QByteArray(20, 'u'));
    QCOMPARE(fPlatform.userName(), QString(20, 'u'));
    qputenv("USER", QByteArray(21, 'u'));
    QCOMPARE(fPlatform.userName(), QString());
    qputenv("USER", saved);
    QVERIFY(fPlatform.computerName().size() <= 15);
    QCOMPARE(nameWithin(QString(15, 'c'), 15), QString(15, 'c'));
    // nameWithin rejects a name longer than the limit instead of shortening it.
    QCOMPARE(nameWithin(QString(16, 'c'), 15), QString());
    QVERIFY(fPlatform.tempFolder().endsWith('/'));
    QVERIFY(QFileInfo(fPlatform.tempFolder()).isDir());
    QCOMPARE(fPlatform.programFile(), QCoreApplication::applicationFilePath());
  }

  void version() {
    const VersionInfo v = fPlatform.versionInfo();
    QCOMPARE(v.productVersion, QStringLiteral(ORBITRA_VERSION));
    // fileVersion has four dot-separated parts and starts with the product version.
    QVERIFY(v.fileVersion.startsWith(v.productVersion + "."));
    QCOMPARE(v.fileVersion.split('.').size(), 4);
    QCOMPARE(v.productName, QStringLiteral("Orbitra"));
    QVERIFY(!v.fileDescription.isEmpty() && !v.legalCopyright.isEmpty() && !v.comments.isEmpty());
  }

  // withoutTimeZone drops the time-zone letters "t" or "tttt" together with the space before them,
  // and leaves a quoted 't' in literal text.
  void regionalFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zone at the end") << "HH:mm:ss t"
                                     << "HH:mm:ss";
    QTest::newRow("long zone") << "h:mm:ss AP tttt"
                               << "h:mm:ss AP";
    QTest::newRow("quoted t kept") << "HH 'at' mm t"
                                   << "HH 'at' mm";
    QTest::newRow("none") << "HH:mm:ss"
                          << "HH:mm:ss";
  }
  void regionalFormats() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(withoutTimeZone(format), expected);
    // The default locale drives both formats: UK gives dd/MM/yyyy, German dd.MM.yy, and no time
    // format may keep a zone letter. Reset to C at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(fPlatform.shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(fPlatform.longTimeFormat(), QStringLiteral("HH:mm:ss"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(fPlatform.shortDateFormat(), QStringLiteral("dd.MM.yy"));
    QVERIFY(!fPlatform.longTimeFormat().contains('t'));
    QLocale::setDefault(QLocale::c());
  }

  void eventsAndPause() {
    bool ran = false;
    // A queued call runs only when events are processed, so `ran` proves processEvents turned the
    // loop.
    QMetaObject::invokeMethod(
        this, [&] { ran = true; }, Qt::QueuedConnection);
    fPlatform.processEvents();
    QVERIFY(ran);
    // pause(0) must return.
    fPlatform.pause(0);
    QVERIFY(fPlatform.now().isValid());
  }
};

// Creates the core application first, so the helper mode below can use QCoreApplication too.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Helper mode for singleInstance(): hold the lock until killed.
  if (qEnvironmentVariableIsSet("ORBITRA_TEST_HOLD_LOCK")) {
    TestablePlatform platform;
    if (!platform.acquireSingleInstance(qEnvironmentVariable("ORBITRA_TEST_HOLD_LOCK"))) return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    // Blocks reading stdin until end of file; the parent never closes that pipe, so the helper
    // holds the lock until it is killed.
    while (std::getchar() != EOF) {
    }
    return 0;
  }
  TestPosixPlatform test;
  // Records this file's folder for QtTest before the tests run.
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_posixplatform.moc"
