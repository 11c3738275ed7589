// The trading ledger in the tray program: polls recorded after the poll, a ledger that cannot be
// opened or is damaged at start, and the "Trading Ledger" window with its lists and CSV export.

#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerFeature.h"
#include "ledger/LedgerWindow.h"
#include "shell/uMain.h"
#include "window/EarningsPage.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QtTest>

#include <sstream>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::SaveData;

namespace {

struct Fixture {
  QTemporaryDir dir;
  FakePlatform platform;
  std::unique_ptr<TfrmMain> form;

  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString ledgerFile() const { return data() + QStringLiteral("/Database/Ledger.sqlite"); }
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }

  // prepare runs before the start, on the data folder.
  explicit Fixture(const std::function<void(Fixture&)>& prepare = {}) {
    platform.clock = QDateTime(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
    QDir().mkpath(profile());
    if (prepare) prepare(*this);
    form = std::make_unique<TfrmMain>(platform, data());
    form->FormCreate();
    form->fOptions.LegacyProfile = profile().toStdString();
  }
  LedgerFeature* ledger() const { return form->findChild<LedgerFeature*>(QStringLiteral("ledgerFeature")); }
  // One poll a minute after the last.
  void poll(const SaveData& save) {
    platform.clock = platform.clock.addSecs(60);
    QVERIFY(test::writeAll(profile() + QStringLiteral("/savedata.txt"), save.bytes()));
    form->tmrMainTimer();
  }
};

SaveData game(qint64 cash, const QList<QByteArray>& bays) {
  return SaveData().cash(cash).hold(6, bays).set(172, "FOOD/100/0").set(173, "DIAM/2000/0");
}

}  // namespace

class TestLedgerGui : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void entryInToolsMenu() {
    Fixture f;
    QAction* restore = f.form->action(QStringLiteral("actToolsRestoreConfig"));
    QMenu* tools = nullptr;
    for (QObject* o : restore->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) tools = m;
    QVERIFY(tools);
    const QList<QAction*> entries = tools->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0], restore);
    QCOMPARE(entries[1]->text(), QStringLiteral("Trading Ledger"));
    QCOMPARE(entries[1], f.ledger()->action());
  }

  // The poll itself leaves the disk alone: what it saw is written once it is over.
  void tradesWrittenAfterThePoll() {
    Fixture f;
    ledger::LedgerDb& db = f.ledger()->db();
    f.poll(game(10000, {}));
    f.poll(game(9000, {"FOOD - 10"}));
    QCOMPARE(db.countTrades(ledger::Filter{}), 0);
    QCoreApplication::processEvents();
    QCOMPARE(db.countTrades(ledger::Filter{}), 1);
    f.poll(game(11000, {}));
    QCoreApplication::processEvents();
    const std::vector<ledger::TradeRow> t = db.trades(ledger::Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(2));
    QCOMPARE(t[0].kind, std::string("sell"));
    QCOMPARE(t[0].profit, std::optional<int64_t>(1000));
    QCOMPARE(t[0].atMs, f.platform.clock.toMSecsSinceEpoch());

    // Ending Orbitra ends the session and closes the ledger while the program still runs (Windows
    // ends it as soon as the session's end is answered): its write-ahead files are gone.
    f.form->FormClose();
    QCoreApplication::sendPostedEvents();
    f.ledger()->finish();
    QVERIFY(!db.isOpen());
    for (const char* suffix : {"-wal", "-shm"})
      QVERIFY2(!QFile::exists(f.ledgerFile() + QLatin1String(suffix)), suffix);
    ledger::LedgerDb reader;
    std::string error;
    QVERIFY2(reader.openReadOnly(f.ledgerFile().toStdString(), error), error.c_str());
    QCOMPARE(reader.latestSession(ledger::Filter{})->net(), 1000);
  }

  // A folder where the ledger file should be: the ledger says so once and records nothing, and
  // the polls go on showing what they read.
  void pollUnaffectedWhenLedgerCannotBeOpened() {
    Fixture f([](Fixture& fx) { QDir().mkpath(fx.ledgerFile()); });
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.balloons[0].title, QStringLiteral("Trading Ledger"));
    QVERIFY(f.platform.balloons[0].text.contains(QStringLiteral("not recorded")));
    int outcomes = 0;
    QObject::connect(f.form.get(), &TfrmMain::polled, [&outcomes](const PollOutcome&) { ++outcomes; });
    f.poll(game(10000, {}));
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    QCOMPARE(outcomes, 2);
    QCOMPARE(f.form->fData.Player.Cash, 9000);
    QVERIFY(
        f.form->frmOrbitra()->findChild<QLabel*>(QStringLiteral("stCash"))->text().contains(QStringLiteral("9,000")));
    QVERIFY(QFileInfo(f.ledgerFile()).isDir());
    QCOMPARE(f.platform.balloons.size(), 1);
  }

  void damagedLedgerSetAsideAtStart() {
    Fixture f([](Fixture& fx) {
      test::writeAll(fx.ledgerFile(), QByteArray("garbage, not SQLite ") + QByteArray(2000, 'g'));
    });
    QCOMPARE(f.platform.balloons.size(), 1);
    QVERIFY(f.platform.balloons[0].text.contains(QStringLiteral("Database/Ledger.sqlite.damaged-20261216-200000")));
    QVERIFY(test::readAll(f.ledgerFile() + QStringLiteral(".damaged-20261216-200000")).startsWith("garbage"));
    f.poll(game(10000, {}));
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    QCOMPARE(f.ledger()->db().countTrades(ledger::Filter{}), 1);
  }

  // The window shows what the ledger holds, and its export writes the same CSV as orbitra-cli.
  void windowListsAndExport() {
    Fixture f;
    f.poll(game(100000, {}));
    f.poll(game(79000, {"FOOD - 10", "DIAM - 10"}));
    f.poll(game(85000, {"FOOD - 10"}));
    f.poll(game(88500, {"FOOD - 10"}));  // a bounty
    QCoreApplication::processEvents();
    f.ledger()->action()->trigger();
    LedgerWindow* w = f.ledger()->window();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Trading Ledger"));
    QCOMPARE(w->tradesModel()->rowCount(), 3);
    QCOMPARE(w->sessionsModel()->rowCount(), 1);
    const QAbstractItemModel* trades = w->tradesModel();
    QCOMPARE(trades->data(trades->index(0, LedgerTradesModel::Commodity)).toString(), QStringLiteral("Diamonds"));
    QCOMPARE(trades->data(trades->index(0, LedgerTradesModel::Profit)).toString(), QStringLiteral("-14,000 cr"));
    QCOMPARE(trades->data(trades->index(2, LedgerTradesModel::Kind)).toString(), QStringLiteral("Bought"));
    QCOMPARE(trades->data(trades->index(2, LedgerTradesModel::Profit)).toString(), QString());
    QVERIFY(!trades->data(trades->index(0, LedgerTradesModel::Commodity), Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(w->summaryLabel(0)->text(), QStringLiteral("Today: -11,500 cr  (-345,000 cr/h)"));
    QCOMPARE(w->summaryLabel(2)->text(),
             w->summaryLabel(0)->text().replace(QStringLiteral("Today"), QStringLiteral("This Session")));

    // A new trade shows at once.
    f.poll(game(90500, {}));
    QCoreApplication::processEvents();
    QCOMPARE(w->tradesModel()->rowCount(), 4);

    const QString target = f.dir.filePath(QStringLiteral("trades.csv"));
    f.platform.fileAnswers.enqueue(target);
    QVERIFY(w->exportTrades());
    std::ostringstream expected;
    ledger::WriteTradesCsv(expected, f.ledger()->db(), ledger::Filter{});
    QCOMPARE(test::readAll(target).toStdString(), expected.str());
    QVERIFY(expected.str().find("sell,FOOD,Food Supplies,10,") != std::string::npos);
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));

    // Cancelled: nothing written.
    QVERIFY(!w->exportSessions());
  }
};

QTEST_MAIN(TestLedgerGui)
#include "test_ledger_gui.moc"
