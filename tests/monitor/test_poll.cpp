// The polling cycle with the tray form and its hidden Orbitra window: export files written between
// polls, what the pages show, the alerts with their order, cash tracking and failure containment.

#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "config/uBigIni.h"
#include "resources/ImageLists.h"
#include "shell/OrbitraApplication.h"
#include "shell/uMain.h"
#include "window/CargoPage.h"
#include "window/EarningsPage.h"
#include "window/EconomyPage.h"
#include "window/PilotManagerPage.h"
#include "window/LogList.h"
#include "window/ReportList.h"
#include "window/uOrbitra.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QtTest>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::SaveData;

namespace {

// A platform whose regional time format cannot be read: a failure inside a display step.
class BrokenClockPlatform : public FakePlatform {
 public:
  bool broken = false;
  QString longTimeFormat() override {
    if (broken) throw std::runtime_error("no time format");
    return FakePlatform::longTimeFormat();
  }
};

struct Fixture {
  QTemporaryDir dir;
  BrokenClockPlatform platform;
  std::unique_ptr<TfrmMain> form;

  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString cfg() const { return data() + QStringLiteral("/Orbitra.cfg"); }
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }
  QString savedata() const { return profile() + QStringLiteral("/savedata.txt"); }
  QString sound(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  Fixture() {
    QDir().mkpath(profile());
    form = std::make_unique<TfrmMain>(platform, data());
    form->FormCreate();
    form->core().fOptions.LegacyProfile = profile().toStdString();
    // Sounds the fake platform can find, one per alert.
    for (const char* s : {"slots.wav", "cargo.wav", "goal.wav", "waypoint.wav"}) test::writeAll(sound(s), "RIFF");
    form->core().fOptions.Sounds.SlotFull = sound("slots.wav").toStdString();
    form->core().fOptions.Sounds.CargoFull = sound("cargo.wav").toStdString();
    form->core().fOptions.Sounds.CashGoalReached = sound("goal.wav").toStdString();
    form->core().fOptions.Sounds.ApproachWaypoint = sound("waypoint.wav").toStdString();
    platform.events.clear();
  }

  TfrmOrbitra* window() const { return form->frmOrbitra(); }
  template <typename T>
  T* find(const char* name) const {
    T* w = window()->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no %s", name);
    return w;
  }
  ReportList* list(const char* name) const { return find<ReportList>(name); }
  QString text(const char* name) const { return find<QLabel>(name)->text(); }

  void poll(const SaveData& save) {
    QVERIFY(test::writeAll(savedata(), save.bytes()));
    form->tmrMainTimer();
  }
  // The events since the last call, with the sounds named by file.
  QStringList takeEvents() {
    QStringList out;
    for (const QString& e : platform.events) out << QString(e).replace(dir.path() + QLatin1Char('/'), QString());
    platform.events.clear();
    return out;
  }
};

QStringList rowTexts(QTreeWidgetItem* item, int columns) {
  QStringList out;
  for (int i = 0; i < columns; ++i) out << item->text(i);
  return out;
}

QStringList rowTexts(const LogList* list, int row, int columns) {
  QStringList out;
  for (int i = 0; i < columns; ++i) out << list->text(row, i);
  return out;
}

}  // namespace

class TestPoll : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

  void cargoRowsAndSummary_data() {
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<QList<QByteArray>>("bays");
    QTest::addColumn<QStringList>("row3");
    QTest::addColumn<QString>("slotsText");
    QTest::addColumn<QString>("worth");
    QTest::addColumn<QString>("total");
    QTest::newRow("food at a local price, an unpriced code")
        << 5 << QList<QByteArray>{"", "XXXX - 4", "FOOD - 12"}
        << QStringList{"03", "Food Supplies", "12", "1,250", "15,000"} << "Slots : 2 / 5"
        << "Approx. Worth: \n14,996"
        << "Total : 16/125";
    QTest::newRow("all bays empty") << 7 << QList<QByteArray>{} << QStringList{"03", "Empty", "", "", ""}
                                    << "Slots : 0 / 7"
                                    << "Approx. Worth: \n0"
                                    << "Total : 0/175";
  }
  void cargoRowsAndSummary() {
    QFETCH(int, slotCount);
    QFETCH(QList<QByteArray>, bays);
    QFETCH(QStringList, row3);
    QFETCH(QString, slotsText);
    QFETCH(QString, worth);
    QFETCH(QString, total);
    Fixture f;
    f.poll(SaveData().hold(slotCount, bays).set(172, "FOOD/1250/3"));
    ReportList* cargo = f.list("lvCargo");
    QCOMPARE(cargo->rowCount(), 10);
    QCOMPARE(rowTexts(cargo->row(2), 5), row3);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(cargo->row(i)->text(0), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    QCOMPARE(f.text("stSlots"), slotsText);
    QCOMPARE(f.text("lblWorth"), worth);
    QCOMPARE(f.text("stTotal"), total);
    auto* slotsBar = f.find<QProgressBar>("pbarCargoSlots");
    QCOMPARE(slotsBar->maximum(), slotCount);
    QCOMPARE(slotsBar->value(), bays.size() > 1 ? 2 : 0);
    QCOMPARE(f.find<QProgressBar>("pbarCargo")->maximum(), slotCount * 25);
    if (bays.size() > 1) {
      // The unpriced code: -1 a unit, its own code for a name, and no icon.
      QCOMPARE(rowTexts(cargo->row(1), 5), (QStringList{"02", "XXXX", "4", "-1", "-4"}));
      QVERIFY(cargo->row(1)->icon(0).isNull());
      QVERIFY(!cargo->row(2)->icon(0).isNull());
    }
  }

  void economyInTableOrder() {
    Fixture f;
    f.poll(SaveData().set(175, "ELEC/120/-5"));
    ReportList* econ = f.list("lvEcon");
    QCOMPARE(econ->rowCount(), 27);
    QCOMPARE(rowTexts(econ->row(3), 3), (QStringList{"Electonic Components", "120", "-5%"}));
    QCOMPARE(econ->row(23)->text(0), QStringLiteral("Radio Recievers"));
    QCOMPARE(econ->row(24)->text(0), QStringLiteral("Radio Transmitters"));
  }

  void selectionKeptAcrossRefills() {
    Fixture f;
    f.poll(SaveData());
    f.list("lvCargo")->selectRow(4);
    f.list("lvEcon")->selectRow(20);
    f.poll(SaveData().cash(99));
    f.poll(SaveData().cash(98));
    QCOMPARE(f.list("lvCargo")->selectedRow(), 4);
    QCOMPARE(f.list("lvEcon")->selectedRow(), 20);
    f.list("lvCargo")->clearSelection();
    f.poll(SaveData());
    QCOMPARE(f.list("lvCargo")->selectedRow(), -1);
    QCOMPARE(f.list("lvEcon")->selectedRow(), 20);
  }

  void alertsInOrderOnceAndRearmed() {
    Fixture f;
    // A goal the cash has not reached arms the cash alert (it starts latched).
    f.form->core().fCash.fCashGoal = 2000000;
    const QList<QByteArray> full = {"FOOD - 25", "MEDS - 25"};
    f.poll(SaveData().cash(1500000).hold(2, {"FOOD - 25"}));
    QCOMPARE(f.takeEvents(), QStringList{});
    // Everything at once: the cash balloon before its sound, the cargo sounds before their balloons.
    f.poll(SaveData().cash(2000000).hold(2, full));
    QCOMPARE(f.takeEvents(), (QStringList{"balloon:Orbitra", "sound:goal.wav", "sound:cargo.wav", "balloon:Orbitra",
                                          "sound:slots.wav", "balloon:Orbitra"}));
    QCOMPARE(f.platform.balloons[0].text, QStringLiteral("Cash Goal Reached!2,000,000"));
    QCOMPARE(f.platform.balloons[1].text, QStringLiteral("Cargo Full!"));
    QCOMPARE(f.platform.balloons[2].text, QStringLiteral("Cargo Slots Used Up!"));
    QCOMPARE(f.platform.balloons[2].timeoutMs, 750);
    // Still holding: nothing again, nor after a file too short to read.
    f.poll(SaveData().cash(2500000).hold(2, full));
    QVERIFY(test::writeAll(f.savedata(), test::readAll(test::dataPath(QStringLiteral("savedata-short.txt")))));
    f.form->tmrMainTimer();
    QCOMPARE(f.takeEvents(), QStringList{});
    // One unit short and below the goal re-arms the cash and cargo-full alerts, not the slots one.
    f.poll(SaveData().cash(10).hold(2, {"FOOD - 25", "MEDS - 24"}));
    f.poll(SaveData().cash(2000001).hold(2, full));
    QCOMPARE(f.takeEvents(), (QStringList{"balloon:Orbitra", "sound:goal.wav", "sound:cargo.wav", "balloon:Orbitra"}));
    QVERIFY(!f.platform.sounds.contains(f.sound("waypoint.wav")));
  }

  void shipWithoutBaysAndQuietNotifiers() {
    Fixture f;
    f.form->core().fOptions.DoNotifiers = false;
    f.poll(SaveData().hold(0, {}));
    // 0 units fill a hold of 0, and 0 bays are all of its 0 bays; with notifiers off only sounds.
    QCOMPARE(f.takeEvents(), (QStringList{"sound:cargo.wav", "sound:slots.wav"}));
    f.poll(SaveData().hold(0, {}));
    QCOMPARE(f.takeEvents(), QStringList{});
  }

  void goalAlreadyMetAtStartIsSilent() {
    Fixture f;
    f.poll(SaveData().cash(5000000).hold(4, {}));
    QCOMPARE(f.takeEvents(), QStringList{});
    QCOMPARE(f.form->core().fCash.fCashGoal, int64_t(1000000));
    auto* bar = f.find<QProgressBar>("pbarCashGoal");
    QCOMPARE(bar->value(), bar->maximum());  // a cash above the goal fills the bar
  }

  void cashHistoryChartAndLog() {
    Fixture f;
    f.form->core().fCash.fCashHistory[10] = 900;
    f.poll(SaveData().cash(1000));
    auto* log = f.find<LogList>("lvCashLog");
    QCOMPARE(log->rowCount(), 0);  // the baseline is not a change
    QCOMPARE(f.text("stCash"), QStringLiteral("Cash : 1,000"));
    QCOMPARE(f.text("stTopCash"), QStringLiteral("Top Cash This Session : 1,000"));
    QChart* chart = f.find<QChartView>("chrtMain")->chart();
    QCOMPARE(chart->series().size(), 1);
    QCOMPARE(qobject_cast<QBarSeries*>(chart->series()[0])->barSets()[0]->count(), 0);  // the designed, empty series

    f.platform.clock = QDateTime(QDate(2026, 12, 16), QTime(12, 0, 5));
    f.poll(SaveData().cash(1500));
    QCOMPARE(f.text("stTopCash"), QStringLiteral("Top Cash This Session : 1,000"));  // before 1500 joined
    f.platform.clock = QDateTime(QDate(2026, 12, 16), QTime(12, 0, 9));
    f.poll(SaveData().cash(1200));
    f.poll(SaveData().cash(1200));  // no change: no row, no redraw
    QCOMPARE(log->rowCount(), 2);
    QCOMPARE(rowTexts(log, 0, 4), (QStringList{"12:00:09", "1,200", "Loss", "300"}));
    QCOMPARE(rowTexts(log, 1, 4), (QStringList{"12:00:05", "1,500", "Gain", "500"}));
    QCOMPARE(log->selectedRow(), 0);
    QVERIFY(!log->icon(0).isNull());
    QCOMPARE(f.text("stTopCash"), QStringLiteral("Top Cash This Session : 1,500"));
    const auto& h = f.form->core().fCash.fCashHistory;
    QCOMPARE((std::vector<int64_t>{h[48], h[49], h[50]}), (std::vector<int64_t>{1000, 1500, 1200}));
    QCOMPARE(h[8], int64_t(900));  // shifted twice towards the old end

    QCOMPARE(chart->series().size(), 1);
    auto* series = qobject_cast<QBarSeries*>(chart->series()[0]);
    QVERIFY(series);
    QBarSet* bars = series->barSets().value(0);
    QCOMPARE(bars->count(), 51);
    QCOMPARE(bars->at(50), 1200.0);
    QCOMPARE(bars->at(8), 900.0);
    QCOMPARE(bars->color(), QColor(0, 128, 0));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(y && y->max() >= 1500 && y->min() <= 0);
  }

  void goalEditor() {
    Fixture f;
    auto* edit = f.find<QSpinBox>("seCashGoal");
    auto* plus = f.find<QToolButton>("SpeedButton1");
    auto* minus = f.find<QToolButton>("SpeedButton2");
    QCOMPARE(plus->toolTip(), QStringLiteral("Increase Goal by 1 Million"));
    QCOMPARE(edit->value(), 1000000);
    plus->click();
    QCOMPARE(edit->value(), 2000000);
    QCOMPARE(f.form->core().fCash.fCashGoal, int64_t(2000000));
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Goal", "CashGoal", 0), 2000000);
    edit->setValue(500000);
    minus->click();
    QCOMPARE(edit->value(), 0);
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Goal", "CashGoal", -1), 0);
    // Typed, not yet entered, then "+": the typed number is the one raised.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3000000"));
    plus->click();
    QCOMPARE(edit->value(), 4000000);
    QCOMPARE(f.form->core().fCash.fCashGoal, int64_t(4000000));
    // Typed and left: any value is taken as it is.
    edit->setValue(-5);
    emit edit->editingFinished();
    QCOMPARE(f.form->core().fCash.fCashGoal, int64_t(-5));
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Goal", "CashGoal", 0), -5);
    // A goal of 0 becomes cash + 1,000,000 at the next poll; the editor keeps its 0 until shown.
    edit->setValue(0);
    emit edit->editingFinished();
    f.poll(SaveData().cash(250));
    QCOMPARE(f.form->core().fCash.fCashGoal, int64_t(1000250));
    QCOMPARE(edit->value(), 0);
    QCOMPARE(f.find<QProgressBar>("pbarCashGoal")->maximum(), 1000250);
    QCOMPARE(f.find<QProgressBar>("pbarCashGoal")->value(), 250);
    f.form->actMainShowMainWindowExecute();
    QCOMPARE(edit->value(), 1000250);
  }

  void missingFileFreezesThePages() {
    Fixture f;
    f.poll(SaveData().cash(777));
    QFile::remove(f.savedata());
    f.form->core().fData.Player.Cash = 5;  // would show if the poll got as far as the window
    f.form->tmrMainTimer();
    QVERIFY(f.form->tmrMain()->isActive());
    QCOMPARE(f.text("stCash"), QStringLiteral("Cash : 777"));
    f.poll(SaveData().cash(778));
    QCOMPARE(f.text("stCash"), QStringLiteral("Cash : 778"));
  }

  void derivationErrorSkipsTheDisplay() {
    Fixture f;
    f.poll(SaveData());
    const int rows = f.list("lvCargo")->rowCount();
    f.list("lvCargo")->selectRow(2);
    // The name is derived before the cash, which does not convert.
    f.poll(SaveData().set(0, "Other Pilot").set(2, "12x45"));
    QVERIFY(f.form->tmrMain()->isActive());
    QCOMPARE(f.form->core().fData.Player.PilotName, std::string("Other Pilot"));
    QCOMPARE(f.find<QLabel>("lblPilotName")->text(), QStringLiteral("Mara Quillon"));
    QCOMPARE(f.list("lvCargo")->rowCount(), rows);
    QCOMPARE(f.list("lvCargo")->selectedRow(), 2);
    f.poll(SaveData().set(0, "Other Pilot"));
    QCOMPARE(f.find<QLabel>("lblPilotName")->text(), QStringLiteral("Other Pilot"));
  }

  void displayFailureIsReportedAndPollingResumes() {
    Fixture f;
    auto* app = OrbitraApplication::instance();
    app->setExceptionHandler([&f](const QString& m) { f.form->sysAppPropException(m); });
    f.poll(SaveData().cash(100));
    f.platform.broken = true;  // the log row of the next change cannot be stamped
    QVERIFY(test::writeAll(f.savedata(), SaveData().cash(200).hold(3, {}).bytes()));
    QMetaObject::invokeMethod(f.form.get(), &TfrmMain::tmrMainTimer, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(f.platform.warnings.size(), 1, 2000);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.platform.warnings[0].message, QStringLiteral("no time format"));
    QVERIFY(!f.form->tmrMain()->isActive());                       // the poll ended early
    QCOMPARE(f.text("stSlots"), QStringLiteral("Slots : 5 / 6"));  // steps after the failure did not run
    f.form->tmrUpdateBUListTimer();
    QVERIFY(f.form->tmrMain()->isActive());
    f.platform.broken = false;
    f.poll(SaveData().cash(300).hold(3, {}));
    QCOMPARE(f.text("stSlots"), QStringLiteral("Slots : 0 / 3"));
    app->setExceptionHandler({});
  }

  // The poll's one outlet: a read gives the state, the file and the alerts raised, with or without
  // the Orbitra window; a poll that reads nothing new (a short file, no file) gives nothing.
  void outcomeOfEveryRead() {
    Fixture f;
    std::vector<PollOutcome> seen;
    QObject::connect(&f.form->core(), &Companion::polled, [&seen](const PollOutcome& o) { seen.push_back(o); });
    f.form->core().fCash.fCashGoal = 2000000;
    f.platform.clock = QDateTime(QDate(2026, 12, 16), QTime(12, 0, 5), Qt::UTC);
    f.poll(SaveData().cash(1500000).hold(2, {"FOOD - 25"}));
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].data.Player.Cash, int64_t(1500000));
    QCOMPARE(QString::fromStdString(seen[0].savedataPath), f.savedata());
    QCOMPARE(seen[0].polledAtMs, f.platform.clock.toMSecsSinceEpoch());
    QCOMPARE(seen[0].fileModifiedMs, QFileInfo(f.savedata()).lastModified().toMSecsSinceEpoch());
    QVERIFY(seen[0].alertsRaised.empty());
    f.poll(SaveData().cash(2000000).hold(2, {"FOOD - 25", "MEDS - 25"}));
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen[1].alertsRaised,
             (std::vector<AlertSound>{AlertSound::CashGoalReached, AlertSound::CargoFull, AlertSound::SlotFull}));
    QVERIFY(test::writeAll(f.savedata(), test::readAll(test::dataPath(QStringLiteral("savedata-short.txt")))));
    f.form->tmrMainTimer();
    QFile::remove(f.savedata());
    f.form->tmrMainTimer();
    QCOMPARE(seen.size(), size_t(2));
    QVERIFY(f.form->tmrMain()->isActive());
    // Alerts come from the window's display steps; without the window the state still goes out.
    delete f.form->frmOrbitra();
    f.poll(SaveData().cash(42));
    QCOMPARE(seen.size(), size_t(3));
    QCOMPARE(seen[2].data.Player.Cash, int64_t(42));
  }

  // A feature's rows through the host: every later outcome carries them as they stand, a new text
  // takes its caption's place, an empty one takes the row away; a feature's Tools entry is found by
  // its name.
  void featureRowsThroughTheHost() {
    Fixture f;
    std::vector<PollOutcome> seen;
    FeatureHost& host = f.form->host();
    QObject::connect(&host, &FeatureHost::polled, [&](const PollOutcome& o) { seen.push_back(o); });
    host.publishRow(QStringLiteral("Price Book"), QStringLiteral("Best buy here"), QStringLiteral("Gold"));
    host.publishRow(QStringLiteral("Price Book"), QStringLiteral("Best sale"), QStringLiteral("Ore"));
    f.poll(SaveData());
    f.poll(SaveData().cash(7));
    host.publishRow(QStringLiteral("Price Book"), QStringLiteral("Best buy here"), QStringLiteral("Silver"));
    host.publishRow(QStringLiteral("Price Book"), QStringLiteral("Best sale"), QString());
    f.poll(SaveData().cash(8));
    QCOMPARE(seen.size(), size_t(3));
    const std::vector<FeatureRow> both{{"Price Book", "Best buy here", "Gold"}, {"Price Book", "Best sale", "Ore"}};
    QCOMPARE(seen[0].featureRows, both);
    QCOMPARE(seen[1].featureRows, both);
    QCOMPARE(seen[2].featureRows, (std::vector<FeatureRow>{{"Price Book", "Best buy here", "Silver"}}));

    auto* entry = new QAction(QStringLiteral("Fuel Log"), &host);
    entry->setObjectName(QStringLiteral("actToolsFuelLog"));
    host.addToolsEntry(entry);
    QCOMPARE(host.toolsEntry(QStringLiteral("actToolsFuelLog")), entry);
    QCOMPARE(host.toolsEntry(QStringLiteral("actToolsNone")), nullptr);
  }

  // A feature's alert through the host: its balloon at once, its sound after the poll (never inside
  // it), and the alert in the outcome after the one whose handler raised it.
  void featureAlertThroughTheHost() {
    Fixture f;
    std::vector<PollOutcome> seen;
    FeatureHost& host = f.form->host();
    QObject::connect(&host, &FeatureHost::polled, [&](const PollOutcome& o) {
      seen.push_back(o);
      if (seen.size() == 1) host.raiseAlert(QStringLiteral("Fuel Log"), QStringLiteral("Tank low"), f.sound("waypoint.wav"));
    });
    f.poll(SaveData());
    QCOMPARE(f.takeEvents(), QStringList{"balloon:Fuel Log"});  // the sound not yet: the poll is under way
    QCOMPARE(f.platform.balloons.last().text, QStringLiteral("Tank low"));
    QVERIFY(seen[0].featureAlerts.empty());
    QTRY_VERIFY(!f.platform.sounds.isEmpty());
    QCOMPARE(f.takeEvents(), QStringList{"sound:waypoint.wav"});
    f.poll(SaveData());
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen[1].featureAlerts, (std::vector<FeatureAlert>{{"Fuel Log", "Tank low"}}));
    QVERIFY(seen[1].alertsRaised.empty());
    f.poll(SaveData());
    QVERIFY(seen[2].featureAlerts.empty());
    // With the notifiers off the alert is still listed, without its balloon.
    f.form->core().fOptions.DoNotifiers = false;
    host.raiseAlert(QStringLiteral("Fuel Log"), QStringLiteral("Tank empty"));
    f.poll(SaveData());
    QCOMPARE(seen[3].featureAlerts, (std::vector<FeatureAlert>{{"Fuel Log", "Tank empty"}}));
    QCoreApplication::processEvents();
    QCOMPARE(f.takeEvents(), QStringList{});
  }

  void pilotPageFollowsThePoll() {
    Fixture f;
    f.poll(SaveData().set(86, "2500").set(87, "24500000"));  // between Ensign and the next rank
    QCOMPARE(f.find<QLabel>("lblPilotName")->text(), QStringLiteral("Mara Quillon"));
    QCOMPARE(f.text("lblFaction"), QStringLiteral("Faction : Alliance"));
    QCOMPARE(f.text("lblCash"), QStringLiteral("Cash : 12,345,678"));
    QCOMPARE(f.find<QLineEdit>("txtPilotKills")->text(), QStringLiteral("187"));
    QCOMPARE(f.find<QLineEdit>("txtPilotContracts")->text(), QStringLiteral("64"));
    QCOMPARE(f.text("lblRatingCiv"), QStringLiteral("Civilian Rating : Expert"));
    QCOMPARE(f.find<QLabel>("imgCivRank")->pixmap().toImage(), ilCivRank().pixmap(5).toImage());
    QCOMPARE(f.text("lblRatingMilitary"), QStringLiteral("Military Rating : Trainee"));
    QCOMPARE(f.find<QLabel>("imgMilitaryRank")->pixmap().toImage(), ilMilRank().pixmap(0).toImage());
  }
};

int main(int argc, char** argv) {
  orbitra::OrbitraApplication app(argc, argv);
  TestPoll t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_poll.moc"
