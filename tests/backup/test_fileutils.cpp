/*
 * Tests the file utilities against real folders in one temporary directory: listing files by
 * extension mask, writing zip archives, extracting them, and small text and path helpers.
 * initTestCase builds a shared profile tree that the listing, writing and extracting tests read.
 * Several tests also make their own sibling folders, and some clear them first so each row starts
 * the same. Archives written by CreateZipArchive are checked with python's zipfile module, the
 * unzip tool and ExtractZipArchive. Archives made by the zip tool are read back with
 * ExtractZipArchive.
 */
#include "archive/ZipArchive.h"
#include "files/uFileUtils.h"

#include "TestData.h"
#include "ZipTools.h"

#include <QtTest>

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <csignal>

using namespace orbitra;
using orbitra::test::makeZip;
using orbitra::test::python;
using orbitra::test::pythonZipNames;
using orbitra::test::readAll;
using orbitra::test::Run;
using orbitra::test::run;
using orbitra::test::writeAll;

// Lets QTest data columns and QFETCH hold std::string, as the urlEncode, changeFileExt and
// extractFileDrive rows need.
Q_DECLARE_METATYPE(std::string)

namespace {

// Lists every file, hidden and system ones included, in all subfolders as paths relative to
// folder. Folders are not listed, so an empty folder never shows up. Sorting makes comparisons
// independent of the order the iterator walks in.
QStringList filesUnder(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Keeps the order of the input with no sorting, so a caller can check where entries were placed in
// the list.
QStringList toQt(const StringList& list) {
  QStringList out;
  for (const auto& s : list) out << QString::fromStdString(s);
  return out;
}

}  // namespace

class TestFileUtils : public QObject {
  Q_OBJECT
  QTemporaryDir fDir;
  // Joins name to the temporary directory. Nothing stops a name with ".." from reaching outside
  // it, and fileOutsideTheBaseIsRefused relies on that.
  QString at(const QString& name) const { return fDir.filePath(name); }
  std::string sat(const QString& name) const { return at(name).toStdString(); }

 private Q_SLOTS:
  // If initTestCase fails, Qt Test runs none of the test functions, so a missing tool stops the
  // whole suite before anything is written.
  void initTestCase() {
    QVERIFY2(!orbitra::test::tool("zip").isEmpty(), "zip is needed (scripts/setup-deps installs it)");
    QVERIFY2(!orbitra::test::tool("unzip").isEmpty(), "unzip is needed");
    QVERIFY2(!orbitra::test::tool("python3").isEmpty(), "python3 is needed");
    // A profile folder.
    QVERIFY(writeAll(at("profile/pilot0se.sw"), "pilot"));
    // A 100000-byte file, so archives carry more than a few bytes and the restored copy can be
    // compared byte for byte.
    QVERIFY(writeAll(at("profile/shiptemplate4.sw"), QByteArray(100000, 's')));
    QVERIFY(writeAll(at("profile/notes.txt"), "notes"));
    // An upper-case extension whose contents are not a zip; only its name matters, for the mask
    // rows.
    QVERIFY(writeAll(at("profile/Backup.ZIP"), "not really"));
    // The "zi" extension is a prefix of "zip"; the first row expects it not to match " .zip".
    QVERIFY(writeAll(at("profile/almost.zi"), "x"));
    // The "*.*" row lists this file as well, so that mask also matches names with no dot.
    QVERIFY(writeAll(at("profile/noextension"), "x"));
    QVERIFY(writeAll(at("profile/Quests/Missions/a.txt"), "mission a"));
    QVERIFY(writeAll(at("profile/Quests/Missions/Deep/b.txt"), "mission b"));
    QVERIFY(writeAll(at("profile/Quests/top.txt"), "top"));
    // An empty folder; extractsWhatZipMade expects zip -r to carry it and the extractor to make it
    // again.
    QVERIFY(QDir().mkpath(at("profile/Quests/Empty")));
  }

  // --- listing --------------------------------------------------------------------------------------

  void listFiles_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("expected");
    // The mask is a space-separated list of extensions. ".zip" matches "Backup.ZIP" regardless of
    // case, and only whole extensions match.
    QTest::newRow("zip mask, case-insensitive, whole extension") << "profile"
                                                                 << " .zip" << false << QStringList{"Backup.ZIP"};
    QTest::newRow("two extensions") << "profile"
                                    << " .zip .txt" << false << QStringList{"Backup.ZIP", "notes.txt"};
    // Not recursive, so nothing under Quests appears.
    QTest::newRow("everything, not recursive")
        << "profile"
        << "*.*" << false
        << QStringList{"Backup.ZIP", "almost.zi", "noextension", "notes.txt", "pilot0se.sw", "shiptemplate4.sw"};
    // Paths are made relative to "profile", so each one starts with "Quests/".
    QTest::newRow("quests, recursive") << "profile/Quests"
                                       << "*.*" << true
                                       << QStringList{"Quests/Missions/Deep/b.txt", "Quests/Missions/a.txt",
                                                      "Quests/top.txt"};
    // A folder given with a trailing delimiter must not produce "//" in the joined names;
    // listFiles checks this.
    QTest::newRow("trailing delimiter") << "profile/Quests/"
                                        << "*.*" << false << QStringList{"Quests/top.txt"};
    // A missing folder still returns true and adds no names.
    QTest::newRow("missing folder") << "profile/none"
                                    << "*.*" << true << QStringList{};
  }
  void listFiles() {
    QFETCH(QString, folder);
    QFETCH(QString, mask);
    QFETCH(bool, recursive);
    QFETCH(QStringList, expected);
    // The list starts with one entry, which must survive at the front. This shows the function
    // appends rather than clearing the list.
    StringList list{"kept"};
    QVERIFY(ListFilesInFolder(sat(folder), list, mask.toStdString(), recursive));
    QCOMPARE(QString::fromStdString(list.front()), QStringLiteral("kept"));
    QStringList got;
    for (size_t i = 1; i < list.size(); ++i) {
      const QString full = QString::fromStdString(list[i]);
      QVERIFY2(!full.contains("//"), qPrintable(full));
      // Every row is made relative to "profile", whatever folder was listed.
      got << QDir(at("profile")).relativeFilePath(full);
    }
    got.sort();
    QCOMPARE(got, expected);
  }

  // Checks that the files of Missions come in one run in the unsorted list, at the point where the
  // folder is reached. The regex also matches Missions/Deep/b.txt, so the two places after the
  // first match must both be Missions files.
  void subFolderFilesComeWhereTheFolderIsMet() {
    StringList list;
    ListFilesInFolder(sat("profile/Quests"), list, "*.*", true);
    QStringList got = toQt(list);
    // The platform's delimiter joins the names: a backslash on Windows.
    const QRegularExpression missions(R"(.*[/\\]Missions[/\\].*)");
    // QStringList::indexOf with a regular expression needs a whole-string match, which the leading
    // and trailing ".*" allow.
    const qsizetype first = got.indexOf(missions);
    QVERIFY(first >= 0);
    for (qsizetype i = first; i < first + 2; ++i) QVERIFY(missions.match(got.at(i)).hasMatch());
  }

  // --- writing archives -----------------------------------------------------------------------------

  void createArchive_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");
    // maplog0.sw does not exist and is left out without an error. Entry names are relative to the
    // base and keep the order of the list.
    QTest::newRow("profile set, missing files skipped, list order")
        << "profile" << QStringList{"profile/pilot0se.sw", "profile/maplog0.sw", "profile/shiptemplate4.sw"}
        << QStringList{"pilot0se.sw", "shiptemplate4.sw"};
    // The same base with a trailing delimiter must give the same entry names.
    QTest::newRow("base with trailing delimiter")
        << "profile/" << QStringList{"profile/pilot0se.sw"} << QStringList{"pilot0se.sw"};
    QTest::newRow("quests under their folders")
        << "profile" << QStringList{"profile/Quests/Missions/a.txt", "profile/Quests/top.txt"}
        << QStringList{"Quests/Missions/a.txt", "Quests/top.txt"};
    // Even with no files, an archive file is still written: createArchive expects made.zip to
    // exist.
    QTest::newRow("empty list") << "profile" << QStringList{} << QStringList{};
    // Neither the base nor the file exists; the result is an empty archive, not an error.
    QTest::newRow("nothing exists") << "profile/none" << QStringList{"profile/none/pilot0se.sw"} << QStringList{};
  }
  void createArchive() {
    QFETCH(QString, base);
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);
    StringList list;
    for (const QString& f : files) list.push_back(sat(f));
    const QString archive = at("out/made.zip");
    QVERIFY(QDir().mkpath(at("out")));
    CreateZipArchive(archive.toStdString(), sat(base), list);
    // The names are compared without sorting, so the order of the entries is checked as well.
    QCOMPARE(pythonZipNames(archive), entries);
    // python's zipfile -t reads every entry and checks its CRC, so a second, independent reader
    // accepts the archive.
    const Run pythonTest = run(python(), {"-m", "zipfile", "-t", archive});
    QVERIFY2(pythonTest.code == 0, pythonTest.output.constData());
    const Run unzip = run(orbitra::test::tool("unzip"), {"-t", archive});
    // For an empty archive, the test checks unzip's message instead of its exit code.
    if (entries.isEmpty())
      QVERIFY2(unzip.output.contains("zipfile is empty"), unzip.output.constData());
    else
      QVERIFY2(unzip.code == 0, unzip.output.constData());
    // Only made.zip may be left in "out", so no temporary file from the write is left behind.
    QCOMPARE(QDir(at("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"made.zip"});
    // Our own extractor reads it back byte for byte.
    QDir(at("restored")).removeRecursively();
    ExtractZipArchive(archive.toStdString(), sat("restored"));
    // filesUnder returns a sorted list, so the expected entries are sorted to match.
    QCOMPARE(filesUnder(at("restored")), [&] {
      QStringList e = entries;
      e.sort();
      return e;
    }());
    // Each entry is compared with its source under profile; every row that has entries uses
    // "profile" as its base.
    for (const QString& e : entries) QCOMPARE(readAll(at("restored/" + e)), readAll(at("profile/" + e)));
  }

  void fileOutsideTheBaseIsRefused() {
    QVERIFY(writeAll(at("elsewhere.txt"), "x"));
    QVERIFY_THROWS_EXCEPTION(ArchiveError,
                             CreateZipArchive(sat("out/bad.zip"), sat("profile"), {sat("profile/../elsewhere.txt")}));
    // A refused archive leaves no file behind.
    QVERIFY(!QFile::exists(at("out/bad.zip")));
  }

  void failedWriteKeepsThePreviousArchive() {
    QVERIFY(QDir().mkpath(at("keep")));
    const std::string archive = sat("keep/ProfileBU_Pilot0.zip");
    // A good archive is written first; the failed write below must leave it untouched.
    CreateZipArchive(archive, sat("profile"), {sat("profile/pilot0se.sw")});
    const QByteArray before = readAll(at("keep/ProfileBU_Pilot0.zip"));
    // 3 MiB of pseudo-random bytes, each taken from the top byte of a linear congruential step, so
    // the compressed data still goes past the 1 MiB limit.
    QVERIFY(writeAll(at("big/huge.bin"), [] {
      QByteArray b(3 * 1024 * 1024, 0);
      quint32 x = 1;
      for (char& c : b) c = char((x = x * 1664525u + 1013904223u) >> 24);  // does not compress
      return b;
    }()));
    // A file-size limit makes the write fail part-way, as a full disk would.
#ifdef _WIN32
    QSKIP("Windows has no per-process file-size limit to make a write fail part-way as a full disk does");
#else
    // The old limit is saved so it can be put back after the write.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it makes
    // the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 1 MiB lies between the small existing archive and the size the big one would reach.
    small.rlim_cur = 1024 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
      CreateZipArchive(archive, sat("big"), {sat("big/huge.bin")});
    } catch (const ArchiveError&) {
      threw = true;
    }
    // The limit and handler are restored before any check: a failing QVERIFY returns from the
    // function, which would leave the process unable to write large files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(threw);
    // The earlier archive must be the same byte for byte, and no partial file may be left beside
    // it.
    QCOMPARE(readAll(at("keep/ProfileBU_Pilot0.zip")), before);
    QCOMPARE(QDir(at("keep")).entryList(QDir::Files | QDir::Hidden), QStringList{"ProfileBU_Pilot0.zip"});
#endif
  }

  void unwritableTargetThrows_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("missing folder") << "nofolder/x.zip" << QStringList{"profile/pilot0se.sw"};
    QTest::newRow("missing folder, empty archive") << "nofolder/x.zip" << QStringList{};
    // An existing folder sits at the archive's name.
    QTest::newRow("a folder at the name") << "profile/Quests" << QStringList{"profile/pilot0se.sw"};
  }
  void unwritableTargetThrows() {
    QFETCH(QString, archive);
    QFETCH(QStringList, files);
    StringList list;
    for (const QString& f : files) list.push_back(sat(f));
    try {
      CreateZipArchive(sat(archive), sat("profile"), list);
      QFAIL("no error");
    } catch (const ArchiveError& e) {
      // The message must name the full path of the archive that could not be written.
      QVERIFY2(QString::fromUtf8(e.what()).contains(at(archive)), e.what());
    }
    // The folder at the archive's name must be neither removed nor replaced.
    QVERIFY(QFileInfo(at("profile/Quests")).isDir());
  }

  // --- extracting archives --------------------------------------------------------------------------

  void extractsWhatZipMade() {
    // zip -r stores folder entries too; they are made as folders.
    QDir(at("peer")).removeRecursively();
    QVERIFY(QDir().mkpath(at("peer")));
    // zip runs inside "profile", so its entry names are relative, like the ones CreateZipArchive
    // writes.
    const Run zip =
        run(orbitra::test::tool("zip"),
            {"-q", "-r", at("peer/fromzip.zip"), "pilot0se.sw", "shiptemplate4.sw", "Quests"}, at("profile"));
    QVERIFY2(zip.code == 0, zip.output.constData());
    // An older copy that the extraction must overwrite, and beside it a file not in the archive
    // that must survive.
    QVERIFY(writeAll(at("peer/target/pilot0se.sw"), "older pilot file"));
    QVERIFY(writeAll(at("peer/target/keymap0.sw"), "not in the archive"));
    ExtractZipArchive(sat("peer/fromzip.zip"), sat("peer/target"));
    // keymap0.sw is still listed, so extraction adds to the target and never clears it.
    QCOMPARE(filesUnder(at("peer/target")),
             (QStringList{"Quests/Missions/Deep/b.txt", "Quests/Missions/a.txt", "Quests/top.txt", "keymap0.sw",
                          "pilot0se.sw", "shiptemplate4.sw"}));
    // Made from the folder entry that zip -r stores for the empty folder.
    QVERIFY(QFileInfo(at("peer/target/Quests/Empty")).isDir());
    QCOMPARE(readAll(at("peer/target/pilot0se.sw")), QByteArray("pilot"));
    QCOMPARE(readAll(at("peer/target/shiptemplate4.sw")), readAll(at("profile/shiptemplate4.sw")));
    QCOMPARE(readAll(at("peer/target/keymap0.sw")), QByteArray("not in the archive"));
    // The files keep the times the archive gives them.
    // (to the two seconds of the archive's time stamps)
    const qint64 restored = QFileInfo(at("peer/target/Quests/top.txt")).lastModified().toSecsSinceEpoch();
    const qint64 original = QFileInfo(at("profile/Quests/top.txt")).lastModified().toSecsSinceEpoch();
    // The archive's time stamps have two-second steps, so a difference of up to 2 s is accepted.
    QVERIFY2(qAbs(restored - original) <= 2, qPrintable(QStringLiteral("%1 vs %2").arg(restored).arg(original)));
  }

  void missingArchiveDoesNothing() {
    // A missing archive is not an error, and the target folder is not created.
    ExtractZipArchive(sat("no.zip"), sat("never"));
    QVERIFY(!QFileInfo::exists(at("never")));
  }

  void refusedArchives_data() {
    QTest::addColumn<QStringList>("entryNotes");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reason");
    // Each row pairs a good ok.txt entry with one bad entry. "entry" is the name the error must
    // quote, and "reason" is a word it must contain.
    QTest::newRow("parent segment") << QStringList{"ok.txt=1", "../escaped.txt=x"} << "../escaped.txt"
                                    << "..";
    QTest::newRow("deeper parent segment") << QStringList{"ok.txt=1", "a/../../escaped.txt=x"} << "a/../../escaped.txt"
                                           << "..";
    QTest::newRow("absolute") << QStringList{"ok.txt=1", "/tmp/escaped.txt=x"} << "/tmp/escaped.txt"
                              << "absolute";
    QTest::newRow("backslashes") << QStringList{"ok.txt=1", "a\\..\\..\\escaped.txt=x"} << "a\\..\\..\\escaped.txt"
                                 << "..";
    QTest::newRow("drive letter") << QStringList{"ok.txt=1", "C:/escaped.txt=x"} << "C:/escaped.txt"
                                  << "drive";
    // The symbolic-link row's entry is named "evil", and that name is what the error must quote.
    QTest::newRow("symbolic link") << QStringList{"ok.txt=1", "link:evil=/etc/passwd"} << "evil"
                                   << "symbolic link";
    // The damaged entry comes last, so the refusal cannot depend on stopping before the good entry
    // is reached.
    QTest::newRow("bad CRC, last entry") << QStringList{"ok.txt=1", "crc:bad.txt=payload"} << "bad.txt"
                                         << "damaged";
    QTest::newRow("damaged data") << QStringList{"ok.txt=1", "flip:bad.txt=payload payload"} << "bad.txt"
                                  << "damaged";
    // "a" is first a file and then has to be the folder for "a/b".
    QTest::newRow("file and folder of one name") << QStringList{"a=1", "a/b=2"} << "a"
                                                 << "clashes";
  }
  void refusedArchives() {
    QFETCH(QStringList, entryNotes);
    QFETCH(QString, entry);
    QFETCH(QString, reason);
    // Cleared each row, so files from an earlier row cannot hide a write.
    QDir(at("hostile")).removeRecursively();
    QVERIFY(QDir().mkpath(at("hostile/profile")));
    // The archive's ok.txt holds "1". Finding "original" afterwards shows the archive was rejected
    // before anything was written.
    QVERIFY(writeAll(at("hostile/profile/ok.txt"), "original"));
    makeZip(at("hostile/bad.zip"), entryNotes);
    try {
      ExtractZipArchive(sat("hostile/bad.zip"), sat("hostile/profile"));
      QFAIL("the archive was accepted");
    } catch (const ArchiveError& e) {
      const QString message = QString::fromUtf8(e.what());
      // The entry name is checked inside double quotes, so a partial match on another name does
      // not pass.
      QVERIFY2(message.contains("\"" + entry + "\"") && message.contains(reason), e.what());
    }
    // Nothing at all was written, not even the good entry.
    QCOMPARE(filesUnder(at("hostile")), (QStringList{"bad.zip", "profile/ok.txt"}));
    QCOMPARE(readAll(at("hostile/profile/ok.txt")), QByteArray("original"));
    // Checked in every row, though only the absolute-path row names this file.
    QVERIFY(!QFileInfo::exists("/tmp/escaped.txt"));
  }

  void notAnArchive() {
    QVERIFY(writeAll(at("junk/junk.zip"), "this is not a zip file at all"));
    // Text that is not a zip gives ArchiveError, and the output folder is not created.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ExtractZipArchive(sat("junk/junk.zip"), sat("junk/out")));
    QVERIFY(!QFileInfo::exists(at("junk/out")));
  }

  // --- small helpers ----------------------------------------------------------------------------------

  void urlEncode_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<std::string>("expected");
    // Only ASCII letters and digits pass through. Every other byte becomes a percent sign and two
    // upper-case hex digits, and the plus flag turns spaces into "+".
    QTest::newRow("subject") << std::string("a b&c") << false << std::string("a%20b%26c");
    QTest::newRow("space as plus") << std::string("a b") << true << std::string("a+b");
    QTest::newRow("line break") << std::string("Hi\r\nthere") << false << std::string("Hi%0D%0Athere");
    // Each byte of a UTF-8 sequence is encoded on its own.
    QTest::newRow("multi-byte") << std::string("\xC3\xA9") << false << std::string("%C3%A9");
    // "-", "_", "." and "~" are encoded too.
    QTest::newRow("unreserved marks too") << std::string("-_.~") << false << std::string("%2D%5F%2E%7E");
    QTest::newRow("letters and digits") << std::string("AZaz09") << false << std::string("AZaz09");
    // The explicit length keeps the NUL byte inside the string.
    QTest::newRow("NUL and high byte") << std::string("\0\xFF", 2) << false << std::string("%00%FF");
    QTest::newRow("empty") << std::string() << true << std::string();
  }
  void urlEncode() {
    QFETCH(std::string, text);
    QFETCH(bool, plus);
    QFETCH(std::string, expected);
    QCOMPARE(UrlEncode(text, plus), expected);
  }

  void changeFileExt_data() {
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("replaced") << std::string("/d/Orbitra.cfg") << std::string("/d/Orbitra.bak");
    // Only the last extension is replaced.
    QTest::newRow("only the last") << std::string("a.tar.gz") << std::string("a.tar.bak");
    // A dot in a folder name is not an extension, so ".bak" is appended.
    QTest::newRow("dot in a folder") << std::string("/d.x/Orbitra") << std::string("/d.x/Orbitra.bak");
    // Backslashes count as delimiters too.
    QTest::newRow("windows folder") << std::string("C:\\d.x\\Orbitra") << std::string("C:\\d.x\\Orbitra.bak");
  }
  void changeFileExt() {
    QFETCH(std::string, name);
    QFETCH(std::string, expected);
    QCOMPARE(ChangeFileExt(name, ".bak"), expected);
  }

  void extractFileDrive_data() {
    QTest::addColumn<std::string>("path");
    QTest::addColumn<std::string>("expected");
    // The drive comes back without a trailing delimiter.
    QTest::newRow("drive") << std::string("C:\\Windows\\") << std::string("C:");
    QTest::newRow("UNC") << std::string("\\\\server\\share\\Windows") << std::string("\\\\server\\share");
    // A POSIX path has no drive and gives an empty string.
    QTest::newRow("posix") << std::string("/usr/share") << std::string();
  }
  void extractFileDrive() {
    QFETCH(std::string, path);
    QFETCH(std::string, expected);
    QCOMPARE(ExtractFileDrive(path), expected);
  }

  // The steps share state and must run in this order: later checks depend on the folders and files
  // made earlier.
  void fileSystemResults() {
    QVERIFY(FileExists(sat("profile/pilot0se.sw")));
    // FileExists is false for a folder.
    QVERIFY(!FileExists(sat("profile/Quests")));
    QVERIFY(DirectoryExists(sat("profile/Quests")));
    QVERIFY(ForceDirectories(sat("fs/a/b/c")));
    // Fails because a file stands where a folder is needed.
    QVERIFY(!ForceDirectories(sat("profile/pilot0se.sw/sub")));
    QVERIFY(!RemoveFile(sat("fs/a")));  // a folder is not a file
    QVERIFY(DirectoryExists(sat("fs/a")));
    QVERIFY(writeAll(at("fs/x.txt"), "x"));
    // Copying onto an existing folder fails, and the folder and its contents stay.
    QVERIFY(!CopyFileKeepTime(sat("fs/x.txt"), sat("fs/a")));  // a folder in the way
    QVERIFY(DirectoryExists(sat("fs/a/b")));
    // A missing source returns false and creates no target.
    QVERIFY(!CopyFileKeepTime(sat("fs/missing.txt"), sat("fs/y.txt")));
    QVERIFY(!FileExists(sat("fs/y.txt")));
    QVERIFY(CopyFileKeepTime(sat("fs/x.txt"), sat("fs/y.txt")));
    QVERIFY(RemoveFile(sat("fs/x.txt")));
    QVERIFY(!RemoveFile(sat("fs/x.txt")));
    // After the copy and the removal, only y.txt is left.
    QCOMPARE(QDir(at("fs")).entryList(QDir::Files | QDir::Hidden), QStringList{"y.txt"});
    const QString before = QDir::currentPath();
    QVERIFY(SetCurrentDir(sat("fs")));
    QCOMPARE(QDir::currentPath(), at("fs"));
    QVERIFY(!SetCurrentDir(sat("fs/none")));
    // The working directory is restored, because it belongs to the whole process.
    QVERIFY(SetCurrentDir(before.toStdString()));
  }
};

// Creates a QCoreApplication with no GUI and runs every private slot of TestFileUtils in order of
// declaration.
QTEST_GUILESS_MAIN(TestFileUtils)
#include "test_fileutils.moc"
