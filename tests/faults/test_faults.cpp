// Faults from outside while the program runs: the configuration file turned into a folder, the
// profile folder deleted and made again, an export file cut off part-way through a write, a backup
// onto a full file system and a backup folder of a thousand archives. Each ends the way a player
// expects: no crash, a failure reported in the warning dialog, nothing lost.

#include "FakePlatform.h"
#include "FileSizeLimit.h"
#include "SaveData.h"
#include "TestData.h"
#include "TrayFixture.h"
#include "shell/OrbitraApplication.h"
#include "shell/uMain.h"
#include "window/BackupsPage.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QLabel>
#include <QRandomGenerator>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace orbitra;
using orbitra::test::readAll;
using orbitra::test::noise;
using orbitra::test::writeAll;

namespace {

// The realistic export file with its cash line set.
QByteArray saveData(qint64 cash) { return test::SaveData().cash(cash).bytes(); }

// One tray form with its (hidden) Orbitra window on private data, profile and backup folders.
struct Fixture : test::TrayFixture {
  std::unique_ptr<TfrmMain> form;

  explicit Fixture(const QString& backupFolder = QString()) {
    platform.clock = QDateTime(QDate(2024, 12, 14), QTime(14, 5, 33));
    QDir().mkpath(profile());
    QDir().mkpath(backups(backupFolder));
    form = createForm();
    form->core().fOptions.LegacyProfile = profile().toStdString();
    form->core().fOptions.BackupDir = backups(backupFolder).toStdString();
    writeAll(sound(), "RIFF");
    form->core().fOptions.Sounds.BackupCreated = sound().toStdString();
    form->tmrUpdateTimer();
    platform.events.clear();
  }
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }
  QString savedata() const { return profile() + QStringLiteral("/savedata.txt"); }
  QString backups(const QString& folder = QString()) const {
    return folder.isEmpty() ? dir.filePath(QStringLiteral("backups")) : folder;
  }
  QString backupDir() const { return QString::fromStdString(form->core().fOptions.BackupDir) + QLatin1Char('/'); }
  QString sound() const { return dir.filePath(QStringLiteral("created.wav")); }
  QString cashText() const { return form->frmOrbitra()->findChild<QLabel*>(QStringLiteral("stCash"))->text(); }
  QTreeWidget* list() const { return form->frmOrbitra()->backupsPage()->lvBackups(); }
  QStringList rows(int column = 0) const {
    QStringList out;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) out << list()->topLevelItem(i)->text(column);
    return out;
  }
  void poll(const QByteArray& bytes) {
    QVERIFY(writeAll(savedata(), bytes));
    form->tmrMainTimer();
  }
};

// A small file system for the backup folder: a 1 MiB tmpfs where this process may mount one (root
// outside a locked-down container), else a file-size limit on the process while the backup runs.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const QString& folder) : fFolder(folder) {
    QDir().mkpath(folder);
    if (::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=1m") == 0) {
      fMounted = true;
    } else {
      fWhy = QString::fromLocal8Bit(std::strerror(errno));
    }
  }
  ~SmallFileSystem() {
    if (fMounted) ::umount2(fFolder.toLocal8Bit().constData(), MNT_DETACH);
  }
  bool mounted() const { return fMounted; }
  QString why() const { return fWhy; }
  // Runs work with the file system full for anything as big as the export of a large profile.
  template <typename Work>
  void whileFull(Work work) {
    if (fMounted) {
      work();
    } else {
      test::FileSizeLimit limit(1024 * 1024);
      work();
    }
  }

 private:
  QString fFolder;
  bool fMounted = false;
  QString fWhy;
};

}  // namespace

class TestFaults : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

  void configPathTurnedIntoFolder() {
    Fixture f;
    f.form->core().fCash.fCashHistory[50] = 4200;
    // Something else puts a folder where the configuration file goes, with a file of its own in it.
    QVERIFY(QDir().mkpath(f.cfg()));
    QVERIFY(writeAll(f.cfg() + QStringLiteral("/keep.txt"), "mine"));

    // The new day's backups cannot read their switches: the exception handler reports it, and the
    // timetable goes on ticking so the backups resume once the file is back.
    auto* app = OrbitraApplication::instance();
    app->setExceptionHandler([&f](const QString& m) { f.form->sysAppPropException(m); });
    f.form->core().fLastDay = 13;
    QMetaObject::invokeMethod(f.form.get(), &TfrmMain::tmrDailyEventsTimer, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(f.platform.warnings.size(), 1, 2000);
    app->setExceptionHandler({});
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Error"));
    QVERIFY2(f.platform.warnings[0].message.contains(QStringLiteral("Orbitra.cfg")),
             qPrintable(f.platform.warnings[0].message));
    QVERIFY(f.form->tmrDailyEvents()->isActive());

    // The shutdown save reports the folder and goes on to its end.
    f.form->FormClose();  // must not throw
    QCOMPARE(f.platform.warnings.size(), 2);
    QCOMPARE(f.platform.warnings[1].caption, QStringLiteral("Error"));
    QVERIFY2(f.platform.warnings[1].message.contains(QStringLiteral("Orbitra.cfg")),
             qPrintable(f.platform.warnings[1].message));
    // The folder is untouched and the shutdown went on to its end.
    QVERIFY(QFileInfo(f.cfg()).isDir());
    QCOMPARE(QDir(f.cfg()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("keep.txt")});
    QCOMPARE(readAll(f.cfg() + QStringLiteral("/keep.txt")), QByteArray("mine"));
    QVERIFY(!f.form->frmOrbitra());
    QVERIFY(!f.form->sysTray()->isVisible());
    QVERIFY(!f.form->tmrMain()->isActive());
  }

  void profileFolderDeletedAndRecreated() {
    Fixture f;
    f.poll(saveData(777));
    QCOMPARE(f.cashText(), QStringLiteral("Cash : 777"));
    f.form->actBackupPerodicExecute();
    const QString archive = f.backups() + QStringLiteral("/ProfileBU_Perodic_Pilot0.zip");
    QVERIFY(QFile::exists(archive));
    writeAll(f.profile() + QStringLiteral("/pilot0se.sw"), "pilot");
    f.form->actBackupPerodicExecute();
    const QByteArray before = readAll(archive);
    f.platform.events.clear();

    // The folder goes: polls skip quietly and keep what they showed, the backups are switched off,
    // and an hourly backup keeps the archive that could bring the pilot back.
    QVERIFY(QDir(f.profile()).removeRecursively());
    for (int i = 0; i < 3; ++i) f.form->tmrMainTimer();
    f.form->tmrUpdateTimer();
    QVERIFY(f.form->tmrMain()->isActive());
    QCOMPARE(f.cashText(), QStringLiteral("Cash : 777"));
    QCOMPARE(f.form->core().fData.Player.Cash, int64_t(777));
    QVERIFY(!f.form->action(QStringLiteral("actBackupPerodic"))->isEnabled());
    f.form->actBackupPerodicExecute();
    QCOMPARE(readAll(archive), before);
    QCOMPARE(f.platform.events, QStringList{});

    // It comes back with a new export: the next poll reads it, the backups are on again.
    QVERIFY(QDir().mkpath(f.profile()));
    f.poll(saveData(778));
    f.form->tmrUpdateTimer();
    QCOMPARE(f.cashText(), QStringLiteral("Cash : 778"));
    QVERIFY(f.form->action(QStringLiteral("actBackupPerodic"))->isEnabled());
    QCOMPARE(f.platform.warnings.size(), 0);
  }

  void savedataTruncatedMidWrite_data() {
    QTest::addColumn<int>("cut");  // bytes of the new file on disk; negative: counted from its end
    QTest::addColumn<bool>("taken");
    QTest::newRow("emptied") << 0 << false;
    QTest::newRow("inside the cash line") << 14 << false;
    QTest::newRow("half") << -600 << false;
    QTest::newRow("last line missing") << -3 << false;
    QTest::newRow("last line without its line feed") << -1 << true;  // every value is complete
  }
  void savedataTruncatedMidWrite() {
    QFETCH(int, cut);
    QFETCH(bool, taken);
    Fixture f;
    f.poll(saveData(100));
    QCOMPARE(f.cashText(), QStringLiteral("Cash : 100"));
    const QByteArray next = saveData(2000);
    f.poll(next.left(cut >= 0 ? cut : next.size() + cut));
    QCOMPARE(f.cashText(), taken ? QStringLiteral("Cash : 2,000") : QStringLiteral("Cash : 100"));
    QCOMPARE(f.form->core().fData.Player.Cash, int64_t(taken ? 2000 : 100));
    QVERIFY(f.form->tmrMain()->isActive());
    // The game finishes its write: the next poll reads the whole file.
    f.poll(next);
    QCOMPARE(f.cashText(), QStringLiteral("Cash : 2,000"));
    QCOMPARE(f.platform.warnings.size(), 0);
  }

  void backupOntoFullFileSystem() {
    QTemporaryDir top;
    SmallFileSystem small(top.filePath(QStringLiteral("small")));
    if (small.mounted())
      qInfo("full file system: a 1 MiB tmpfs");
    else
      qInfo("full file system: a 1 MiB file-size limit (no tmpfs: %s)", qPrintable(small.why()));
    Fixture f(top.filePath(QStringLiteral("small")));
    const QString archive = f.backupDir() + QStringLiteral("ProfileBU_Pilot0.zip");
    writeAll(f.profile() + QStringLiteral("/pilot0se.sw"), "pilot");
    f.form->actBackupProfileExecute();
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.sounds.size(), 1);
    const QByteArray before = readAll(archive);
    QVERIFY(!before.isEmpty());

    // The next backup does not fit: the earlier archive stays as it was, nothing is announced, the
    // failure is reported, no temporary file is left behind and the list still shows the archive.
    QVERIFY(writeAll(f.profile() + QStringLiteral("/flightlog0.sw"), noise(3 * 1024 * 1024)));
    f.platform.events.clear();
    small.whileFull([&] { f.form->actBackupProfileExecute(); });
    QCOMPARE(f.platform.events, QStringList{QStringLiteral("warning:Error")});
    QVERIFY2(f.platform.warnings.last().message.contains(QStringLiteral("ProfileBU_Pilot0.zip")),
             qPrintable(f.platform.warnings.last().message));
    QCOMPARE(readAll(archive), before);
    QCOMPARE(QDir(f.backupDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"ProfileBU_Pilot0.zip"});
    QCOMPARE(f.rows(), QStringList{"ProfileBU_Pilot0.zip"});

    // Room again: the backup goes through.
    QFile::remove(f.profile() + QStringLiteral("/flightlog0.sw"));
    f.form->actBackupProfileExecute();
    QCOMPARE(f.platform.balloons.size(), 2);
    f.form.reset();
  }

  void backupFolderOfAThousandArchives() {
    Fixture f;
    // Created in shuffled order, names of mixed case: the list sorts by name without regard to case.
    QStringList names;
    for (int i = 0; i < 1000; ++i)
      names << QStringLiteral("%1 (%2).zip")
                   .arg(i % 3 ? "ProfileBU_Daily0" : "profilebu_daily0")
                   .arg(i, 4, 10, QChar('0'));
    QStringList shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (const QString& n : shuffled) QVERIFY(writeAll(f.backups() + '/' + n, "PK"));
    writeAll(f.backups() + QStringLiteral("/notes.txt"), "not an archive");
    const auto sorted = [](QStringList l) {
      std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
      });
      return l;
    };

    f.form->tmrUpdateBUListTimer();
    QCOMPARE(f.rows().size(), 1000);
    QCOMPARE(f.rows(), sorted(names));
    f.form->tmrUpdateBUListTimer();  // nothing changed
    QCOMPARE(f.rows(), sorted(names));

    // One archive goes, one comes, one is written again: the next refresh shows exactly that.
    QFile::remove(f.backups() + '/' + names[500]);
    names.removeAt(500);
    names << QStringLiteral("ProfileBU_Pilot0.zip");
    QVERIFY(writeAll(f.backups() + QStringLiteral("/ProfileBU_Pilot0.zip"), "PK"));
    const QString touched = names[10];
    const int row = sorted(names).indexOf(touched);
    QFile file(f.backups() + '/' + touched);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime older(QDate(2020, 1, 2), QTime(3, 4, 5));
    QVERIFY(file.setFileTime(older, QFileDevice::FileModificationTime));
    file.close();
    f.form->tmrUpdateBUListTimer();
    QCOMPARE(f.rows().size(), 1000);
    QCOMPARE(f.rows(), sorted(names));
    QCOMPARE(f.rows(1)[row], QStringLiteral("02/01/2020 03:04:05"));
  }
};

int main(int argc, char** argv) {
  orbitra::OrbitraApplication app(argc, argv);
  TestFaults t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_faults.moc"
