// The settings page "Second Screen": what it shows and hands back, its QR code, and the server
// following it when the settings dialog closes with OK.

#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "WhenModal.h"
#include "dashboard/SecondScreen.h"
#include "dashboard/SecondScreenHookup.h"
#include "dashboard/SecondScreenPage.h"
#include "shell/uDLGOptions.h"
#include "shell/uMain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::whenModal;

namespace {

template <typename T>
T* child(QWidget* parent, const char* name) {
  return parent->findChild<T*>(QString::fromLatin1(name));
}

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The tray form of a fresh data folder whose configuration turns the second screen on, on a free
// port, with an empty profile and backup folder.
struct ScreenOn {
  QTemporaryDir dir;
  FakePlatform platform;
  QString data = dir.filePath(QStringLiteral("data"));
  QString profile = dir.filePath(QStringLiteral("profile/"));
  QString backups = dir.filePath(QStringLiteral("backups/"));
  quint16 port = freePort();
  std::unique_ptr<TfrmMain> form;

  ScreenOn() {
    platform.folders[QStringLiteral("Personal")] = dir.filePath(QStringLiteral("docs/"));
    platform.program = dir.filePath(QStringLiteral("program/orbitra"));
    for (const QString& folder : {data, profile, backups}) QDir().mkpath(folder);
    test::writeAll(data + QStringLiteral("/Orbitra.cfg"),
                   "[SecondScreen]\r\nEnabled=1\r\nPort=" + QByteArray::number(port) + "\r\n");
  }
  TfrmMain& start() {
    form = std::make_unique<TfrmMain>(platform, data);
    form->FormCreate();
    form->core().fOptions.LegacyProfile = profile.toStdString();
    form->core().fOptions.BackupDir = backups.toStdString();
    return *form;
  }
  QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n"; }
};

}  // namespace

class TestSecondScreenPage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void addressAndToken_data() {
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("this computer") << false << QStringLiteral("^http://127\\.0\\.0\\.1:9123/$");
    QTest::newRow("network") << true
                             << QStringLiteral("^http://[0-9.]+:9123/pair\\?code=00112233445566778899aabbccddeeff$");
  }
  void addressAndToken() {
    QFETCH(bool, network);
    QFETCH(QString, pattern);
    SecondScreenPage page;
    SecondScreenSettings s;
    s.enabled = true;
    s.port = 9123;
    s.allowNetwork = network;
    page.Load(s, QStringLiteral("Off"), "00112233445566778899aabbccddeeff");
    QVERIFY2(QRegularExpression(pattern).match(page.address()).hasMatch(), qPrintable(page.address()));
    QCOMPARE(child<QLineEdit>(&page, "txtSecondScreenAddress")->text(), page.address());
    QVERIFY(!child<QLabel>(&page, "imgSecondScreenQr")->pixmap().isNull());
    const SecondScreenSettings back = page.Settings();
    QCOMPARE(back.enabled, true);
    QCOMPARE(back.port, 9123);
    QCOMPARE(back.allowNetwork, network);
    // The token is made when other devices are first allowed, and never shown: a browser keeps
    // every address it opened.
    QCOMPARE(back.token.empty(), !network);
    if (network) QVERIFY(!page.address().contains(QString::fromStdString(back.token)));

    // A new token shuts out the old address, and its code with it: none is shown until the next time.
    child<QCheckBox>(&page, "chkSecondScreenNetwork")->setChecked(true);
    const std::string before = page.Settings().token;
    child<QPushButton>(&page, "btnSecondScreenNewToken")->click();
    const std::string after = page.Settings().token;
    QVERIFY(after != before);
    QVERIFY2(QRegularExpression(QStringLiteral("^http://[0-9.]+:9123/$")).match(page.address()).hasMatch(),
             qPrintable(page.address()));
  }

  void pairingCodeEachShowing() {
    // Each showing of the page brings a new code from the running server, which it takes once.
    FakePlatform platform;
    SecondScreen screen(platform);
    SecondScreenSettings s;
    s.enabled = true;
    s.port = 0;
    s.allowNetwork = true;
    s.token = NewSecondScreenToken();
    screen.apply(s);
    QVERIFY(screen.server().isListening());
    SecondScreenPage page;
    LoadSecondScreenPage(page, &screen);
    const QString first = page.address();
    LoadSecondScreenPage(page, &screen);
    const QString second = page.address();
    QVERIFY(first != second);
    for (const QString& address : {first, second}) {
      QVERIFY2(address.contains(QStringLiteral("/pair?code=")), qPrintable(address));
      QVERIFY(!address.contains(QString::fromStdString(s.token)));
      const QUrl url(address);
      QTcpSocket client;
      client.connectToHost(QHostAddress::LocalHost, screen.server().port());
      QVERIFY(client.waitForConnected(5000));
      client.write("GET " + url.path().toUtf8() + '?' + url.query().toUtf8() +
                   " HTTP/1.1\r\nHost: " + url.host().toUtf8() + "\r\n\r\n");
      QByteArray answer;
      QTRY_VERIFY((answer += client.readAll()).contains("\r\n\r\n"));
      QVERIFY2(answer.startsWith("HTTP/1.1 303"), answer.constData());
      QVERIFY(answer.contains("Set-Cookie: orbitraToken=" + QByteArray::fromStdString(s.token) + ';'));
    }
  }

  void copyAddress() {
    SecondScreenPage page;
    SecondScreenSettings s;
    s.port = 8200;
    page.Load(s, QString());
    child<QPushButton>(&page, "btnSecondScreenCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:8200/"));
  }

  void qrCode() {
    // Black modules on white, the four-module quiet zone, and the three finder squares in place.
    const int scale = 3;
    const QImage image =
        QrCodeImage(QStringLiteral("http://192.168.1.20:8127/?token=00112233445566778899aabbccddeeff"), scale);
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), image.height());
    const int modules = image.width() / scale - 8;
    QCOMPARE((modules - 21) % 4, 0);  // a QR code's side is 21 + 4 per version above 1
    auto dark = [&](int x, int y) { return qGray(image.pixel((x + 4) * scale + 1, (y + 4) * scale + 1)) < 128; };
    for (const auto& [x, y] : {std::pair{0, 0}, {modules - 7, 0}, {0, modules - 7}}) {
      QVERIFY(dark(x, y) && dark(x + 6, y) && dark(x, y + 6) && dark(x + 6, y + 6));  // the outer ring
      QVERIFY(!dark(x + 1, y + 1));                                                   // the white ring
      QVERIFY(dark(x + 3, y + 3));                                                    // the centre
    }
    QCOMPARE(qGray(image.pixel(1, 1)), 255);
    QVERIFY(QrCodeImage(QString(3000, QLatin1Char('x')), scale).isNull());  // too long for any version
  }

  void dialogDrivesTheServer() {
    QTemporaryDir dir;
    FakePlatform platform;
    platform.folders[QStringLiteral("Personal")] = dir.filePath(QStringLiteral("docs/"));
    platform.program = dir.filePath(QStringLiteral("program/orbitra"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    const quint16 port = freePort();
    {
      QFile cfg(data + QStringLiteral("/Orbitra.cfg"));
      QVERIFY(cfg.open(QIODevice::WriteOnly));
      cfg.write("[SecondScreen]\r\nEnabled=1\r\nPort=" + QByteArray::number(port) + "\r\n");
    }
    TfrmMain form(platform, data);
    form.FormCreate();
    auto* screen = form.findChild<SecondScreen*>();
    QVERIFY(screen);
    QVERIFY(screen->server().isListening());
    QCOMPARE(screen->server().port(), port);

    // The page shows what is in effect; turned off with OK, the server stops and the key is kept.
    auto runDialog = [&](auto action) {
      bool seen = false;
      whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
        seen = true;
        action(d);
        child<QPushButton>(d, "OKButton")->click();
      });
      form.actApplicationSettingsExecute();
      QVERIFY(seen);
    };
    runDialog([&](TfrmDLGOptions* d) {
      QTreeWidgetItem* node = d->selector()->findItems(QStringLiteral("Second Screen"), Qt::MatchExactly).value(0);
      QVERIFY(node);
      QVERIFY(d->notebook()->widget(TfrmDLGOptions::PageOf(node))->findChild<SecondScreenPage*>());
      QVERIFY(child<QCheckBox>(d, "chkSecondScreen")->isChecked());
      QCOMPARE(child<QSpinBox>(d, "seSecondScreenPort")->value(), int(port));
      QVERIFY(child<QLabel>(d, "lblSecondScreenStatus")->text().startsWith(QStringLiteral("On, port")));
      child<QCheckBox>(d, "chkSecondScreen")->setChecked(false);
    });
    QVERIFY(!screen->server().isListening());
    {
      TBigIniFile ini((data + QStringLiteral("/Orbitra.cfg")).toStdString());
      QCOMPARE(ini.ReadString("SecondScreen", "Enabled", "?"), std::string("0"));
    }

    // A port in use: a balloon, and the page says so the next time.
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    platform.balloons.clear();
    runDialog([&](TfrmDLGOptions* d) {
      child<QCheckBox>(d, "chkSecondScreen")->setChecked(true);
      child<QSpinBox>(d, "seSecondScreenPort")->setValue(other.serverPort());
    });
    QVERIFY(!screen->server().isListening());
    QVERIFY(!platform.balloons.isEmpty());
    QCOMPARE(platform.balloons.first().title, QStringLiteral("Second Screen"));
    QVERIFY(platform.balloons.first().text.contains(QString::number(other.serverPort())));
    runDialog([&](TfrmDLGOptions* d) {
      QVERIFY(child<QLabel>(d, "lblSecondScreenStatus")->text().contains(QStringLiteral("cannot listen")));
      child<QCheckBox>(d, "chkSecondScreen")->setChecked(false);
    });
    form.FormClose();
  }

  void backupReachesTheScreen() {
    // A backup that wrote its archive is an alert on an open page, with the archive's name only.
    ScreenOn on;
    TfrmMain& form = on.start();
    QSignalSpy made(&form.core(), &Companion::backupMade);

    QTcpSocket page;
    QByteArray received;
    connect(&page, &QTcpSocket::readyRead, this, [&] { received += page.readAll(); });
    page.connectToHost(QHostAddress::LocalHost, on.port);
    page.write("GET /api/events HTTP/1.1\r\n" + on.host() + "\r\n");
    QTRY_VERIFY(received.contains("event: status"));

    QVERIFY(test::writeAll(on.profile + QStringLiteral("pilot0se.sw"), "pilot"));
    form.actBackupProfileExecute();
    QCOMPARE(made.count(), 1);
    QCOMPARE(made.first().first().toString(), on.backups + QStringLiteral("ProfileBU_Pilot0.zip"));
    QTRY_VERIFY(received.contains("Backup made: ProfileBU_Pilot0.zip"));
    QVERIFY(!received.contains(on.backups.toUtf8()));
    form.FormClose();
  }

  void ledgerSummaryReachesTheScreen() {
    // The page's profit card reads what the Trading Ledger window's summary strip shows.
    ScreenOn on;
    on.platform.clock = QDateTime(QDate(2026, 12, 16), QTime(20, 0, 0));
    TfrmMain& form = on.start();
    const auto poll = [&](qint64 cash) {
      QVERIFY(test::writeAll(on.profile + QStringLiteral("savedata.txt"), test::SaveData().cash(cash).bytes()));
      form.tmrMainTimer();
      QCoreApplication::processEvents();  // the ledger writes after the poll
    };
    poll(100000);
    on.platform.clock = on.platform.clock.addSecs(60);
    poll(103500);  // a bounty
    on.platform.clock = on.platform.clock.addSecs(6);
    poll(103500);  // no cargo came with it: it is income, not half of a trade

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, on.port);
    QVERIFY(client.waitForConnected(5000));
    client.write("GET /api/ledger/summary HTTP/1.1\r\n" + on.host() + "\r\n");
    QByteArray answer;
    QTRY_VERIFY((answer += client.readAll()).contains("}\n"));
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    const QJsonObject summary = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    // A bounty is cash net, not profit: the two figures go under their own names.
    for (const char* period : {"today", "week", "session"}) {
      const QJsonObject figures = summary.value(QLatin1String(period)).toObject();
      QCOMPARE(figures.value(QStringLiteral("net")).toInteger(-1), 3500);
      QCOMPARE(figures.value(QStringLiteral("profit")).toInteger(-1), 0);
      QVERIFY(figures.value(QStringLiteral("profitPerHour")).isNull());  // a minute is no rate
    }
    form.FormClose();
  }
};

QTEST_MAIN(TestSecondScreenPage)
#include "test_secondscreenpage.moc"
