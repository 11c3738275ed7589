// The trading ledger on the program's core: polls recorded after the poll, a ledger that cannot be
// opened or is damaged at start, the "Trading Ledger" window with its lists and CSV export, and its
// entry in the tray's Tools menu.

#include "CoreFixture.h"
#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "TestHost.h"
#include "TrayFixture.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerFeature.h"
#include "ledger/LedgerWindow.h"
#include "shell/uMain.h"
#include "window/EarningsPage.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

#include <sstream>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::SaveData;

namespace {

// The ledger as start-up makes it: on a feature host over the core, with the Orbitra window the
// polls show their figures in.
struct Fixture : test::CoreFixture {
  std::unique_ptr<TfrmOrbitra> orbitra;
  std::unique_ptr<test::TestHost> host;

  QString ledgerFile() const { return data() + QStringLiteral("/Database/Ledger.sqlite"); }

  // prepare runs before the start, on the data folder.
  explicit Fixture(const std::function<void(Fixture&)>& prepare = {}) {
    platform.clock = QDateTime(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
    QDir().mkpath(profile());
    if (prepare) prepare(*this);
    loadSettings();
    orbitra = window();
    host = std::make_unique<test::TestHost>(core);
    new LedgerFeature(*host);
  }
  LedgerFeature* ledger() const { return host->findChild<LedgerFeature*>(QStringLiteral("ledgerFeature")); }
  // One poll a minute after the last.
  void poll(const SaveData& save) {
    platform.clock = platform.clock.addSecs(60);
    QVERIFY(test::writeAll(profile() + QStringLiteral("/savedata.txt"), save.bytes()));
    core.Poll();
  }
  // Orbitra ends: the features are told, then the program is gone.
  void end() {
    host->end();
    host.reset();
    orbitra.reset();
  }
};

// The tray program as it starts, for the ledger's entry in its menu.
struct TrayRun : test::TrayFixture {
  std::unique_ptr<TfrmMain> form = createForm();
  LedgerFeature* ledger() const { return form->findChild<LedgerFeature*>(QStringLiteral("ledgerFeature")); }
};

SaveData game(qint64 cash, const QList<QByteArray>& bays) {
  return SaveData().cash(cash).hold(6, bays).set(172, "FOOD/100/0").set(173, "DIAM/2000/0");
}

}  // namespace

class TestLedgerGui : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void entryInToolsMenu() {
    TrayRun f;
    QAction* restore = f.form->action(QStringLiteral("actToolsRestoreConfig"));
    QMenu* tools = nullptr;
    for (QObject* o : restore->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) tools = m;
    QVERIFY(tools);
    const QList<QAction*> entries = tools->actions();
    // The price book's entry follows the ledger's.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0], restore);
    QCOMPARE(entries[1]->text(), QStringLiteral("Trading Ledger"));
    QCOMPARE(entries[1], f.ledger()->action());
    QCOMPARE(entries[2]->text(), QStringLiteral("Price Book"));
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
    f.poll(game(11000, {}).set(172, "FOOD/200/0"));
    QCoreApplication::processEvents();
    const std::vector<ledger::TradeRow> t = db.trades(ledger::Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(2));
    QCOMPARE(t[0].kind, std::string("sell"));
    QCOMPARE(t[0].profit, std::optional<int64_t>(1000));
    QCOMPARE(t[0].atMs, f.platform.clock.toMSecsSinceEpoch());

    // Ending Orbitra ends the session and closes the ledger: its log is in the file, no -wal or
    // -shm file stays.
    f.host->end();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!db.isOpen());
    QVERIFY(!QFile::exists(f.ledgerFile() + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(f.ledgerFile() + QStringLiteral("-shm")));
    ledger::LedgerDb after;
    std::string error;
    QVERIFY2(after.openReadOnly(f.ledgerFile().toStdString(), error), error.c_str());
    QCOMPARE(after.latestSession(ledger::Filter{})->net(), 1000);
    QCOMPARE(after.latestSession(ledger::Filter{})->profit(), 1000);
  }

  // The player's clock set back an hour between a purchase and its sale: the session's play is
  // what really passed (the program's monotonic clock), never negative, and the sale comes after
  // the purchase.
  void wallClockSetBackMidSession() {
    Fixture f;
    ledger::LedgerDb& db = f.ledger()->db();
    f.platform.monotonic = 1'000'000;
    const auto pollAfter = [&f](int wallSecs, const SaveData& save) {
      *f.platform.monotonic += 60'000;
      f.platform.clock = f.platform.clock.addSecs(wallSecs - 60);  // poll() adds 60 s more
      f.poll(save);
    };
    pollAfter(60, game(10000, {}));
    pollAfter(60, game(9000, {"FOOD - 10"}));
    pollAfter(-3600 + 60, game(11000, {}).set(172, "FOOD/200/0"));
    QCoreApplication::processEvents();
    const std::optional<ledger::SessionRow> s = db.latestSession(ledger::Filter{});
    QVERIFY(s);
    QCOMPARE(s->durationMs(), 60'000);
    const std::vector<ledger::TradeRow> t = db.trades(ledger::Filter{}, 0, 10);
    QCOMPARE(t.size(), size_t(2));
    QCOMPARE(t[0].kind, std::string("sell"));
    QVERIFY(t[0].atMs > t[1].atMs);
  }

  // A folder where the ledger file should be: the ledger says so once and records nothing, and
  // the polls go on showing what they read.
  void pollUnaffectedWhenLedgerCannotBeOpened() {
    Fixture f([](Fixture& fx) { QDir().mkpath(fx.ledgerFile()); });
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.balloons[0].title, QStringLiteral("Trading Ledger"));
    QVERIFY(f.platform.balloons[0].text.contains(QStringLiteral("not recorded")));
    int outcomes = 0;
    QObject::connect(&f.core, &Companion::polled, [&outcomes](const PollOutcome&) { ++outcomes; });
    f.poll(game(10000, {}));
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    QCOMPARE(outcomes, 2);
    QCOMPARE(f.core.fData.Player.Cash, 9000);
    QVERIFY(
        f.orbitra->findChild<QLabel*>(QStringLiteral("stCash"))->text().contains(QStringLiteral("9,000")));
    QVERIFY(QFileInfo(f.ledgerFile()).isDir());
    QCOMPARE(f.platform.balloons.size(), 1);
  }

  // A ledger on a read-only medium: read, never written, and the player told at start.
  void readOnlyLedgerAtStart() {
    bool mounted = false;
    QString folder;
    Fixture f([&](Fixture& fx) {
      folder = fx.data() + QStringLiteral("/Database");
      QDir().mkpath(folder);
      {
        ledger::LedgerDb db;
        db.open(fx.ledgerFile().toStdString(), "x");
      }
      if (QProcess::execute(QStringLiteral("mount"), {"--bind", "-o", "ro", folder, folder}) == 0) {
        QProcess::execute(QStringLiteral("mount"), {"-o", "remount,bind,ro", folder});
        mounted = true;
      } else {
        QFile::setPermissions(fx.ledgerFile(), QFile::ReadOwner);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
      }
    });
    const QStringList files = QDir(folder).entryList(QDir::Files);
    if (!mounted && geteuid() == 0) {
      f.end();
      QSKIP("no read-only place here (a bind mount needs root, permissions do not hold root back)");
    }
    QCOMPARE(f.platform.balloons.size(), 1);
    QVERIFY(f.platform.balloons[0].text.contains(QStringLiteral("read-only")));
    QVERIFY(f.ledger()->db().isOpen());
    f.poll(game(10000, {}));
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    f.end();
    QCOMPARE(QDir(folder).entryList(QDir::Files), files);
    if (mounted) QProcess::execute(QStringLiteral("umount"), {folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // Another program holds the ledger's lock: the change waits, one balloon says so, and it is
  // written once the lock is gone.
  void lockedLedgerRetried() {
    Fixture f;
    f.poll(game(10000, {}));
    sqlite3* other = nullptr;
    sqlite3_open(f.ledgerFile().toUtf8().constData(), &other);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    // The price book, in the same file, says so for its markets.
    const auto ledgerBalloons = [&f] {
      return std::count_if(f.platform.balloons.begin(), f.platform.balloons.end(),
                           [](const auto& b) { return b.title == QStringLiteral("Trading Ledger"); });
    };
    QCOMPARE(ledgerBalloons(), 1);
    QVERIFY(f.platform.balloons[0].text.contains(QStringLiteral("cannot be written")));
    QCOMPARE(f.ledger()->db().countTrades(ledger::Filter{}), 0);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    f.poll(game(9000, {"FOOD - 10"}));
    QCoreApplication::processEvents();
    QCOMPARE(f.ledger()->db().countTrades(ledger::Filter{}), 1);
    QCOMPARE(ledgerBalloons(), 1);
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

  // Figures of billions and a pilot's long name: the window still fits a 1280x720 screen, its
  // three summary texts wrap apart from each other, each whole, and no button is off the edge.
  void windowFitsALaptopScreen() {
    QTemporaryDir dir;
    ledger::LedgerDb db;
    QCOMPARE(db.open(dir.filePath(QStringLiteral("Ledger.sqlite")).toStdString(), "x").result,
             ledger::OpenReport::Result::Created);
    FakePlatform platform;
    platform.clock = QDateTime(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
    const int64_t start = platform.clock.toMSecsSinceEpoch() - 3600 * 1000;
    ledger::Recorder recorder(db);
    const auto poll = [&recorder](int64_t at, int64_t cash, int32_t units, int32_t price) {
      ledger::Snapshot s;
      s.atMs = at;
      s.pilot = "Kestrel " + std::string(150, 'V');
      s.cash = cash;
      if (units > 0) s.bays[0] = ledger::Bay{"FOOD", units};
      s.localPrices = {{"FOOD", price}};
      recorder.observe(s);
    };
    const int64_t rich = 9'000'000'000'000'000'000;
    poll(start, rich, 0, 2'000'000'000);
    poll(start + 1000, rich - 20'000'000'000, 10, 2'000'000'000);
    poll(start + 9 * 60000, 1000, 10, -1);  // a fine of billions
    poll(start + 18 * 60000, 1010, 0, 1);
    recorder.end();

    LedgerWindow w(db, platform);
    w.resize(1280, 720);
    w.show();
    w.layout()->activate();
    QVERIFY2(w.minimumSizeHint().width() <= 1280, QByteArray::number(w.minimumSizeHint().width()).constData());
    QVERIFY(w.minimumWidth() <= 1280);
    QVERIFY(w.minimumSizeHint().height() <= 720);
    QCOMPARE(w.size(), QSize(1280, 720));
    QVERIFY2(w.summaryLabel(2)->text().contains(QStringLiteral("net -8,999,999,999,999,998,990 cr")),
             qPrintable(w.summaryLabel(2)->text()));
    for (int i = 0; i < 3; ++i) {
      const QLabel* label = w.summaryLabel(i);
      const QRect at(label->mapTo(&w, QPoint(0, 0)), label->size());
      QVERIFY(QRect(0, 0, 1280, 720).contains(at));
      QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
      if (i > 0) {
        const QLabel* before = w.summaryLabel(i - 1);
        QVERIFY(before->mapTo(&w, QPoint(before->width(), 0)).x() + 4 <= at.left());
      }
    }
    for (const char* name : {"btnLedgerExportTrades", "btnLedgerExportSessions", "cbLedgerPilot"}) {
      const QWidget* widget = w.findChild<QWidget*>(QLatin1String(name));
      QVERIFY(widget->mapTo(&w, QPoint(widget->width(), 0)).x() <= 1280);
    }
  }

  // The window shows what the ledger holds, and its export writes the same CSV as orbitra-cli.
  void windowListsAndExport() {
    Fixture f;
    f.poll(game(100000, {}));
    f.poll(game(79000, {"FOOD - 10", "DIAM - 10"}));
    f.poll(game(85000, {"FOOD - 10"}).set(173, "DIAM/600/0"));
    f.poll(game(88500, {"FOOD - 10"}));  // a bounty
    f.poll(game(88500, {"FOOD - 10"}));  // no cargo followed it: income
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
    // Profit (the sale under its cost) and net (the cash, the bounty with it) apart; four minutes
    // of play make no rate.
    QCOMPARE(w->summaryLabel(0)->text(), QStringLiteral("Today: profit -14,000 cr (\u2013 cr/h), net -11,500 cr"));
    QCOMPARE(w->summaryLabel(2)->text(),
             w->summaryLabel(0)->text().replace(QStringLiteral("Today"), QStringLiteral("This Session")));

    const QAbstractItemModel* sessions = w->sessionsModel();
    QCOMPARE(sessions->data(sessions->index(0, LedgerSessionsModel::Net)).toString(), QStringLiteral("-11,500 cr"));
    QCOMPARE(sessions->data(sessions->index(0, LedgerSessionsModel::Profit)).toString(), QStringLiteral("-14,000 cr"));
    QCOMPARE(sessions->data(sessions->index(0, LedgerSessionsModel::NetPerHour)).toString(), QStringLiteral("\u2013"));

    // What the hold holds now, at what it cost and what it would fetch here.
    const QStandardItemModel* hold = w->holdModel();
    QCOMPARE(hold->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < hold->columnCount(); ++c) row << hold->item(0, c)->text();
    QCOMPARE(row, (QStringList{"Food Supplies", "10", "100.00 cr", "1,000 cr", "0 cr"}));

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
