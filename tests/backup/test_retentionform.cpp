// The settings page of the "Retention" keys in the tray's settings dialog, and the backup care
// following what it writes. What the care does stands on the core alone (test_backupcare).

#include "../shell/WhenModal.h"
#include "FakePlatform.h"
#include "TestData.h"
#include "TrayFixture.h"
#include "ZipTools.h"
#include "backup/BackupCare.h"
#include "backup/RetentionPage.h"
#include "config/uBigIni.h"
#include "shell/uDLGOptions.h"
#include "shell/uMain.h"
#include "widgets/OrbitraStyle.h"
#include "window/BackupsPage.h"
#include "window/uOrbitra.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace orbitra;
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
using orbitra::test::writeAll;

namespace {

const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);
const QDateTime kStart(QDate(2024, 12, 14), QTime(14, 5, 33));
constexpr qint64 kGB = qint64(1) << 30;

// A tray form on private folders with the game's export file in its profile folder, a fake clock
// (14 December 2024 14:05:33) and plenty of room on the backup disk unless a test says otherwise.
struct Fixture : test::TrayFixture {
  std::unique_ptr<TfrmMain> form;
  QString profile, backups;

  explicit Fixture(const QByteArray& config = QByteArray()) {
    platform.clock = kStart;
    if (!config.isEmpty()) writeAll(cfg(), config);
    form = createForm();
    profile = dir.filePath("profile") + '/';
    backups = dir.filePath("backups") + '/';
    QDir().mkpath(profile);
    QDir().mkpath(backups);
    writeAll(profile + "pilot0se.sw", "pilot");
    writeAll(profile + "keymap10.sw", "keys");
    QFile::copy(test::dataPath("savedata.txt"), savedata());
    form->core().fOptions.LegacyProfile = profile.toStdString();
    form->core().fOptions.BackupDir = backups.toStdString();
    writeAll(dir.filePath("daily.wav"), "RIFF");
    form->core().fOptions.Sounds.DailyBackup = dir.filePath("daily.wav").toStdString();
    platform.freeSpace = 100 * kGB;
    form->tmrUpdateTimer();
    platform.events.clear();
    platform.balloons.clear();
  }
  QString savedata() const { return profile + "savedata.txt"; }
  BackupCare* care() const { return form->host().findChild<BackupCare*>(); }
};

template <typename T>
T* child(QObject* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  if (!w) qWarning("no %s", name);
  return w;
}

}  // namespace

class TestRetentionForm : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { QLocale::setDefault(kBritish); }

  // --- the settings page ------------------------------------------------------------------------------

  void settingsPage_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("shown");  // AfterFlight, idle, keep daily, quests, after-flight, before-restore
    QTest::newRow("no section: the defaults") << QByteArray() << "1 2 0 0 20 0";
    QTest::newRow("from the file") << QByteArray(
                                          "[Retention]\r\nAfterFlight=0\r\nAfterFlightIdleMinutes=7\r\n"
                                          "KeepDaily=30\r\nKeepBeforeRestore=5\r\n")
                                   << "0 7 30 0 20 5";
    QTest::newRow("out of range: the defaults")
        << QByteArray("[Retention]\r\nAfterFlightIdleMinutes=45\r\nKeepAfterFlight=-3\r\n") << "1 2 0 0 20 0";
  }
  void settingsPage() {
    QFETCH(QByteArray, config);
    QFETCH(QString, shown);
    Fixture f(config);
    auto values = [](TfrmDLGOptions* d) {
      return QStringLiteral("%1 %2 %3 %4 %5 %6")
          .arg(int(child<QCheckBox>(d, "chkAfterFlight")->isChecked()))
          .arg(child<QSpinBox>(d, "seAfterFlightIdle")->value())
          .arg(child<QSpinBox>(d, "seKeepDaily")->value())
          .arg(child<QSpinBox>(d, "seKeepQuests")->value())
          .arg(child<QSpinBox>(d, "seKeepAfterFlight")->value())
          .arg(child<QSpinBox>(d, "seKeepBeforeRestore")->value());
    };
    QString seen;
    const QByteArray before = readAll(f.cfg());
    // Cancel changes nothing.
    test::whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      seen = values(d);
      child<QSpinBox>(d, "seKeepQuests")->setValue(3);
      child<QPushButton>(d, "CancelButton")->click();
    });
    f.form->actApplicationSettingsExecute();
    QCOMPARE(seen, shown);
    QCOMPARE(readAll(f.cfg()), before);
    // OK writes the section and the running program follows it.
    test::whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      // The page is reached from its node under "Back-Ups", with its caption bar and rows.
      QTreeWidgetItem* node =
          d->selector()->findItems("Backup Retention", Qt::MatchExactly | Qt::MatchRecursive).value(0);
      // The dialog opens with only "General" expanded: the node is reached through its parent's expander.
      QVERIFY(node && node->parent() && node->parent()->text(0) == "Back-Ups");
      QVERIFY(!node->parent()->isExpanded());
      node->parent()->setExpanded(true);
      d->selector()->setCurrentItem(node);
      QCOMPARE(d->notebook()->currentIndex(), TfrmDLGOptions::PageOf(node));
      QWidget* page = d->notebook()->widget(TfrmDLGOptions::PageOf(node));
      QStringList bars, rows;
      for (HeadingBar* bar : page->findChildren<HeadingBar*>()) bars << bar->text();
      for (QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy()) rows << label->text();
      QCOMPARE(bars, (QStringList{"Backup Retention", "Keep The Newest Backups (0 = Keep All)"}));
      QCOMPARE(rows, (QStringList{"After-Flight Backup : ", "Idle Time : ", "Daily : ", "Quests : ", "After-Flight : ",
                                  "Before-Restore : ", ""}));
      // Nothing is cut off at the right: the page fits the notebook's width.
      QWidget* content = qobject_cast<QScrollArea*>(page)->widget();
      QVERIFY2(
          content->minimumSizeHint().width() <= d->notebook()->width(),
          qPrintable(QStringLiteral("%1 > %2").arg(content->minimumSizeHint().width()).arg(d->notebook()->width())));
      QCOMPARE(child<QSpinBox>(d, "seAfterFlightIdle")->isEnabled(), shown.startsWith('1'));
      child<QCheckBox>(d, "chkAfterFlight")->setChecked(true);
      QVERIFY(child<QSpinBox>(d, "seAfterFlightIdle")->isEnabled());
      child<QSpinBox>(d, "seAfterFlightIdle")->setValue(1);
      child<QSpinBox>(d, "seKeepQuests")->setValue(3);
      child<QPushButton>(d, "OKButton")->click();
    });
    f.form->actApplicationSettingsExecute();
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadString("Retention", "AfterFlight", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Retention", "AfterFlightIdleMinutes", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Retention", "KeepQuests", ""), std::string("3"));
    QCOMPARE(ini.ReadString("Retention", "KeepDaily", ""), shown.split(' ')[2].toStdString());
    QCOMPARE(f.care()->settings().keepOf(RetainedKind::Quests), 3);
    QCOMPARE(f.care()->watch().idleMs(), 60'000);
  }

  // OK without a change writes nothing: the file stays as it was, byte for byte, whatever its
  // "Retention" section holds (none, valid values, values the page shows as their defaults).
  void okWithoutChangeKeepsTheFile_data() {
    QTest::addColumn<QByteArray>("retention");
    QTest::newRow("no section") << QByteArray();
    QTest::newRow("a section") << QByteArray("[Retention]\r\nAfterFlight=0\r\nKeepDaily=30\r\n");
    QTest::newRow("out of range") << QByteArray("[Retention]\r\nAfterFlightIdleMinutes=45\r\nKeepAfterFlight=-3\r\n");
  }
  void okWithoutChangeKeepsTheFile() {
    QFETCH(QByteArray, retention);
    Fixture f;
    int seen = 0;
    auto ok = [&] {
      test::whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
        ++seen;
        child<QPushButton>(d, "OKButton")->click();
      });
      f.form->actApplicationSettingsExecute();
    };
    // The file as the dialog itself writes it, with the section added by hand.
    ok();
    const QByteArray before = readAll(f.cfg()) + retention;
    writeAll(f.cfg(), before);
    ok();
    QCOMPARE(seen, 2);
    QCOMPARE(readAll(f.cfg()), before);
  }
};

QTEST_MAIN(TestRetentionForm)
#include "test_retentionform.moc"
