// Backup sets, archive names, making archives, restoring with a safety archive, and the timetable,
// on temporary profile and backup folders. Every archive made is also tested by `unzip -t`.

#include "FileSizeLimit.h"
#include "archive/BackupSets.h"
#include "archive/BackupTimetable.h"
#include "config/uBigIni.h"

#include "TestData.h"
#include "ZipTools.h"

#include <QtTest>

#include <csignal>

using namespace orbitra;
using orbitra::test::makeZip;
using orbitra::test::noise;
using orbitra::test::pythonZipNames;
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
using orbitra::test::snapshot;
using orbitra::test::writeAll;

namespace {

// The entry names of an archive, in central-directory order, read by Python's zipfile; the archive
// must also pass `unzip -t` (an archive without entries is reported as empty).
QStringList entriesChecked(const QString& archive) {
  // unzip -t runs first. Its exit code decides whether an archive with entries is valid, and its
  // printed text decides for an archive without entries.
  const Run unzip = run(orbitra::test::tool(QStringLiteral("unzip")), {QStringLiteral("-t"), archive});
  const QStringList list = pythonZipNames(archive);
  // When Python lists no entries, unzip's exit code is ignored and its output must say the zipfile
  // is empty. Otherwise unzip must have exited with 0.
  const bool ok = list.isEmpty() ? unzip.output.contains("zipfile is empty") : unzip.code == 0;
  // On failure the result is a single marker string that carries unzip's output, so a QCOMPARE
  // against the expected names fails and prints the reason.
  return ok ? list : QStringList{"<unzip -t failed: " + QString::fromUtf8(unzip.output) + ">"};
}

#ifndef _WIN32
using orbitra::test::FileSizeLimit;
#endif

// The path the backup code gives a file in folder: the folder, the platform's path delimiter unless
// the folder already ends with it, and the name. On Windows the delimiter is a backslash, so a
// folder written with a closing "/" gets one more.
QString inFolder(const QString& folder, const QString& name) {
#ifdef _WIN32
  const QChar delimiter = QLatin1Char('\\');
#else
  const QChar delimiter = QLatin1Char('/');
#endif
  // For example, inFolder("/b", "x.zip") gives "/b/x.zip" on Linux, and so does "/b/". On Windows,
  // "/b/" does not end with a backslash, so the result is "/b/\x.zip".
  return folder.endsWith(delimiter) ? folder + name : folder + delimiter + name;
}

}  // namespace

// Each test builds its own folders inside one QTemporaryDir. The tests share that scratch folder
// and pick distinct folder names so that they stay apart.
class TestBackupSets : public QObject {
  Q_OBJECT

  QTemporaryDir fDir;
  // Paths are absolute inside the scratch folder. sat gives the same path as a std::string for the
  // backup API.
  QString at(const QString& name) const { return fDir.filePath(name); }
  std::string sat(const QString& name) const { return at(name).toStdString(); }
  // Turns the absolute paths returned by the backup code into paths relative to base, keeping
  // their order, so comparisons do not depend on where the temporary folder lives.
  QStringList names(const StringList& paths, const QString& base) {
    QStringList out;
    for (const std::string& p : paths) out << QDir(at(base)).relativeFilePath(QString::fromStdString(p));
    return out;
  }
  // A fresh folder under the scratch folder.
  QString fresh(const QString& name) {
    // The folder is removed before it is recreated, so files left by an earlier data row or test
    // cannot appear in this one.
    QDir(at(name)).removeRecursively();
    QDir().mkpath(at(name));
    return at(name);
  }

 private Q_SLOTS:
  void initTestCase() {
    // entriesChecked needs both tools, so every later check depends on them. A failure here stops
    // the run before any test starts.
    QVERIFY2(!orbitra::test::tool("unzip").isEmpty(), "unzip is needed");
    QVERIFY2(!orbitra::test::tool("python3").isEmpty(), "python3 is needed");
  }

  // --- sets and names ------------------------------------------------------------------------------

  void profileSetForPilot3_data() {
    QTest::addColumn<QString>("profile");
    QTest::newRow("with delimiter") << "p3/";
    QTest::newRow("without delimiter") << "p3";
  }
  void profileSetForPilot3() {
    QFETCH(QString, profile);
    // Both data rows use the same folder, once written with a closing "/" and once without, so
    // only "p3" is reset.
    fresh("p3");
    // Every numbered file 0..11 of every kind, plus other pilots' files; listed out of order.
    for (const char* kind : {"engineeringtemplate", "shiptemplate", "weapontemplate", "keymap"})
      for (int i = 11; i >= 0; --i) QVERIFY(writeAll(at(QStringLiteral("p3/%1%2.sw").arg(kind).arg(i)), "x"));
    QVERIFY(writeAll(at("p3/pilot0se.sw"), "other pilot"));
    QVERIFY(writeAll(at("p3/maplog3.sw"), "map"));
    // The set lists the pilot, map log and flight log first, then four kinds numbered 0..10. The
    // files numbered 11 and the other pilot's file are written but not expected.
    QStringList expected = {"pilot3se.sw", "maplog3.sw", "flightlog3.sw"};  // listed whether there or not
    for (const char* kind : {"keymap", "weapontemplate", "shiptemplate", "engineeringtemplate"})
      for (int i = 0; i <= 10; ++i) expected << QStringLiteral("%1%2.sw").arg(kind).arg(i);
    // QStringList comparison is order-sensitive, so the set's order is checked as well as its
    // contents.
    QCOMPARE(names(ProfileFileSet(sat(profile), 3), "p3"), expected);

    // A numbered file that is missing is not listed; a negative pilot number keeps its sign.
    QFile::remove(at("p3/keymap4.sw"));
    // With pilot -1 the three fixed names come out as "pilot-1se.sw" and so on. The numbered files
    // do not depend on the pilot number.
    const QStringList got = names(ProfileFileSet(sat(profile), -1), "p3");
    QCOMPARE(got.mid(0, 3), (QStringList{"pilot-1se.sw", "maplog-1.sw", "flightlog-1.sw"}));
    QVERIFY(!got.contains("keymap4.sw"));
    // The count is 3 fixed names plus 4 kinds × 11 numbers (44), minus the removed keymap4.sw,
    // giving 3 + 43.
    QCOMPARE(got.size(), 3 + 43);
  }

  void archiveNames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // Only the daily and quests names carry this stamp. The periodic and on-demand names carry the
    // pilot number 7 instead.
    const QString s = "14-12-2024 14 05 33";
    // Each kind is checked against a folder with and without a closing "/". The expected path is
    // built by inFolder, so it follows the platform's delimiter rule.
    for (const QString& folder : {QStringLiteral("/b/"), QStringLiteral("/b")}) {
      const QString tag = folder.endsWith('/') ? " (delimiter)" : " (no delimiter)";
      QTest::newRow(qPrintable("daily" + tag))
          << int(BackupKind::Daily) << folder << inFolder(folder, "ProfileBU_Daily7 (" + s + ").zip");
      QTest::newRow(qPrintable("periodic" + tag))
          << int(BackupKind::Perodic) << folder << inFolder(folder, "ProfileBU_Perodic_Pilot7.zip");
      QTest::newRow(qPrintable("on demand" + tag))
          << int(BackupKind::Profile) << folder << inFolder(folder, "ProfileBU_Pilot7.zip");
      QTest::newRow(qPrintable("quests" + tag))
          << int(BackupKind::Quests) << folder << inFolder(folder, "QuestBU (" + s + ").zip");
    }
  }
  // QTest columns hold the kind as an int, and BackupKind(kind) converts it back.
  void archiveNames() {
    QFETCH(int, kind);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(
        QString::fromStdString(BackupArchiveName(BackupKind(kind), folder.toStdString(), 7, "14-12-2024 14 05 33")),
        name);
  }

  void dateTimeStamp_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("firstSecond");
    QTest::addColumn<QString>("stamp");
    // In the stamp, "/" in the date becomes "-" and ":" in the time becomes a space.
    QTest::newRow("slashes and colons") << "14/12/2024"
                                        << "14:05:33" << false << "14-12-2024 14 05 33";
    // Dots in the date stay as they are.
    QTest::newRow("dots are kept") << "14.12.24"
                                   << "14:05:33" << false << "14.12.24 14 05 33";
    // A 12-hour time keeps its single-digit hour and its AM/PM suffix, which is joined by a space.
    QTest::newRow("12-hour time") << "12/14/24"
                                  << "2:05:33 PM" << false << "12-14-24 2 05 33 PM";
    // When firstSecond is true the time is dropped and only the converted date remains.
    QTest::newRow("first second of the day") << "15/12/2024"
                                             << "00:00:00" << true << "15-12-2024";
  }
  void dateTimeStamp() {
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, firstSecond);
    QFETCH(QString, stamp);
    QCOMPARE(QString::fromStdString(DateTimeStamp(date.toStdString(), time.toStdString(), firstSecond)), stamp);
  }

  // --- making archives -----------------------------------------------------------------------------

  void sparseProfileHasExactlyItsFiles_data() {
    QTest::addColumn<QString>("profile");
    QTest::newRow("with delimiter") << "sparse/";
    QTest::newRow("without delimiter") << "sparse";
  }
  // The profile holds a numbered file, a pilot file and an unrelated text file. Only the first two
  // may reach the archive.
  void sparseProfileHasExactlyItsFiles() {
    QFETCH(QString, profile);
    fresh("sparse");
    const QString backups = fresh("sparseBU");
    QVERIFY(writeAll(at("sparse/shiptemplate4.sw"), "ship"));
    QVERIFY(writeAll(at("sparse/pilot0se.sw"), "pilot"));
    QVERIFY(writeAll(at("sparse/notes.txt"), "not a profile file"));
    const BackupResult r = MakeBackup(BackupKind::Daily, sat(profile), sat("sparseBU"), 0, "14-12-2024 14 05 33");
    QVERIFY2(r.written, r.error.c_str());
    // The archive lands in the backup folder that fresh returned, named by the daily rule for
    // pilot 0 with the given stamp.
    QCOMPARE(QString::fromStdString(r.archive), inFolder(backups, "ProfileBU_Daily0 (14-12-2024 14 05 33).zip"));
    // The entries come out as pilot first, then the ship template, matching ProfileFileSet's order
    // rather than the order the files were written. notes.txt is left out.
    QCOMPARE(entriesChecked(QString::fromStdString(r.archive)), (QStringList{"pilot0se.sw", "shiptemplate4.sw"}));
  }

  void replaceInPlaceKindsKeepOneArchive_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("on demand") << int(BackupKind::Profile) << "ProfileBU_Pilot0.zip";
    QTest::newRow("periodic") << int(BackupKind::Perodic) << "ProfileBU_Perodic_Pilot0.zip";
    // A daily name embeds the stamp, so two runs with the same stamp "s" target one name and the
    // second run replaces the first archive.
    QTest::newRow("daily, same second") << int(BackupKind::Daily) << "ProfileBU_Daily0 (s).zip";
  }
  void replaceInPlaceKindsKeepOneArchive() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    fresh("rp");
    const QString backups = fresh("rpBU");
    QVERIFY(writeAll(at("rp/pilot0se.sw"), "first"));
    QVERIFY(writeAll(at("rp/keymap0.sw"), "keys"));
    // The first archive holds pilot0se.sw and keymap0.sw.
    QVERIFY(MakeBackup(BackupKind(kind), sat("rp"), sat("rpBU"), 0, "s").written);
    QVERIFY(writeAll(at("rp/pilot0se.sw"), "second"));
    QFile::remove(at("rp/keymap0.sw"));
    QVERIFY(writeAll(at("rp/maplog0.sw"), "map"));
    // The second run sees a changed pilot, a removed key map and a new map log.
    QVERIFY(MakeBackup(BackupKind(kind), sat("rp"), sat("rpBU"), 0, "s").written);
    // The backup folder, hidden files included, holds only the one archive. The replacement leaves
    // no second archive or temporary file behind.
    QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    // The replaced archive reflects the profile at the second call: keymap0.sw is gone and
    // maplog0.sw is present.
    QCOMPARE(entriesChecked(backups + "/" + name), (QStringList{"pilot0se.sw", "maplog0.sw"}));
    ExtractZipArchive((backups + "/" + name).toStdString(), sat("rpOut"));
    // Extracting the archive shows the second content of the pilot file, not the first.
    QCOMPARE(readAll(at("rpOut/pilot0se.sw")), QByteArray("second"));
  }

  // A quests backup takes only files under Quests and keeps their folder path in the entry name.
  // Profile files and the empty sub-folder add no entries.
  void questsKeepTheirFolders() {
    fresh("q");
    const QString backups = fresh("qBU");
    QVERIFY(writeAll(at("q/Quests/Missions/a.txt"), "a"));
    QVERIFY(writeAll(at("q/pilot0se.sw"), "not a quest file"));
    QVERIFY(QDir().mkpath(at("q/Quests/Empty")));
    const BackupResult r = MakeBackup(BackupKind::Quests, sat("q"), sat("qBU"), 0, "s");
    QVERIFY(r.written);
    QCOMPARE(entriesChecked(QString::fromStdString(r.archive)), QStringList{"Quests/Missions/a.txt"});

    // No Quests folder at all: an archive without entries, still a valid one.
    QDir(at("q/Quests")).removeRecursively();
    // Both folders are given with a closing "/" here, so the expected path is built from backups +
    // "/" by the same delimiter rule.
    const BackupResult empty = MakeBackup(BackupKind::Quests, sat("q/"), sat("qBU/"), 0, "t");
    QVERIFY(empty.written);
    QCOMPARE(QString::fromStdString(empty.archive), inFolder(backups + "/", "QuestBU (t).zip"));
    QCOMPARE(entriesChecked(QString::fromStdString(empty.archive)), QStringList{});
  }

  void emptyProfileSettingDoesNothing() {
    const QString backups = fresh("noneBU");
    for (BackupKind kind : {BackupKind::Daily, BackupKind::Perodic, BackupKind::Profile, BackupKind::Quests}) {
      // An empty profile setting gives no archive name and writes nothing, for every kind.
      const BackupResult r = MakeBackup(kind, "", sat("noneBU"), 0, "s");
      QVERIFY(r.archive.empty());
      QVERIFY(!r.written);
    }
    // The backup folder stays empty, hidden entries included.
    QVERIFY(QDir(backups).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  }

  void failedWriteKeepsTheEarlierArchive() {
#ifdef _WIN32
    QSKIP("Windows has no per-process file-size limit to make a write fail part-way as a full disk does");
#else
    fresh("fw");
    const QString backups = fresh("fwBU");
    QVERIFY(writeAll(at("fw/pilot0se.sw"), "pilot"));
    // An on-demand name has no stamp, so an empty stamp is enough here.
    QVERIFY(MakeBackup(BackupKind::Profile, sat("fw"), sat("fwBU"), 0, "").written);
    const QByteArray before = readAll(backups + "/ProfileBU_Pilot0.zip");
    // This file is three times the size limit set below, so writing the new archive is expected to
    // fail part-way.
    QVERIFY(writeAll(at("fw/flightlog0.sw"), noise(3 * 1024 * 1024)));
    BackupResult r;
    {
      // The limit lasts only for this block and is lifted when limit goes out of scope, so the
      // checks below can read and write normally.
      FileSizeLimit limit(1024 * 1024);
      r = MakeBackup(BackupKind::Profile, sat("fw"), sat("fwBU"), 0, "");
    }
    QVERIFY(!r.written);
    QVERIFY(!r.error.empty());
    // The earlier archive is byte-for-byte unchanged, and the folder listing shows no leftover
    // partial file.
    QCOMPARE(readAll(backups + "/ProfileBU_Pilot0.zip"), before);
    QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{"ProfileBU_Pilot0.zip"});
    QCOMPARE(entriesChecked(backups + "/ProfileBU_Pilot0.zip"), QStringList{"pilot0se.sw"});

    // A backup folder that is a file: nothing written, no exception.
    QVERIFY(writeAll(at("fwFile"), "a file"));
    // The backup folder path names a regular file. The call reports nothing written and leaves
    // that file's content as it was.
    const BackupResult toFile = MakeBackup(BackupKind::Daily, sat("fw"), sat("fwFile"), 0, "s");
    QVERIFY(!toFile.written);
    QCOMPARE(readAll(at("fwFile")), QByteArray("a file"));
#endif
  }

  void pilotGoneKeepsTheEarlierArchive_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    // On-demand and periodic archives keep the earlier archive when the pilot file is gone.
    QTest::newRow("on demand") << int(BackupKind::Profile) << "ProfileBU_Pilot0.zip" << true;
    QTest::newRow("periodic") << int(BackupKind::Perodic) << "ProfileBU_Perodic_Pilot0.zip" << true;
    // A daily run at the same stamp writes a new archive over the same name, which is why kept is
    // false.
    QTest::newRow("daily makes a new archive") << int(BackupKind::Daily) << "ProfileBU_Daily0 (s).zip" << false;
  }
  void pilotGoneKeepsTheEarlierArchive() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, kept);
    fresh("gone");
    const QString backups = fresh("goneBU");
    QVERIFY(writeAll(at("gone/pilot0se.sw"), "hundreds of hours"));
    QVERIFY(writeAll(at("gone/keymap0.sw"), "keys"));
    QVERIFY(MakeBackup(BackupKind(kind), sat("gone"), sat("goneBU"), 0, "s").written);
    const QByteArray before = readAll(backups + "/" + name);

    // The pilot was deleted in the game; the shared key map is still there.
    QFile::remove(at("gone/pilot0se.sw"));
    // The second run happens with only the shared key map left in the profile.
    const BackupResult r = MakeBackup(BackupKind(kind), sat("gone"), sat("goneBU"), 0, "s");
    // For the keeping kinds the result reports kept and not written, and the file is unchanged.
    // For daily the new archive holds only keymap0.sw.
    QCOMPARE(r.written, !kept);
    QCOMPARE(r.kept, kept);
    QCOMPARE(readAll(backups + "/" + name) == before, kept);
    QCOMPARE(entriesChecked(backups + "/" + name),
             (kept ? QStringList{"pilot0se.sw", "keymap0.sw"} : QStringList{"keymap0.sw"}));

    // The whole profile folder vanished: the earlier archive stays too.
    QDir(at("gone")).removeRecursively();
    // With the whole profile folder gone the outcome splits the same way: the keeping kinds write
    // nothing, and daily writes again.
    QCOMPARE(MakeBackup(BackupKind(kind), sat("gone"), sat("goneBU"), 0, "s").written, !kept);
    QCOMPARE(readAll(backups + "/" + name) == before, kept);
  }

  void firstArchiveOfAMissingProfileIsEmpty() {
    const QString backups = fresh("missBU");
    // No earlier archive exists here, so a missing profile folder still yields an archive, one
    // with no entries.
    const BackupResult r = MakeBackup(BackupKind::Profile, sat("nowhere"), sat("missBU"), 0, "");
    QVERIFY(r.written);
    QCOMPARE(entriesChecked(QString::fromStdString(r.archive)), QStringList{});
  }

  // --- restoring -----------------------------------------------------------------------------------

  void restoreSavesWhatItOverwrites() {
    const QString profile = fresh("rs");
    const QString backups = fresh("rsBU");
    QVERIFY(writeAll(at("rs/pilot0se.sw"), "good pilot"));
    QVERIFY(writeAll(at("rs/Quests/a.txt"), "good quest"));
    QVERIFY(writeAll(at("rs/keymap0.sw"), "keys"));
    // The on-demand archive holds pilot0se.sw and keymap0.sw. The quests archive, with stamp "q",
    // holds Quests/a.txt.
    QVERIFY(MakeBackup(BackupKind::Profile, sat("rs"), sat("rsBU"), 0, "").written);
    QVERIFY(MakeBackup(BackupKind::Quests, sat("rs"), sat("rsBU"), 0, "q").written);
    // The game then damaged the files; a new file appeared.
    QVERIFY(writeAll(at("rs/pilot0se.sw"), "broken pilot"));
    QVERIFY(writeAll(at("rs/Quests/a.txt"), "broken quest"));
    QVERIFY(writeAll(at("rs/maplog0.sw"), "new map"));

    // The arguments are the archive to restore, the profile folder, the backup folder (where the
    // safety archive goes) and the stamp for its name.
    const RestoreResult r =
        RestoreBackup((backups + "/ProfileBU_Pilot0.zip").toStdString(), sat("rs"), sat("rsBU"), "14-12-2024 14 05 33");
    QCOMPARE(QString::fromStdString(r.safetyArchive),
             inFolder(backups, "ProfileBU_BeforeRestore (14-12-2024 14 05 33).zip"));
    // replaced lists every file the archive overwrote, in archive order. keymap0.sw counts even
    // though its content was unchanged. maplog0.sw is not in the archive, so it is neither
    // replaced nor saved.
    QCOMPARE(names(r.replaced, "rs"), (QStringList{"pilot0se.sw", "keymap0.sw"}));
    QCOMPARE(readAll(at("rs/pilot0se.sw")), QByteArray("good pilot"));
    QCOMPARE(readAll(at("rs/maplog0.sw")), QByteArray("new map"));  // not in the archive: stays
    // The safety archive holds exactly the overwritten files, with their content from before the
    // restore. Extracting it gives back "broken pilot".
    QCOMPARE(entriesChecked(QString::fromStdString(r.safetyArchive)), (QStringList{"pilot0se.sw", "keymap0.sw"}));
    ExtractZipArchive(r.safetyArchive, sat("rsUndo"));
    QCOMPARE(readAll(at("rsUndo/pilot0se.sw")), QByteArray("broken pilot"));

    // A second restore in the same second keeps the first safety archive; sub-folders work too.
    const QString quests = QDir(backups).entryList({"QuestBU*"}).value(0);
    const RestoreResult again =
        RestoreBackup((backups + "/" + quests).toStdString(), sat("rs/"), sat("rsBU/"), "14-12-2024 14 05 33");
    QCOMPARE(QString::fromStdString(again.safetyArchive),
             inFolder(backups + "/", "ProfileBU_BeforeRestore (14-12-2024 14 05 33) (2).zip"));
    // Only the quest file is saved, under its sub-folder path, and the restore puts the good quest
    // content back.
    QCOMPARE(entriesChecked(QString::fromStdString(again.safetyArchive)), QStringList{"Quests/a.txt"});
    QCOMPARE(readAll(at("rs/Quests/a.txt")), QByteArray("good quest"));

    // Nothing to overwrite: no safety archive.
    QDir(profile).removeRecursively();
    // With the profile folder removed nothing exists to overwrite, so no safety archive is made,
    // yet the archive's files are still restored.
    const RestoreResult clean =
        RestoreBackup((backups + "/ProfileBU_Pilot0.zip").toStdString(), sat("rs"), sat("rsBU"), "15-12-2024");
    QVERIFY(clean.safetyArchive.empty());
    QCOMPARE(readAll(at("rs/pilot0se.sw")), QByteArray("good pilot"));
    QVERIFY(!QFile::exists(backups + "/ProfileBU_BeforeRestore (15-12-2024).zip"));
  }

  void refusedRestoreChangesNothing_data() {
    QTest::addColumn<QStringList>("items");
    // Each row pairs a harmless entry with one the restore must refuse, as the row names say. The
    // "link:" and "crc:" prefixes are read by makeZip.
    QTest::newRow("leads out of the profile") << QStringList{"pilot0se.sw=evil", "../outside.sw=evil"};
    QTest::newRow("symbolic link") << QStringList{"pilot0se.sw=evil", "link:maplog0.sw=/etc/passwd"};
    QTest::newRow("damaged entry") << QStringList{"pilot0se.sw=evil", "crc:keymap0.sw=evil"};
  }
  void refusedRestoreChangesNothing() {
    QFETCH(QStringList, items);
    fresh("hx");
    const QString backups = fresh("hxBU");
    QVERIFY(writeAll(at("hx/profile/pilot0se.sw"), "good pilot"));
    QVERIFY(writeAll(at("hx/profile/keymap0.sw"), "keys"));
    makeZip(backups + "/hostile.zip", items);
    // The snapshot covers the whole hx folder. After the refusal it must match exactly, so even
    // the harmless first entry is not written.
    const auto before = snapshot(at("hx"));
    QVERIFY_THROWS_EXCEPTION(
        ArchiveError, RestoreBackup((backups + "/hostile.zip").toStdString(), sat("hx/profile"), sat("hxBU"), "s"));
    QCOMPARE(snapshot(at("hx")), before);
    // No safety archive appears in the backup folder either, only the hostile archive.
    QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{"hostile.zip"});
  }

  void restoreNeedsItsSafetyArchive() {
    fresh("sa");
    const QString backups = fresh("saBU");
    QVERIFY(writeAll(at("sa/pilot0se.sw"), "good"));
    QVERIFY(MakeBackup(BackupKind::Profile, sat("sa"), sat("saBU"), 0, "").written);
    QCOMPARE(entriesChecked(backups + "/ProfileBU_Pilot0.zip"), QStringList{"pilot0se.sw"});
    QVERIFY(writeAll(at("sa/pilot0se.sw"), "current"));
    // The safety archive cannot be written where the backup folder should be a folder.
    QVERIFY(writeAll(at("saFile"), "a file"));
    // The backup folder path names a file, so the safety archive cannot be written. The restore
    // throws and the current pilot file is not overwritten.
    QVERIFY_THROWS_EXCEPTION(SafetyArchiveError, RestoreBackup((backups + "/ProfileBU_Pilot0.zip").toStdString(),
                                                               sat("sa"), sat("saFile"), "s"));
    QCOMPARE(readAll(at("sa/pilot0se.sw")), QByteArray("current"));

    // An empty profile setting restores nowhere (not into the current folder).
    const QString cwd = QDir::currentPath();
    // The working folder is switched to an empty folder so that any write relative to it would
    // show up in the check below.
    QVERIFY(QDir::setCurrent(fresh("saCwd")));
    QVERIFY_THROWS_EXCEPTION(ArchiveError,
                             RestoreBackup((backups + "/ProfileBU_Pilot0.zip").toStdString(), "", sat("saBU"), "s"));
    QVERIFY(QDir::setCurrent(cwd));
    QVERIFY(QDir(at("saCwd")).isEmpty());

    // A missing archive restores nothing and raises nothing.
    const RestoreResult none = RestoreBackup((backups + "/gone.zip").toStdString(), sat("sa"), sat("saBU"), "s");
    QVERIFY(none.written.empty());
    QCOMPARE(readAll(at("sa/pilot0se.sw")), QByteArray("current"));
  }

  // --- timetable -----------------------------------------------------------------------------------

  void timetable_data() {
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<int>("lastHour");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    // Each config line is added under [Options] in the scratch configuration file.
    QTest::addColumn<QString>("config");  // extra [Options] lines
    QTest::addColumn<QString>("ran");
    // -1 means the key must be absent from the file and the in-memory value must stay unchanged.
    QTest::addColumn<int>("newDay");  // in memory and in the file (-1: not written)
    QTest::addColumn<int>("newHour");
    // Day 2 to day 3 at minute 30 runs daily and quests and records LastDay 3. No periodic job
    // runs and LastHour is not written.
    QTest::newRow("new day") << 2 << 9 << 3 << 9 << 30 << ""
                             << "daily quests" << 3 << -1;
    // Only the day number is compared, so day 15 after day 15 runs nothing, even a month later.
    QTest::newRow("same day of the next month") << 15 << 9 << 15 << 9 << 30 << ""
                                                << "" << -1 << -1;
    // Periodic runs only at minute 0 of an hour other than lastHour. Here that is 13 to 14,
    // recording LastHour 14.
    QTest::newRow("first minute of an hour") << 3 << 13 << 3 << 14 << 0 << ""
                                             << "periodic" << -1 << 14;
    QTest::newRow("later in the hour") << 3 << 13 << 3 << 14 << 1 << ""
                                       << "" << -1 << -1;
    // Hour 14 is already recorded, so minute 0 of hour 14 does not run periodic again.
    QTest::newRow("hour already done") << 3 << 14 << 3 << 14 << 0 << ""
                                       << "" << -1 << -1;
    // A new day at minute 0 of a new hour runs all three jobs, with daily and quests before
    // periodic, and records both values.
    QTest::newRow("midnight: daily first") << 14 << 23 << 15 << 0 << 0 << ""
                                           << "daily quests periodic" << 15 << 0;
    // With every switch off no job runs, yet LastDay 3 and LastHour 14 are still recorded in
    // memory and in the file.
    QTest::newRow("switches off still record")
        << 2 << 13 << 3 << 14 << 0 << "DailyEnable=0\nQuestEnable=0\nPerodicEnable=0"
        << "" << 3 << 14;
    // With daily off, quests still runs on the new day. Minute 5 keeps periodic from running, and
    // only LastDay is written.
    QTest::newRow("quests only") << 2 << 13 << 3 << 13 << 5 << "DailyEnable=0"
                                 << "quests" << 3 << -1;
  }
  void timetable() {
    QFETCH(int, lastDay);
    QFETCH(int, lastHour);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, config);
    QFETCH(QString, ran);
    QFETCH(int, newDay);
    QFETCH(int, newHour);
    const QString cfg = fresh("tt") + "/Orbitra.cfg";
    QVERIFY(writeAll(cfg, ("[Options]\n" + config + "\n").toUtf8()));
    QStringList jobs;
    const BackupTimetable timetable(cfg.toStdString(),
                                    {[&] { jobs << "daily"; }, [&] { jobs << "quests"; }, [&] { jobs << "periodic"; }});
    // Tick takes d and h by reference and updates them to the values it records.
    int32_t d = lastDay, h = lastHour;
    timetable.Tick({day, hour, minute}, d, h);
    QCOMPARE(jobs.join(' '), ran);
    QCOMPARE(d, newDay < 0 ? lastDay : newDay);
    QCOMPARE(h, newHour < 0 ? lastHour : newHour);
    TBigIniFile ini(cfg.toStdString());
    // The file is read back with -1 as the default, so -1 stands for a key that was never written.
    QCOMPARE(ini.ReadInteger("Options", "LastDay", -1), newDay);
    QCOMPARE(ini.ReadInteger("Options", "LastHour", -1), newHour);

    // The next tick of the same minute does nothing more.
    jobs.clear();
    // The second tick gets the updated d and h, and those recorded values stop any job from
    // running again.
    timetable.Tick({day, hour, minute}, d, h);
    QCOMPARE(jobs, QStringList{});
  }

  // A job during which the configuration is restored and the program ends: the tick runs and
  // writes nothing more, so the restored file stays as it was restored.
  void timetableStopsWhenTheProgramEnds() {
    const QString cfg = fresh("tte") + "/Orbitra.cfg";
    const QByteArray restored = "[Options]\r\nLastDay=1\r\nLastHour=1\r\n";
    QVERIFY(writeAll(cfg, "[Options]\r\nLastDay=2\r\n"));
    QStringList jobs;
    bool ended = false;
    const BackupTimetable timetable(cfg.toStdString(),
                                    {[&] {
                                       jobs << "daily";
                                       QVERIFY(writeAll(cfg, restored));
                                       ended = true;
                                     },
                                     [&] { jobs << "quests"; }, [&] { jobs << "periodic"; }},
                                    [&] { return !ended; });
    int32_t d = 2, h = 13;
    timetable.Tick({3, 14, 0}, d, h);
    QCOMPARE(jobs, QStringList{"daily"});
    // The file matches the restored bytes exactly, so Tick wrote neither LastDay nor LastHour
    // after the job.
    QCOMPARE(readAll(cfg), restored);
  }
};

// Runs every private slot in declaration order, with each _data slot feeding its test, without a
// GUI application.
QTEST_GUILESS_MAIN(TestBackupSets)
#include "test_backupsets.moc"
