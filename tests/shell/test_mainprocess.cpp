// The real program as a process: a signal saves the run like "Exit", and a second instance ends at once.

#include "TestData.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

// The real program, offscreen, on its own data folder.
void startOrbitra(QProcess& process, const QString& data) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ORBITRA_BINARY), {QStringLiteral("--data-dir"), data});
}

}  // namespace

class TestMainProcess : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void sigtermSavesLikeExit() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess first;
    startOrbitra(first, data);
    QVERIFY(first.waitForStarted());
    // Start-up takes about 4.6 s of splash pauses; the data folder appears at its beginning.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + QStringLiteral("/Backups")).isDir(), 10000);
    QTest::qWait(5000);

    QProcess second;
    startOrbitra(second, data);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(!QFile::exists(data + QStringLiteral("/Orbitra.cfg")) ||
            !orbitra::test::readAll(data + QStringLiteral("/Orbitra.cfg")).contains("Value50"));

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    const QByteArray cfg = orbitra::test::readAll(data + QStringLiteral("/Orbitra.cfg"));
    QVERIFY2(cfg.contains("Value50=0"), cfg.constData());
    QVERIFY(cfg.contains("CurrentPilot=0"));
    QVERIFY(cfg.contains("CashGoal=1000000"));
  }

  // A signal while the splash still runs ends the program once start-up is over, and the stored
  // history is written back whole, not the part loaded when the signal came.
  void sigtermDuringStartUpEndsAfterIt() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(orbitra::test::writeAll(data + QStringLiteral("/Orbitra.cfg"),
                                    "[Graph]\r\nValue10=777\r\nValue49=4242\r\nValue50=5000\r\n"));
    QProcess orbitra;
    startOrbitra(orbitra, data);
    QVERIFY(orbitra.waitForStarted());
    // The sub-folders are made at the beginning of the 4.6 s start-up.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + QStringLiteral("/Tours")).isDir(), 10000);
    ::kill(static_cast<pid_t>(orbitra.processId()), SIGTERM);
    QVERIFY2(orbitra.waitForFinished(20000), "still running after SIGTERM");
    QCOMPARE(orbitra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orbitra.exitCode(), 0);
    const QByteArray cfg = orbitra::test::readAll(data + QStringLiteral("/Orbitra.cfg"));
    QVERIFY2(cfg.contains("Value10=777") && cfg.contains("Value49=4242") && cfg.contains("Value50=5000"),
             cfg.constData());
    QVERIFY(cfg.contains("CurrentPilot=0"));
  }

  // A signal while a dialog of the Orbitra window is open (the window is made during start-up and
  // cannot read the pilot list): the dialog closes, start-up ends, the run is saved, exit 0.
  void sigtermWhileADialogIsOpen() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QVERIFY(QDir().mkpath(profile + QStringLiteral("/pilotnames.sw")));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(orbitra::test::writeAll(
        data + QStringLiteral("/Orbitra.cfg"),
        "[Directories]\r\nLegacyProfile=" + profile.toUtf8() + "/\r\n[Graph]\r\nValue50=5000\r\n"));
    QProcess orbitra;
    startOrbitra(orbitra, data);
    QVERIFY(orbitra.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + QStringLiteral("/Tours")).isDir(), 10000);
    QTest::qWait(3000);  // the window is made about 1.5 s into start-up, with its warning open
    ::kill(static_cast<pid_t>(orbitra.processId()), SIGTERM);
    QVERIFY2(orbitra.waitForFinished(20000), "still running after SIGTERM");
    QCOMPARE(orbitra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orbitra.exitCode(), 0);
    const QByteArray cfg = orbitra::test::readAll(data + QStringLiteral("/Orbitra.cfg"));
    QVERIFY2(cfg.contains("Value50=5000") && cfg.contains("CurrentPilot=0"), cfg.constData());
  }

  // A configuration file that cannot be read (a folder in its place) does not stop the program: it
  // runs on its defaults with the error shown, ends on a signal with the shutdown save's failure on
  // its error output, and the folder is left as it was.
  void unreadableConfigurationRunsAndEndsOnSignal() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString cfg = data + QStringLiteral("/Orbitra.cfg");
    QVERIFY(QDir().mkpath(cfg));
    QVERIFY(orbitra::test::writeAll(cfg + QStringLiteral("/keep.txt"), "mine"));
    QProcess orbitra;
    startOrbitra(orbitra, data);
    QVERIFY(orbitra.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + QStringLiteral("/Tours")).isDir(), 10000);
    QTest::qWait(6000);  // start-up is over: the error dialog is open
    QCOMPARE(orbitra.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(orbitra.processId()), SIGTERM);
    QVERIFY2(orbitra.waitForFinished(10000), "still running after SIGTERM");
    QCOMPARE(orbitra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orbitra.exitCode(), 0);
    const QByteArray errors = orbitra.readAllStandardError();
    QVERIFY2(errors.contains("Orbitra: Error: ") && errors.contains("Orbitra.cfg"), errors.constData());
    QVERIFY(QFileInfo(cfg).isDir());
    QCOMPARE(QDir(cfg).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("keep.txt")});
    QCOMPARE(orbitra::test::readAll(cfg + QStringLiteral("/keep.txt")), QByteArray("mine"));
  }
};

QTEST_GUILESS_MAIN(TestMainProcess)
#include "test_mainprocess.moc"
