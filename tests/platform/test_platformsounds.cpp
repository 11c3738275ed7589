// The alert sounds when the configured file is gone: Orbitra's own sounds come from the folder
// beside the running program, any other file stays unheard.

#include "FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orbitra;

// Each row creates real, empty files (only their existence matters) and records through the fake
// which path playSoundFile ends up playing.
class TestPlatformSounds : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void missingSoundFallsBackToOwn_data() {
    // Every '@' is replaced by the temporary folder, which is unknown until the test runs.
    QTest::addColumn<QString>("configured");  // "@" stands for the test's folder
    QTest::addColumn<QString>("played");      // "" when nothing is heard
    // A configured file that is missing but named like an own alert maps to the Sounds folder
    // beside the program, whatever its original folder or path style.
    QTest::newRow("uninstalled copy, Windows path")
        << "C:\\Users\\p\\AppData\\Local\\Programs\\Orbitra\\Sounds\\alert3.wav"
        << "@/program/Sounds/alert3.wav";
    // The name is matched without regard to case, and the played file has the lower-case name that
    // exists.
    QTest::newRow("moved install, letter case") << "@/old/Sounds/ALERT5.WAV"
                                                << "@/program/Sounds/alert5.wav";
    // An existing file is played as configured, even outside any Sounds folder.
    QTest::newRow("own sound still there") << "@/other/alert1.wav"
                                           << "@/other/alert1.wav";
    QTest::newRow("the player's own sound, gone") << "@/old/Sounds/klaxon.wav"
                                                  << "";
    // Only the seven own names fall back; alert8 is not one of them.
    QTest::newRow("not one of the seven") << "@/old/Sounds/alert8.wav"
                                          << "";
    QTest::newRow("no sound set") << ""
                                  << "";
  }
  void missingSoundFallsBackToOwn() {
    QFETCH(QString, configured);
    QFETCH(QString, played);
    QTemporaryDir dir;
    // The lambda takes its argument by value, so replace() leaves the fetched data untouched.
    const auto at = [&](QString p) { return p.replace(QLatin1Char('@'), dir.path()); };
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("program/Sounds"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("other"))));
    for (const char* f : {"program/Sounds/alert3.wav", "program/Sounds/alert5.wav", "other/alert1.wav"}) {
      QFile file(dir.filePath(QString::fromLatin1(f)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    test::FakePlatform platform;
    // Only the folder of this path matters: the fallback looks in "program/Sounds".
    platform.program = dir.filePath(QStringLiteral("program/orbitra.exe"));
    platform.playSoundFile(at(configured));
    // An empty expectation means nothing may be played at all.
    QCOMPARE(platform.sounds, played.isEmpty() ? QStringList() : QStringList{at(played)});
  }
};

QTEST_MAIN(TestPlatformSounds)
#include "test_platformsounds.moc"
