/*
 * Exercises TBigIniFile, the ini-style store, through QtTest. Each test writes raw bytes into a
 * scratch folder, opens the store on them, then checks what reads return, what bytes a flush
 * leaves and how Changed() tracks edits not yet written. The fixture's temporary folder is shared
 * by every test and emptied by init() before each one, so each test starts with no configuration
 * file. The groups cover parsing rules, the rewritten layout, two instances on one file, and
 * failures such as unwritable paths, a file-size limit and a writer killed mid-write.
 */
#include "config/uBigIni.h"

#include "TestData.h"

#include <QtTest>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <chrono>
#include <csignal>
#include <random>

using namespace orbitra;
using orbitra::test::readAll;
using orbitra::test::writeAll;

// Registers std::string with Qt's meta-type system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

// Rows must stream exactly the column's type; a bare literal would go in as const char* and fail
// the std::string column's type check.
std::string s(const char* text) { return std::string(text); }

// Lists every entry of a folder except . and .., hidden ones included, so tests can prove no
// leftover temporary file stands beside the configuration.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

// All slots share the one temporary folder fDir, which lives as long as the test object.
class TestBigIni : public QObject {
  Q_OBJECT

  QTemporaryDir fDir;
  // Absolute path of a file in the scratch folder; the default name is the configuration file most
  // tests use.
  QString path(const QString& name = QStringLiteral("Orbitra.cfg")) const { return fDir.filePath(name); }
  // The same path as std::string, the form the store's constructor and SetFileName take.
  std::string spath(const QString& name = QStringLiteral("Orbitra.cfg")) const { return path(name).toStdString(); }

private Q_SLOTS:
  // QtTest calls init() before every test function and every data row. Deleting folders as well as
  // files matters because some tests leave a folder standing at the file's path, which would make
  // the next constructor throw.
  void init() {
    for (const QString& e : entriesOf(fDir.path())) {
      QFileInfo fi(fDir.filePath(e));
      if (fi.isDir())
        QDir(fi.filePath()).removeRecursively();
      else
        QFile::remove(fi.filePath());
    }
  }

  // --- reading a file ---------------------------------------------------------------------------

  void readString_data() {
    // In each row, raw file bytes are paired with a lookup and its expected result; "default"
    // means the lookup found nothing, since readString() passes that text as the default.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::string>("section");
    QTest::addColumn<std::string>("key");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("names ignore case") << QByteArray("[options]\r\nupdatespeed=500\r\n") << s("Options")
                                       << s("UpdateSpeed") << s("500");
    // The line splits at its first '=' with nothing trimmed, so the key is "Key " and the value "
    // Value"; only the key spelled with its blank finds it.
    QTest::newRow("blank before = is part of the key")
        << QByteArray("[S]\r\nKey = Value\r\n") << s("S") << s("Key ") << s(" Value");
    QTest::newRow("key without its blank is missing")
        << QByteArray("[S]\r\nKey = Value\r\n") << s("S") << s("Key") << s("default");
    // Only the first '=' separates key from value, so "url=a=b" gives key "url" and value "a=b".
    QTest::newRow("value keeps later =") << QByteArray("[S]\nurl=a=b\n") << s("S") << s("url") << s("a=b");
    QTest::newRow("first of two equal keys") << QByteArray("[S]\nk=1\nK=2\n") << s("S") << s("k") << s("1");
    QTest::newRow("LF line ends") << QByteArray("[S]\nk=v\n") << s("S") << s("k") << s("v");
    QTest::newRow("last line without line end") << QByteArray("[S]\r\nk=v") << s("S") << s("k") << s("v");
    // "[games]" matches "[Games]" by case and is dropped whole, so neither A=2 nor C=3 becomes
    // visible.
    QTest::newRow("duplicate section: first wins")
        << QByteArray("[Games]\r\nA=1\r\n[Other]\r\nB=2\r\n[games]\r\nA=2\r\nC=3\r\n") << s("Games") << s("A")
        << s("1");
    QTest::newRow("duplicate section: its keys are gone")
        << QByteArray("[Games]\r\nA=1\r\n[games]\r\nC=3\r\n") << s("Games") << s("C") << s("default");
    // "[B] " is not taken as a header because of the trailing blank, so "y=2" stays part of
    // section A.
    QTest::newRow("header with a trailing blank is a line")
        << QByteArray("[A]\r\nx=1\r\n[B] \r\ny=2\r\n") << s("A") << s("y") << s("2");
    QTest::newRow("... and no section") << QByteArray("[A]\r\nx=1\r\n[B] \r\ny=2\r\n") << s("B") << s("y")
                                        << s("default");
    QTest::newRow("section name is not trimmed") << QByteArray("[ A ]\r\nx=1\r\n") << s("A") << s("x") << s("default");
    QTest::newRow("lines before the first header are dropped")
        << QByteArray("x=0\r\n[A]\r\n") << s("A") << s("x") << s("default");
    // A line holding only the Ctrl-Z byte reads as empty, and parsing carries on past it.
    QTest::newRow("Ctrl-Z line is empty") << QByteArray("[A]\r\n\x1A\r\nx=1\r\n") << s("A") << s("x") << s("1");
    // No character conversion takes place: a Latin-1 byte and a UTF-8 pair come back exactly as
    // stored.
    QTest::newRow("bytes as they are") << QByteArray("[A]\r\nname=J\xE9r\xC3\xB4me\r\n") << s("A") << s("name")
                                       << s("J\xE9r\xC3\xB4me");
    QTest::newRow("empty key never matches") << QByteArray("[A]\r\n=x\r\n") << s("A") << s("") << s("default");
  }
  void readString() {
    QFETCH(QByteArray, file);
    QFETCH(std::string, section);
    QFETCH(std::string, key);
    QFETCH(std::string, expected);
    // A pure read must leave Changed() false, or closing would rewrite a file nobody edited.
    QVERIFY(writeAll(path(), file));
    TBigIniFile ini(spath());
    QCOMPARE(ini.ReadString(section, key, "default"), expected);
    QVERIFY(!ini.Changed());
  }

  // readInteger() passes 77 as the default, so an expected 77 means the text was rejected. Hex is
  // accepted after 0x, 0X or $. "$FFFFFFFF" fills 32 bits and comes back as -1, while nine hex
  // digits do not fit and fall back. A leading blank is accepted, but a trailing blank or a
  // decimal point is not.
  void readInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("1000") << 1000;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("0x") << QByteArray("0x1F") << 31;
    QTest::newRow("0X") << QByteArray("0X1f") << 31;
    QTest::newRow("$") << QByteArray("$1F") << 31;
    QTest::newRow("$FFFFFFFF is -1") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("nine hex digits") << QByteArray("$1FFFFFFFF") << 77;
    QTest::newRow("max") << QByteArray("2147483647") << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, so negating
    // it would not give INT_MIN as an int.
    QTest::newRow("min") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("just past max") << QByteArray("2147483648") << 77;
    QTest::newRow("99999999999") << QByteArray("99999999999") << 77;
    QTest::newRow("12abc") << QByteArray("12abc") << 77;
    QTest::newRow("empty") << QByteArray("") << 77;
    QTest::newRow("only $") << QByteArray("$") << 77;
    QTest::newRow("only sign") << QByteArray("-") << 77;
    QTest::newRow("leading blank") << QByteArray(" 7") << 7;
    QTest::newRow("trailing blank") << QByteArray("7 ") << 77;
    QTest::newRow("decimal point") << QByteArray("1.5") << 77;
  }
  void readInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // The value sits in a one-key section, so only the number parsing varies between rows.
    QVERIFY(writeAll(path(), "[S]\r\nk=" + value + "\r\n"));
    TBigIniFile ini(spath());
    QCOMPARE(ini.ReadInteger("S", "k", 77), expected);
  }

  // withTrue and withFalse are the results with default true and with default false. Numeric text
  // decides on its own, and any nonzero number is true. Text that is not a number, such as "yes"
  // or "True", falls back to whichever default is passed.
  void readBool_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("withTrue");
    QTest::addColumn<bool>("withFalse");
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("2") << QByteArray("2") << true << true;
    QTest::newRow("-1") << QByteArray("-1") << true << true;
    QTest::newRow("0") << QByteArray("0") << false << false;
    QTest::newRow("yes: default") << QByteArray("yes") << true << false;
    QTest::newRow("True: default") << QByteArray("True") << true << false;
  }
  void readBool() {
    QFETCH(QByteArray, value);
    QFETCH(bool, withTrue);
    QFETCH(bool, withFalse);
    QVERIFY(writeAll(path(), "[S]\r\nb=" + value + "\r\n"));
    TBigIniFile ini(spath());
    QCOMPARE(ini.ReadBool("S", "b", true), withTrue);
    QCOMPARE(ini.ReadBool("S", "b", false), withFalse);
    QCOMPARE(ini.ReadBool("S", "missing", true), true);
  }

  // Opening a file that does not exist is not an error, and Close() with no writes must not create
  // it.
  void missingFileGivesDefaults() {
    TBigIniFile ini(spath());
    QCOMPARE(ini.ReadString("A", "b", "d"), s("d"));
    QCOMPARE(ini.ReadInteger("A", "b", 5), 5);
    ini.Close();
    QVERIFY(!QFile::exists(path()));
  }

  void unreadableFileThrows() {
    QVERIFY(QDir().mkpath(path()));  // a folder where the file should be
    // The constructor itself throws when the path cannot be read as a file.
    QVERIFY_THROWS_EXCEPTION(FileError, TBigIniFile ini(spath()));
    // The construction is repeated only to inspect the exception: the message must name the
    // offending path.
    try {
      TBigIniFile ini(spath());
    } catch (const FileError& e) {
      QVERIFY2(QString::fromUtf8(e.what()).contains(path()), e.what());
    }
  }

  // --- writing ------------------------------------------------------------------------------------

  void writtenFormat_data() {
    // The after column holds the exact bytes once UpdateSpeed=1000 and OnTop=1 have been written.
    // It shows CRLF line ends, one blank line closing each section, empty lines and empty sections
    // dropped, new keys appended after a section's existing lines, and new sections appended at
    // the end.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The operations are the same for every row: see writtenFormat().
    QTest::newRow("new file") << QByteArray() << QByteArray("[Options]\r\nUpdateSpeed=1000\r\nOnTop=1\r\n\r\n");
    QTest::newRow("keeps order, comments, keyless lines; drops empty lines")
        << QByteArray("[Options]\n; note\nOnTop=0\n\nplain line\n[Empty]\n")
        << QByteArray("[Options]\r\n; note\r\nOnTop=1\r\nplain line\r\nUpdateSpeed=1000\r\n\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("[Games]\r\nLegacy=x\r\n")
        << QByteArray("[Games]\r\nLegacy=x\r\n\r\n[Options]\r\nUpdateSpeed=1000\r\nOnTop=1\r\n\r\n");
    QTest::newRow("duplicate section disappears") << QByteArray("[Options]\r\nOnTop=1\r\n[options]\r\nX=1\r\n")
                                                  << QByteArray("[Options]\r\nOnTop=1\r\nUpdateSpeed=1000\r\n\r\n");
    // The written key spelling replaces the stored one, while the section header keeps its stored
    // case.
    QTest::newRow("replaced in place, key spelled as written")
        << QByteArray("[options]\r\nupdatespeed=500\r\nontop=1\r\n")
        << QByteArray("[options]\r\nUpdateSpeed=1000\r\nOnTop=1\r\n\r\n");
  }
  void writtenFormat() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // A null 'before' skips creating the file, so the store starts from nothing.
    if (!before.isNull()) QVERIFY(writeAll(path(), before));
    TBigIniFile ini(spath());
    ini.WriteString("Options", "UpdateSpeed", "1000");
    ini.WriteBool("Options", "OnTop", true);
    ini.Close();
    QCOMPARE(readAll(path()), after);
  }

  void sameValueIsNoChange() {
    // An odd but valid layout: it survives byte for byte because nothing is rewritten.
    const QByteArray odd("[Options]\n\nUpdateSpeed=1000\nOnTop=1\n");
    QVERIFY(writeAll(path(), odd));
    {
      TBigIniFile ini(spath());
      ini.WriteString("Options", "UpdateSpeed", "1000");
      ini.WriteBool("Options", "OnTop", true);
      QVERIFY(!ini.Changed());
      ini.Close();
      QCOMPARE(readAll(path()), odd);
    }
    TBigIniFile ini(spath());
    ini.WriteString("Options", "OnTop", "True");  // "True" where "1" was stored is a change
    QVERIFY(ini.Changed());
    // A second instance reads the file as it stands on disk, untouched by the first instance's
    // unflushed edit.
    TBigIniFile other(spath());
    other.WriteInteger("options", "updatespeed", 1000);  // the whole line is compared, case included
    QVERIFY(other.Changed());
  }

  // An empty key erases a whole section, matched by name without regard to case, and only in
  // memory until the next flush; an empty section with an empty key asks for a flush.
  void emptyKeyErasesSectionOrFlushes() {
    QVERIFY(writeAll(path(), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"));
    TBigIniFile ini(spath());
    ini.WriteString("a", "", "anything");
    QVERIFY(ini.Changed());
    QCOMPARE(ini.ReadString("A", "x", "gone"), s("gone"));
    QCOMPARE(readAll(path()), QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n"));  // not yet written
    ini.WriteString("", "", "");                                            // flush
    QVERIFY(!ini.Changed());
    // After the flush, only [B] remains, ending in the blank line every written section gets.
    QCOMPARE(readAll(path()), QByteArray("[B]\r\ny=2\r\n\r\n"));
    ini.WriteString("Missing", "", "x");  // erasing what is not there changes nothing
    QVERIFY(!ini.Changed());
  }

  // SetFileName writes the previous file's pending edit before switching, then reads the new file,
  // so Changed() is false and k comes from two.ini.
  void setFileNameFlushesThePreviousFile() {
    TBigIniFile ini(spath(QStringLiteral("one.ini")));
    ini.WriteInteger("S", "k", 1);
    QVERIFY(writeAll(path(QStringLiteral("two.ini")), "[S]\r\nk=2\r\n"));
    ini.SetFileName(spath(QStringLiteral("two.ini")));
    QVERIFY(!ini.Changed());
    QCOMPARE(readAll(path(QStringLiteral("one.ini"))), QByteArray("[S]\r\nk=1\r\n\r\n"));
    QCOMPARE(ini.ReadInteger("S", "k", 0), 2);
  }

  // The rewrite must leave the file with its owner-only rights, not with the broader ones a newly
  // created file could get.
  void rewriteKeepsPermissions() {
    QVERIFY(writeAll(path(), "[S]\r\nk=1\r\n"));
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
    TBigIniFile ini(spath());
    ini.WriteInteger("S", "k", 2);
    ini.Close();
    QCOMPARE(readAll(path()), QByteArray("[S]\r\nk=2\r\n\r\n"));
    const QFile::Permissions p = QFile::permissions(path());
    QVERIFY(p.testFlag(QFile::ReadOwner) && p.testFlag(QFile::WriteOwner));
#ifndef _WIN32
    // Windows has no group and other rights of a file: Qt reports them as the owner's.
    QVERIFY(!(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
#endif
  }

  // With an empty file name the store works in memory only: writes are readable, and UpdateFile
  // clears Changed() without creating anything.
  void unboundStoreWritesNothing() {
    TBigIniFile ini("");
    ini.WriteString("S", "k", "v");
    QCOMPARE(ini.ReadString("S", "k", "d"), s("v"));
    ini.UpdateFile();
    QVERIFY(!ini.Changed());
    QCOMPARE(entriesOf(fDir.path()), QStringList());
  }

  // Item n is read from key "n", counting from 1, for Count items. A missing number yields the
  // default, "" here. No Count, or a negative one, yields no items.
  void readList_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two") << QByteArray("Count=2\r\n1=first\r\n2=second\r\n") << QStringList{"first", "second"};
    QTest::newRow("third missing") << QByteArray("Count=3\r\n1=a\r\n2=b\r\n") << QStringList{"a", "b", ""};
    QTest::newRow("no count") << QByteArray("1=a\r\n") << QStringList{};
    QTest::newRow("negative count") << QByteArray("Count=-4\r\n1=a\r\n") << QStringList{};
  }
  void readList() {
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    QVERIFY(writeAll(path(), "[ReleaseNotes]\r\n" + section));
    TBigIniFile ini(spath());
    // The list starts with "kept" to show that ReadList appends to the list rather than replacing
    // it.
    StringList list{"kept"};
    ini.ReadList("ReleaseNotes", list, "");
    QStringList got;
    for (const auto& item : list) got << QString::fromStdString(item);
    QCOMPARE(got, QStringList{"kept"} + expected);
  }

  void readListCountIsCapped() {
    // A downloaded descriptor could ask for two billion lines.
    QVERIFY(writeAll(path(), "[R]\r\nCount=2147483647\r\n"));
    TBigIniFile ini(spath());
    StringList list;
    // Count is INT_MAX, yet the list must stop at MaxListItems entries, each filled with the
    // default "x".
    ini.ReadList("R", list, "x");
    QCOMPARE(int(list.size()), TBigIniFile::MaxListItems);
  }

  // --- two instances on one file --------------------------------------------------------------------

  void bothInstancesKeepTheirWrites() {
    // The dialog instance loads Top=10 before the timer instance flushes Top=20 and Left=30. The
    // expected result shows that the dialog's later flush applies only its own edits and its erase
    // to the file as it stands then, so the stale Top=10 does not return.
    QVERIFY(writeAll(path(), "[Orbitra]\r\nTop=10\r\n[Old]\r\nz=1\r\n"));
    TBigIniFile dialog(spath());  // kept open like the settings dialog's
    {
      TBigIniFile timer(spath());
      timer.WriteInteger("Orbitra", "Top", 20);
      timer.WriteInteger("Orbitra", "Left", 30);
      timer.Close();
    }
    dialog.WriteInteger("Options", "UpdateSpeed", 700);
    dialog.EraseSection("Old");
    dialog.Close();
    TBigIniFile check(spath());
    QCOMPARE(check.ReadInteger("Orbitra", "Top", 0), 20);
    QCOMPARE(check.ReadInteger("Orbitra", "Left", 0), 30);
    QCOMPARE(check.ReadInteger("Options", "UpdateSpeed", 0), 700);
    QCOMPARE(check.ReadInteger("Old", "z", -1), -1);
  }

  void laterWriteOfTheSameKeyWins() {
    TBigIniFile first(spath());
    TBigIniFile second(spath());
    first.WriteInteger("Goal", "CashGoal", 1);
    second.WriteInteger("Goal", "CashGoal", 2);
    second.WriteInteger("Graph", "TopValue", 9);
    // The first instance flushes CashGoal=1, and the second instance's later flush writes 2 over
    // it.
    first.Close();
    second.UpdateFile();
    // The instance that flushed last also sees what the other wrote.
    QCOMPARE(second.ReadInteger("Goal", "CashGoal", 0), 2);
    // [Goal] comes first because the first instance's flush created it; the second instance's
    // flush kept that order and appended [Graph].
    QCOMPARE(readAll(path()), QByteArray("[Goal]\r\nCashGoal=2\r\n\r\n[Graph]\r\nTopValue=9\r\n\r\n"));
  }

  // The file vanishes after loading, so the flush starts from no file, and [A] from the loaded
  // copy is not restored.
  void fileDeletedMeanwhileGetsOurWritesOnly() {
    QVERIFY(writeAll(path(), "[A]\r\nx=1\r\n"));
    TBigIniFile ini(spath());
    ini.WriteInteger("B", "y", 2);
    QVERIFY(QFile::remove(path()));
    ini.Close();
    QCOMPARE(readAll(path()), QByteArray("[B]\r\ny=2\r\n\r\n"));
  }

  // --- failures -------------------------------------------------------------------------------------

  void flushThatCannotWriteKeepsChanged() {
    TBigIniFile ini(spath());
    ini.WriteInteger("S", "k", 1);
    QVERIFY(QDir().mkpath(path()));  // now a folder stands at the file's path
    QVERIFY_THROWS_EXCEPTION(FileError, ini.UpdateFile());
    QVERIFY(ini.Changed());
    QVERIFY_THROWS_EXCEPTION(FileError, ini.Close());
    QCOMPARE(entriesOf(fDir.path()), QStringList{"Orbitra.cfg"});  // no temporary file left
    QVERIFY(QDir(path()).removeRecursively());
    ini.UpdateFile();  // the change was kept and is written now
    QVERIFY(!ini.Changed());
    QCOMPARE(readAll(path()), QByteArray("[S]\r\nk=1\r\n\r\n"));
  }

  // The store does not create missing parent folders: the flush throws and the edit stays pending.
  void missingFolderThrowsFromUpdateFile() {
    TBigIniFile ini(spath(QStringLiteral("no/such/folder.cfg")));
    ini.WriteInteger("S", "k", 1);
    QVERIFY_THROWS_EXCEPTION(FileError, ini.UpdateFile());
    QVERIFY(ini.Changed());
  }

  // The destructor flushes a pending edit but must not let the FileError escape, which would
  // terminate the program if it happened during stack unwinding.
  void destructorSwallowsTheError() {
    {
      TBigIniFile ini(spath(QStringLiteral("no/such/folder.cfg")));
      ini.WriteInteger("S", "k", 1);
    }
    // No part of the missing folder path may have been created by the failed flush.
    QVERIFY(!QFile::exists(path(QStringLiteral("no"))));
  }

  void fullDiskLeavesTheOldFile() {
    // A file-size limit makes the write fail part-way, as a full disk would.
    const QByteArray old("[Options]\r\nUpdateSpeed=1000\r\n\r\n");
    QVERIFY(writeAll(path(), old));
    TBigIniFile ini(spath());
    // The 64 KiB value makes the rewritten file far larger than the 4096-byte limit set below, so
    // the write stops part-way.
    ini.WriteString("Big", "value", std::string(64 * 1024, 'x'));
#ifdef _WIN32
    QSKIP("Windows has no per-process file-size limit to make a write fail part-way as a full disk does");
#else
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring it
    // makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
      ini.UpdateFile();
    } catch (const FileError&) {
      threw = true;
    }
    // The limit and handler are restored before any QVERIFY, because a failing check returns at
    // once and would otherwise leave the limit in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(threw);
    QVERIFY(ini.Changed());
    // The old file must be intact and the partial copy removed.
    QCOMPARE(readAll(path()), old);
    QCOMPARE(entriesOf(fDir.path()), QStringList{"Orbitra.cfg"});
#endif
  }

  void killedWriterLeavesOldOrNew() {
#ifdef _WIN32
    QSKIP("the writer is a forked copy of this test, and Windows has no fork");
#else
    // A child process rewrites the file through the store again and again; it is killed at arbitrary
    // moments, sixty times. The file must always be one of the two complete versions.
    const std::string a = std::string(512 * 1024, 'a'), b = std::string(256 * 1024, 'b');
    // A fixed seed makes the kill moments repeat from run to run.
    std::mt19937 random(20240517);
    // These are the only two complete files: the layout a flush writes for each value.
    const QByteArray fileA = "[S]\r\nv=" + QByteArray::fromStdString(a) + "\r\n\r\n";
    const QByteArray fileB = "[S]\r\nv=" + QByteArray::fromStdString(b) + "\r\n\r\n";
    for (int round = 0; round < 60; ++round) {
      int pipeFds[2];
      QCOMPARE(pipe(pipeFds), 0);
      const pid_t child = fork();
      QVERIFY(child >= 0);
      // The child never leaves this loop, which runs until the parent kills it; _exit ends it
      // without running the test framework's exit code if the pipe breaks.
      if (child == 0) {
        close(pipeFds[0]);
        for (int i = 0;; ++i) {
          TBigIniFile ini(spath());
          // Alternating values makes each write differ from what stands on disk, so every round
          // really rewrites the file.
          ini.WriteString("S", "v", i % 2 ? b : a);
          ini.Close();
          const char tick = 1;
          // One byte per finished Close() tells the parent that a complete version is on disk.
          if (write(pipeFds[1], &tick, 1) != 1) _exit(1);
        }
      }
      // With its write end closed, the parent's read returns 0 if the child dies early, failing
      // the check instead of blocking.
      close(pipeFds[1]);
      // Wait for two writes to learn how long one round of the child takes, then kill it at a
      // random moment of the next round.
      char tick;
      QCOMPARE(read(pipeFds[0], &tick, 1), ssize_t(1));
      const auto first = std::chrono::steady_clock::now();
      QCOMPARE(read(pipeFds[0], &tick, 1), ssize_t(1));
      const auto period = std::chrono::steady_clock::now() - first;
      // The draw picks a fraction from 0 to 0.999 of one round: with a 40 ms period and a draw of
      // 250, the kill comes about 10 ms in.
      const auto until = std::chrono::steady_clock::now() + period * (random() % 1000) / 1000;
      // The loop spins instead of sleeping so the kill lands close to the chosen moment.
      while (std::chrono::steady_clock::now() < until) {
      }
      kill(child, SIGKILL);
      int status = 0;
      // Reaping each child keeps sixty killed processes from lingering as zombies.
      waitpid(child, &status, 0);
      close(pipeFds[0]);
      const QByteArray content = readAll(path());
      QVERIFY2(content == fileA || content == fileB,
               qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(content.size())));
      // The store must also parse whichever complete version stands.
      TBigIniFile reread(spath());
      QVERIFY(reread.ReadString("S", "v", "") == a || reread.ReadString("S", "v", "") == b);
    }
#endif
  }
};

// Generates main() without creating a Qt application object; these tests need no event loop.
QTEST_APPLESS_MAIN(TestBigIni)
#include "test_bigini.moc"
