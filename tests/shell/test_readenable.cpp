// "Read Enable": while it is off the polling cycle reads nothing, and it resumes when turned on.

#include "FakePlatform.h"
#include "TestData.h"
#include "shell/OrbitraApplication.h"
#include "shell/uMain.h"

#include <QTimer>
#include <QtTest>

using namespace orbitra;

class TestReadEnable : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void readEnableOffStopsReading() {
    QTemporaryDir dir;
    test::FakePlatform platform;
    TfrmMain form(platform, dir.filePath(QStringLiteral("data")));
    form.FormCreate();
    const QString profile = dir.filePath(QStringLiteral("profile/"));
    QVERIFY(test::writeAll(profile + QStringLiteral("savedata.txt"),
                           test::readAll(test::dataPath(QStringLiteral("savedata.txt")))));
    form.core().fOptions.LegacyProfile = profile.toStdString();

    form.core().fOptions.ReadEnable = false;
    form.tmrMainTimer();
    QCOMPARE(form.core().fData.Player.Cash, int64_t(0));  // nothing read
    QCOMPARE(form.core().fRawData.PilotName, std::string());
    QVERIFY(form.tmrMain()->isActive());  // and the next poll comes all the same

    form.core().fOptions.ReadEnable = true;
    form.tmrMainTimer();
    QCOMPARE(form.core().fData.Player.Cash, int64_t(12345678));
    QVERIFY(form.tmrMain()->isActive());
  }
};

int main(int argc, char** argv) {
  orbitra::OrbitraApplication app(argc, argv);
  TestReadEnable t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_readenable.moc"
