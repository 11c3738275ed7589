/*
 * Exercises the game-data module against an export fixture that must hold exactly
 * GameDataLineCount lines. It covers strict integer and float parsing, how LoadTextFile splits
 * lines, the raw record read by TryReadGameDataRaw and ReadGameDataRaw, and the derivation into
 * rData by ProcessGameData and DeriveGameData. It also covers the lookup tables for commodities,
 * hulls, component classes and ranks. Most cases load the fixture with fixtureLines, swap chosen
 * lines through a Changes map with fixtureWith, and write the bytes to a new file in the shared
 * temporary directory with writeTemp. They then compare fields, or the line and text of the
 * ConversionError that was thrown. Each data-driven slot pairs an _data table with a runner that
 * QFETCHes its columns.
 */
#include "gamedata/uGameData.h"

#include "TestData.h"

#include <QTemporaryDir>
#include <QtTest>

#include <set>
#include <system_error>

using namespace orbitra;
using orbitra::test::dataPath;
using orbitra::test::writeAll;

using Changes = QMap<int, QByteArray>;  // line -> new text
// Registers the map so it can be a QTest data column, as processStopsAtTheFailingStep_data needs.
// Keys are zero-based fixture line indices.
Q_DECLARE_METATYPE(Changes)

namespace {

// Splits on LF, drops the empty piece left by a final break and chops a trailing CR from each
// line, so the result does not depend on the fixture's line-end style. For example, "a\r\nb\r\n"
// gives {"a", "b"}.
QList<QByteArray> fixtureLines() {
  QList<QByteArray> lines = orbitra::test::readAll(dataPath("savedata.txt")).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

// Rebuilds file bytes from lines. With the defaults, {"a", "b"} becomes "a\r\nb\r\n", and
// finalBreak = false gives "a\r\nb", which checks files without a last line end.
QByteArray joined(const QList<QByteArray>& lines, const QByteArray& lineEnd = "\r\n", bool finalBreak = true) {
  QByteArray out = lines.join(lineEnd);
  if (finalBreak) out += lineEnd;
  return out;
}

// Replaces whole lines by zero-based index, so every key must stay below the fixture's line count.
// The output always uses CR LF with a final break.
QByteArray fixtureWith(const Changes& changes) {
  QList<QByteArray> lines = fixtureLines();
  for (auto it = changes.begin(); it != changes.end(); ++it) lines[it.key()] = it.value();
  return joined(lines);
}

}  // namespace

// All slots share fTemp and fFileNo for the whole run; no other state passes between them.
class TestGameData : public QObject {
  Q_OBJECT

  QTemporaryDir fTemp;
  // Incremented before each write, so every writeTemp call gets a new name (savedata1.txt,
  // savedata2.txt, ...) and no case reads bytes another case left behind.
  int fFileNo = 0;

  // Returns a std::string because the functions under test take one. qFatal stops the whole run,
  // because QCOMPARE cannot be used in a function that must return a value.
  std::string writeTemp(const QByteArray& bytes) {
    const QString path = fTemp.filePath(QString("savedata%1.txt").arg(++fFileNo));
    if (!writeAll(path, bytes)) qFatal("cannot write %s", qPrintable(path));
    return path.toStdString();
  }

  // Reads and derives like a polling cycle, but lets the derivation's error through.
  void readAndDerive(const Changes& changes, rData& data) {
    rGameDataRaw raw;
    // If this fails, QCOMPARE returns only from this helper. The slot goes on to check an rData
    // that was never derived, but the test is already marked failed.
    QCOMPARE(TryReadGameDataRaw(writeTemp(fixtureWith(changes)), raw), GameDataReadResult::Ok);
    // Not wrapped in try, so a ConversionError from the derivation reaches the calling slot.
    DeriveGameData(raw, data);
  }

 private Q_SLOTS:
  // Runs before every other slot. Without a valid directory, every path from writeTemp would be
  // unusable.
  void initTestCase() { QVERIFY(fTemp.isValid()); }

  // ---- strict conversions --------------------------------------------------------------------

  void tryStrToInt_data() {
    // The rows pin down a strict grammar: optional leading blanks or tabs, an optional sign
    // directly followed by decimal digits, and nothing after them. The full int32 range is
    // accepted, and one past either end is refused.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("negative") << QByteArray("-500") << true << -500;
    QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
    QTest::newRow("leading blanks and tab") << QByteArray(" \t 12") << true << 12;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int, so
    // -2147483648 would not have type int.
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("max+1") << QByteArray("2147483648") << false << 0;
    QTest::newRow("min-1") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("blank") << QByteArray("  ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("trailing blank") << QByteArray("5 ") << false << 0;
    // A trailing CR is refused, so the conversion does not strip line-end bytes itself.
    QTest::newRow("trailing CR") << QByteArray("5\r") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 5") << false << 0;
    QTest::newRow("thousands") << QByteArray("1,000") << false << 0;
    QTest::newRow("hex") << QByteArray("0x10") << false << 0;
    QTest::newRow("pascal hex") << QByteArray("$10") << false << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
    // The explicit length 3 keeps the embedded NUL; the C-string constructor would stop at it.
    QTest::newRow("NUL inside") << QByteArray("1\0002", 3) << false << 0;
  }
  void tryStrToInt() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // The -99 sentinel shows whether a failed conversion wrote to the output. The rule checked is
    // that the target stays untouched on failure.
    int32_t got = -99;
    // The view gets an explicit size so embedded NULs and an empty QByteArray reach the parser as
    // they are.
    QCOMPARE(TryStrToInt(std::string_view(text.constData(), size_t(text.size())), got), ok);
    if (ok)
      QCOMPARE(got, value);
    else
      QCOMPARE(got, -99);
  }

  void tryStrToFloat_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    QTest::newRow("point") << QByteArray("0.75") << true << 0.75f;
    // A comma is accepted as the decimal separator, but a text holding both separators is refused.
    QTest::newRow("comma") << QByteArray("12,5") << true << 12.5f;
    QTest::newRow("negative") << QByteArray("-3.25") << true << -3.25f;
    QTest::newRow("integer") << QByteArray(" 2") << true << 2.0f;
    QTest::newRow("no leading digit") << QByteArray(".5") << true << 0.5f;
    QTest::newRow("exponent") << QByteArray("1.5e3") << true << 1500.0f;
    QTest::newRow("two separators") << QByteArray("1,234.5") << false << 0.0f;
    QTest::newRow("trailing blank") << QByteArray("1.5 ") << false << 0.0f;
    QTest::newRow("inf") << QByteArray("inf") << false << 0.0f;
    QTest::newRow("nan") << QByteArray("nan") << false << 0.0f;
    // 1e39 is above float's maximum of about 3.4e38, so the parse fails instead of producing
    // infinity.
    QTest::newRow("out of float range") << QByteArray("1e39") << false << 0.0f;
    QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0f;
    QTest::newRow("separator only") << QByteArray(".") << false << 0.0f;
    // Two hundred ones are a finite decimal far above float range, and the row expects refusal.
    QTest::newRow("very long") << QByteArray(200, '1') << false << 0.0f;
  }
  void tryStrToFloat() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(float, value);
    float got = -99;
    QCOMPARE(TryStrToFloat(std::string_view(text.constData(), size_t(text.size())), got), ok);
    // Unlike tryStrToInt, this does not check what a failed parse leaves in got. All expected
    // values are exactly representable as floats.
    if (ok) QCOMPARE(got, value);
  }

  void conversionErrorCarriesLineAndText() {
    // The message must name the line and quote the text.
    const ConversionError e(75, "7x");
    QCOMPARE(e.line(), 75);
    QCOMPARE(e.text(), std::string("7x"));
    const QString message = QString::fromUtf8(e.what());
    QVERIFY2(message.contains("75") && message.contains("\"7x\""), e.what());
    // Control bytes and huge texts stay readable in the message; text() keeps them whole.
    const ConversionError big(3, std::string(1 << 20, 'x') + '\n');
    // For a text of 1048577 bytes, text() keeps every byte while what() stays under 300 bytes.
    QCOMPARE(big.text().size(), size_t((1 << 20) + 1));
    QVERIFY(std::string(big.what()).size() < 300);
    // A newline inside the text shows escaped as \x0a, so the message stays on one line.
    QVERIFY(std::string(ConversionError(3, "a\nb").what()).find("a\\x0ab") != std::string::npos);
  }

  // ---- LoadTextFile ----------------------------------------------------------------------------

  void loadTextFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");
    // LF, CR LF and a lone CR each end a line, and a final break adds no empty line.
    QTest::newRow("LF") << QByteArray("a\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("CR LF, final break") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("empty line kept") << QByteArray("a\n\nb\n") << QList<QByteArray>{"a", "", "b"};
    // CR CR LF and LF CR each count as two breaks, so an empty line appears between a and b.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    // An empty file yields an empty list, while a lone "\n" yields one empty string.
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("single break") << QByteArray("\n") << QList<QByteArray>{""};
    QTest::newRow("NUL bytes kept") << QByteArray("a\0b\nc", 5) << QList<QByteArray>{QByteArray("a\0b", 3), "c"};
    // The UTF-8 BOM survives at this level. The BOM row for ReadGameDataRaw, by contrast, expects
    // it removed from the first field.
    QTest::newRow("BOM kept") << QByteArray("\xEF\xBB\xBFx") << QList<QByteArray>{"\xEF\xBB\xBFx"};
  }
  void loadTextFile() {
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);
    // Starts absent, so has_value afterwards proves the load filled it.
    std::optional<StringList> list;
    LoadTextFile(writeTemp(content), list);
    QVERIFY(list.has_value());
    QList<QByteArray> got;
    // Copies with explicit sizes so NUL bytes survive and compare as written.
    for (const std::string& s : *list) got << QByteArray(s.data(), qsizetype(s.size()));
    QCOMPARE(got, lines);
  }

  void loadTextFileReplacesExistingList() {
    // Loading assigns rather than appends: the three old entries give way to the single new line.
    std::optional<StringList> list = StringList{"old", "older", "oldest"};
    LoadTextFile(writeTemp("new\n"), list);
    QCOMPARE(*list, StringList{"new"});
  }

  // A missing file is not an error. Nothing is thrown, and the optional keeps its previous state,
  // whether absent or holding a list.
  void loadTextFileMissingLeavesListAlone() {
    std::optional<StringList> absent;
    LoadTextFile(fTemp.filePath("nothing-here.txt").toStdString(), absent);
    QVERIFY(!absent.has_value());
    std::optional<StringList> present = StringList{"kept"};
    LoadTextFile(fTemp.filePath("nothing-here.txt").toStdString(), present);
    QCOMPARE(*present, StringList{"kept"});
  }

  void loadTextFileFolderThrows() {
    // A directory path throws std::system_error, unlike a missing path, and the list is left as it
    // was.
    QVERIFY(QDir(fTemp.path()).mkpath("afolder"));
    std::optional<StringList> list = StringList{"kept"};
    QVERIFY_THROWS_EXCEPTION(std::system_error, LoadTextFile(fTemp.filePath("afolder").toStdString(), list));
    QCOMPARE(*list, StringList{"kept"});
  }

  // ---- ReadGameDataRaw -------------------------------------------------------------------------

  void readGameDataRaw_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");     // GameDataReadResult
    QTest::addColumn<int>("errorLine");  // -1: no conversion error
    QTest::addColumn<QByteArray>("errorText");
    // The enum travels through an int column, so expected results are stored as ints.
    const auto ok = int(GameDataReadResult::Ok);
    const QList<QByteArray> base = fixtureLines();
    // Guards the fixture itself, since every row below assumes it has exactly GameDataLineCount
    // lines.
    QCOMPARE(base.size(), GameDataLineCount);
    // Copies base, so each row changes one line independently of the others.
    auto with = [&](int line, const QByteArray& text) {
      QList<QByteArray> l = base;
      l[line] = text;
      return joined(l);
    };

    // The fixture bytes as stored, in whatever line-end style the file uses, rather than a rebuilt
    // copy.
    QTest::newRow("fixture") << orbitra::test::readAll(dataPath("savedata.txt")) << ok << -1 << QByteArray();
    QTest::newRow("LF") << joined(base, "\n") << ok << -1 << QByteArray();
    QTest::newRow("CR only") << joined(base, "\r") << ok << -1 << QByteArray();
    QTest::newRow("no final break") << joined(base, "\n", false) << ok << -1 << QByteArray();
    // One line short gives TooShort with no ConversionError, so errorLine stays -1.
    QTest::newRow("191 lines") << joined(base.mid(0, 191)) << int(GameDataReadResult::TooShort) << -1 << QByteArray();
    // The extra break makes an empty 192nd line, which is no integer.
    QTest::newRow("191 lines and an empty break") << joined(base.mid(0, 191)) + "\r\n" << ok << 191 << QByteArray();
    // Lines past the required count are ignored, even text that is no integer.
    QTest::newRow("extra lines ignored") << joined(base + QList<QByteArray>{"junk", "more junk", ""}) << ok << -1
                                         << QByteArray();
    QTest::newRow("empty file") << QByteArray() << int(GameDataReadResult::TooShort) << -1 << QByteArray();
    // 100000 bytes with no line end form a single line, so the result is TooShort rather than
    // Unreadable.
    QTest::newRow("no line ends") << QByteArray(100000, 'x') << int(GameDataReadResult::TooShort) << -1 << QByteArray();
    // The runner checks that the pilot name on the first line comes out without the BOM.
    QTest::newRow("BOM") << "\xEF\xBB\xBF" + joined(base) << ok << -1 << QByteArray();
    // An empty integer field fails with empty text, and errorLine is the zero-based index.
    QTest::newRow("empty integer line 13") << with(13, "") << ok << 13 << QByteArray();
    QTest::newRow("bad integer line 13") << with(13, "12a") << ok << 13 << QByteArray("12a");
    QTest::newRow("trailing blank line 75") << with(75, "7 ") << ok << 75 << QByteArray("7 ");
    // The last required line is converted strictly like the others.
    QTest::newRow("unused integer line 191") << with(191, "x") << ok << 191 << QByteArray("x");
    QTest::newRow("bad number line 40") << with(40, "1.2.3") << ok << 40 << QByteArray("1.2.3");
    QTest::newRow("blank optional lines")
        << with(39, " \t").replace("\r\nDocked\r\n", "\r\n \r\n") << ok << -1 << QByteArray();
    // A word on index 93 fails and carries that word as its text.
    QTest::newRow("bad optional integer 93") << with(93, "three") << ok << 93 << QByteArray("three");
    // Index 105 is read as plain text, so any bytes pass, a control byte included.
    QTest::newRow("anything on line 105") << with(105, "not a number \x01") << ok << -1 << QByteArray();
    // A NUL inside a text field is kept; the runner checks the five-byte pilot name.
    QTest::newRow("NUL in a text line") << with(0, QByteArray("Ma\0ra", 5)) << ok << -1 << QByteArray();
    // In an integer field a NUL makes the conversion fail, and the error text keeps both bytes.
    QTest::newRow("NUL in an integer line") << with(84, QByteArray("1\0", 2)) << ok << 84 << QByteArray("1\0", 2);
    // The export file is a few kilobytes: up to 1 MiB is read, more is not an export file.
    const int nearLimit = (1 << 20) - 4096;
    QTest::newRow("text line near the 1 MiB limit") << with(30, QByteArray(nearLimit, 'z')) << ok << -1 << QByteArray();
    // 1044480 nines overflow int32, and the error carries the whole text.
    QTest::newRow("integer line near the 1 MiB limit")
        << with(20, QByteArray(nearLimit, '9')) << ok << 20 << QByteArray(nearLimit, '9');
    // A single 1 MiB line pushes the file past the limit, so the read returns Unreadable instead
    // of throwing.
    QTest::newRow("1 MiB text line") << with(30, QByteArray(1 << 20, 'z')) << int(GameDataReadResult::Unreadable) << -1
                                     << QByteArray();
    QTest::newRow("10 MB pilot name") << with(0, QByteArray(10 << 20, 'z')) << int(GameDataReadResult::Unreadable) << -1
                                      << QByteArray();
  }
  void readGameDataRaw() {
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QFETCH(int, errorLine);
    QFETCH(QByteArray, errorText);
    const std::string path = writeTemp(content);
    rGameDataRaw raw;
    // The sentinel shows whether a failed read touched the record.
    raw.PilotName = "untouched";
    try {
      QCOMPARE(int(TryReadGameDataRaw(path, raw)), result);
      // Reached only when nothing was thrown, so a row that expects a conversion error fails here.
      QCOMPARE(errorLine, -1);
    } catch (const ConversionError& e) {
      // Rows without a conversion error carry -1, which no real line matches, so an unexpected
      // throw fails here.
      QCOMPARE(e.line(), errorLine);
      QCOMPARE(QByteArray::fromStdString(e.text()), errorText);
      return;
    }
    // Any result other than Ok must leave the record unchanged.
    if (result != int(GameDataReadResult::Ok)) {
      QCOMPARE(raw.PilotName, std::string("untouched"));
      return;
    }
    // Picks the expected pilot name by data tag, because the NUL row is the only Ok row that
    // changes index 0.
    if (QByteArray(QTest::currentDataTag()) == "NUL in a text line") {
      QCOMPARE(raw.PilotName, std::string("Ma\0ra", 5));
    } else {
      QCOMPARE(raw.PilotName, std::string("Mara Quillon"));  // the BOM is gone
    }
    // Line191 equal to 1 shows the read reached the last required line.
    QCOMPARE(raw.Line191, 1);
  }

  void readGameDataRawFields() {
    rGameDataRaw raw;
    // On the fixture, ReadGameDataRaw returns true and fills every field.
    QVERIFY(ReadGameDataRaw(dataPath("savedata.txt").toStdString(), raw));
    QCOMPARE(raw.FuelPair, std::string("18250/30000"));
    // Text fields keep their separators. Turning them into numbers happens during derivation, as
    // the cash tests show.
    QCOMPARE(raw.CashText, std::string("12,345,678"));
    QCOMPARE(raw.Bay03, std::string("meds-7"));
    QCOMPARE(raw.Line13, -21437);
    QCOMPARE(raw.Line39, 0.75f);
    QCOMPARE(raw.Line40, 0.0f);  // blank optional number
    QCOMPARE(raw.Line42, -3.25f);
    QCOMPARE(raw.Line90, std::string());
    QCOMPARE(raw.Line91, std::string("Docked"));
    QCOMPARE(raw.Line92, 0);
    QCOMPARE(raw.Line93, 3);
    QCOMPARE(raw.Hull, std::string("Paladin"));
    QCOMPARE(raw.MilitaryRating, 26000000);
    QCOMPARE(raw.Line104, -12);
    // (106 * 37) % 11 = 3922 % 11 = 6, the value the fixture holds at that index.
    QCOMPARE(raw.Line106, (106 * 37) % 11);
    QCOMPARE(raw.FactionIndex, 1);
    QCOMPARE(raw.FlagGroup13, std::string("0/9/8/7"));
    QCOMPARE(raw.Line167, std::string("250K"));
    QCOMPARE(raw.Price01, std::string("FOOD/98/-4"));
    QCOMPARE(raw.Price18, std::string("ARMR/980/6"));
  }

  void readGameDataRawStopsAtTheBadLine() {
    rGameDataRaw raw;
    // The -1 sentinels reveal which fields were written before the throw at index 80.
    raw.CargoBayLimit = -1;
    raw.Kills = -1;
    QVERIFY_THROWS_EXCEPTION(ConversionError, ReadGameDataRaw(writeTemp(fixtureWith({{80, "eight"}})), raw));
    QCOMPARE(raw.CargoBayLimit, 6);  // line 77, before the bad line
    QCOMPARE(raw.Kills, -1);         // line 84, after it
  }

  void readGameDataRawUnreadable() {
    rGameDataRaw raw;
    raw.PilotName = "untouched";
    // A missing path gives Missing, while a directory gives Unreadable. ReadGameDataRaw returns
    // false for the directory, and the record is never touched.
    QCOMPARE(TryReadGameDataRaw(fTemp.filePath("missing.txt").toStdString(), raw), GameDataReadResult::Missing);
    QVERIFY(QDir(fTemp.path()).mkpath("folder.txt"));
    QCOMPARE(TryReadGameDataRaw(fTemp.filePath("folder.txt").toStdString(), raw), GameDataReadResult::Unreadable);
    QVERIFY(!ReadGameDataRaw(fTemp.filePath("folder.txt").toStdString(), raw));
    QCOMPARE(raw.PilotName, std::string("untouched"));
  }

  void readGameDataRawLargeFiles() {
    rGameDataRaw raw;
    // 50 MB after the 192 lines: read, and the rest never matters.
    QVERIFY(ReadGameDataRaw(writeTemp(joined(fixtureLines()) + QByteArray(50 << 20, 'q')), raw));
    QCOMPARE(raw.Line191, 1);
    // 50 MB without a single line end: refused, not loaded whole.
    QCOMPARE(TryReadGameDataRaw(writeTemp(QByteArray(50 << 20, 'q')), raw), GameDataReadResult::Unreadable);
  }

  // ---- ProcessGameData -------------------------------------------------------------------------

  void processFixture() {
    rData data;
    rGameDataRaw rawOut;
    // ProcessGameData reads and derives in one call, returns true on success and hands the raw
    // record back through rawOut.
    QVERIFY(ProcessGameData(rawOut, dataPath("savedata.txt").toStdString(), data));
    QCOMPARE(rawOut.PilotName, std::string("Mara Quillon"));
    const rPlayer& p = data.Player;
    QCOMPARE(p.PilotName, std::string("Mara Quillon"));
    // The text "12,345,678" becomes 12345678 once the commas are dropped, stored as a 64-bit
    // value.
    QCOMPARE(p.Cash, int64_t(12345678));
    QCOMPARE(p.Faction, std::string("Alliance"));
    QCOMPARE(p.CivilianRating, 2450);
    QCOMPARE(p.MilitaryRating, 26000000);
    QCOMPARE(p.Kills, 187);
    QCOMPARE(p.Contracts, 64);
    QCOMPARE(p.Pos.Line16, 12);  // the later group of three comes first
    QCOMPARE(p.Pos.Line13, -21437);
    QCOMPARE(p.Pos.Line19, std::string("Sector 11"));
    QCOMPARE(data.Cargo.SlotCount, 6);
    QCOMPARE(data.Cargo.Bays[0].Code, std::string("FOOD"));
    QCOMPARE(data.Cargo.Bays[0].Count, 25);
    QCOMPARE(data.Cargo.Bays[2].Code, std::string("meds"));
    QCOMPARE(data.Cargo.Bays[2].Count, 7);
    QCOMPARE(data.Cargo.Bays[9].Code, std::string());
    const rShipBuild& b = data.ShipBuild;
    QCOMPARE(b.Hull, std::string("Paladin"));
    // FuelPairFirst is the number before the slash, 18250. FuelLimit 120 matches 30000 / 250 from
    // the part after it.
    QCOMPARE(b.FuelPairFirst, 18250);
    QCOMPARE(b.FuelLimit, 120);
    QCOMPARE(b.EngineClass, 7);
    QCOMPARE(b.ArmorLimit, 12);
    QCOMPARE(b.SecWep[2], std::string("Hydra Missile"));
    QCOMPARE(b.Equip[6], std::string("Heat Shield"));
    QCOMPARE(data.FlagGroups[7].Flag, true);
    QCOMPARE(data.FlagGroups[7].Value3, 500);
    QCOMPARE(data.Line102, 5);
    QCOMPARE(data.Line101, 733);
    // The fixture text "250K" yields 250 once the K is removed.
    QCOMPARE(data.Line167Value, 250);
    QCOMPARE(data.Economy.Line168, 42);
    const auto& items = data.Economy.Prices.Items;
    QCOMPARE(items[3].Code, std::string("ELEC"));
    QCOMPARE(items[0].Offset, -4);
    QCOMPARE(items[17].Price, 980);
    // Derived goods from ELEC 120 (slot 3), SOLR 7 (slot 4), ANTI 895 (slot 7), PLAT 733 (slot 11).
    const QList<QPair<std::string, int>> derived{{"MEMR", 576}, {"BATT", 300},  {"EEMT", 671},
                                                 {"REFM", 56},  {"FCLM", 10},   {"RADT", 456},
                                                 {"RADR", 420}, {"PRTA", 1099}, {"LENS", 61}};
    for (int i = 0; i < derived.size(); ++i) {
      // The derived goods fill slots 18 onward in this fixed order, each with offset 0.
      QCOMPARE(items[size_t(18 + i)].Code, derived[i].first);
      QCOMPARE(items[size_t(18 + i)].Price, derived[i].second);
      QCOMPARE(items[size_t(18 + i)].Offset, 0);
    }
  }

  void processUnreadableLeavesEverything_data() {
    QTest::addColumn<QByteArray>("content");
    // A short file and raw conversion errors all fail before derivation. ProcessGameData must then
    // return false without throwing and change neither data nor rawOut.
    QTest::newRow("short") << joined(fixtureLines().mid(0, 191));
    QTest::newRow("bad raw integer") << fixtureWith({{13, ""}});
    QTest::newRow("bad raw number") << fixtureWith({{41, "x"}});
  }
  void processUnreadableLeavesEverything() {
    QFETCH(QByteArray, content);
    rData data;
    data.Player.PilotName = "old";
    data.Player.Cash = 77;
    rGameDataRaw rawOut;
    rawOut.PilotName = "old raw";
    QVERIFY(!ProcessGameData(rawOut, writeTemp(content), data));  // must not throw
    QCOMPARE(data.Player.PilotName, std::string("old"));
    QCOMPARE(data.Player.Cash, int64_t(77));
    QCOMPARE(rawOut.PilotName, std::string("old raw"));
    // A missing file also returns false and leaves data alone.
    QVERIFY(!ProcessGameData(rawOut, fTemp.filePath("no-such-file.txt").toStdString(), data));
    QCOMPARE(data.Player.PilotName, std::string("old"));
  }

  // A failure during the derivation keeps what the earlier steps wrote, skips the later ones and
  // does not hand the raw record back.
  void processStopsAtTheFailingStep_data() {
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<int>("errorLine");
    QTest::addColumn<QByteArray>("errorText");
    QTest::addColumn<bool>("pilotUpdated");  // the pilot name: derived before any number
    QTest::addColumn<bool>("bayUpdated");    // the first bay's code
    QTest::addColumn<bool>("priceUpdated");  // the first of the file's prices
    // The rows imply this order: pilot name, then cash and the K value, then bays, flag groups,
    // file prices and finally derived goods. A bad cash text therefore leaves bays and prices at
    // their defaults.
    QTest::newRow("cash") << Changes{{2, "12,34x"}} << 2 << QByteArray("12,34x") << true << false << false;
    // With commas removed, 2147483648 exceeds int32 and fails, even though Cash itself is 64-bit.
    QTest::newRow("cash over 32 bits") << Changes{{2, "2,147,483,648"}} << 2 << QByteArray("2,147,483,648") << true
                                       << false << false;
    QTest::newRow("K value") << Changes{{167, "25OK"}} << 167 << QByteArray("25OK") << true << false << false;
    // Only the part after the dash, "2 5", is reported, because the code has been split off first.
    QTest::newRow("bay count") << Changes{{6, "PLAT - 2 5"}} << 6 << QByteArray("2 5") << true << true << false;
    // A dash with nothing after it fails with empty text.
    QTest::newRow("bay ends at dash") << Changes{{12, "FOOD-"}} << 12 << QByteArray() << true << true << false;
    // Within a flag group, only the failing item "x" is reported.
    QTest::newRow("flag value") << Changes{{160, "1/2/x/4"}} << 160 << QByteArray("x") << true << true << false;
    QTest::newRow("price") << Changes{{189, "ARMR/98O/6"}} << 189 << QByteArray("98O") << true << true << true;
    // A lone sign is no number, matching the strict integer rules above.
    QTest::newRow("offset") << Changes{{175, "ELEC/120/-"}} << 175 << QByteArray("-") << true << true << true;
  }
  void processStopsAtTheFailingStep() {
    QFETCH(Changes, changes);
    QFETCH(int, errorLine);
    QFETCH(QByteArray, errorText);
    QFETCH(bool, pilotUpdated);
    QFETCH(bool, bayUpdated);
    QFETCH(bool, priceUpdated);
    rData data;
    rGameDataRaw rawOut;
    try {
      ProcessGameData(rawOut, writeTemp(fixtureWith(changes)), data);
      QFAIL("no ConversionError");
    } catch (const ConversionError& e) {
      QCOMPARE(e.line(), errorLine);
      QCOMPARE(QByteArray::fromStdString(e.text()), errorText);
    }
    QCOMPARE(data.Player.PilotName == "Mara Quillon", pilotUpdated);
    QCOMPARE(data.Cargo.Bays[0].Code == "FOOD", bayUpdated);
    QCOMPARE(data.Economy.Prices.Items[0].Code == "FOOD", priceUpdated);
    QCOMPARE(data.Economy.Prices.Items[20].Code.empty(), true);  // the derived goods come last and never ran
    QCOMPARE(rawOut.PilotName, std::string());
  }

  void cash_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("cash");
    QTest::newRow("separators") << QByteArray("12,345,678") << qint64(12345678);
    QTest::newRow("negative") << QByteArray("-500") << qint64(-500);
    // Every comma is dropped wherever it stands, so ",1,,0," becomes "10".
    QTest::newRow("stray separators") << QByteArray(",1,,0,") << qint64(10);
    // The largest int32 still fits after the separators are removed.
    QTest::newRow("32-bit max") << QByteArray("2,147,483,647") << qint64(2147483647);
  }
  void cash() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, cash);
    rData data;
    readAndDerive({{2, text}}, data);
    QCOMPARE(data.Player.Cash, cash);
  }

  void fuelPair_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("limit");
    // -1: both fields keep their old values (11 and 22).
    QTest::newRow("pair") << QByteArray("5000/30000") << 5000 << 120;
    // Without a slash, the whole text serves as both parts: 30100 gives first 30100 and limit
    // 30100 / 250 = 120.4, truncated to 120.
    QTest::newRow("no slash: whole line twice") << QByteArray("30100") << 30100 << 120;
    QTest::newRow("blanks around parts") << QByteArray(" 5000 / 30100 ") << 5000 << 120;
    // -499 / 250 = -1.996, which truncates to -1.
    QTest::newRow("truncated toward zero") << QByteArray("1/-499") << 1 << -1;
    // If either part fails, both fields keep their values and nothing is thrown, unlike a bad cash
    // text.
    QTest::newRow("first not a number") << QByteArray("full/30000") << -1 << -1;
    QTest::newRow("second not a number") << QByteArray("5000/") << -1 << -1;
    QTest::newRow("leading slash") << QByteArray("/30000") << -1 << -1;
    QTest::newRow("empty") << QByteArray() << -1 << -1;
  }
  void fuelPair() {
    QFETCH(QByteArray, text);
    QFETCH(int, first);
    QFETCH(int, limit);
    rData data;
    data.ShipBuild.FuelPairFirst = 11;
    data.ShipBuild.FuelLimit = 22;
    readAndDerive({{1, text}}, data);
    // kept holds only when both expectations are -1. The truncation row has a limit of -1 but a
    // first of 1, so it is checked as real values.
    const bool kept = first == -1 && limit == -1;
    QCOMPARE(data.ShipBuild.FuelPairFirst, kept ? 11 : first);
    QCOMPARE(data.ShipBuild.FuelLimit, kept ? 22 : limit);
  }

  void bay_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("count");
    // Code and count are split at the dash and trimmed, and the code keeps its case.
    QTest::newRow("spaced") << QByteArray("FOOD - 25") << QByteArray("FOOD") << 25;
    QTest::newRow("tight, case kept") << QByteArray("  meds-3  ") << QByteArray("meds") << 3;
    QTest::newRow("empty line") << QByteArray() << QByteArray() << 0;
    // Without a dash, the bay is cleared to an empty code and zero count instead of keeping its
    // old values.
    QTest::newRow("no dash") << QByteArray("FOOD 25") << QByteArray() << 0;
    // A dash at the very start does not separate: the trimmed whole line "-5" becomes the code,
    // and the expected count is 5.
    QTest::newRow("leading dash: whole line is the code") << QByteArray("-5 ") << QByteArray("-5") << 5;
    // Tabs are trimmed like blanks.
    QTest::newRow("tab around") << QByteArray("GOLD\t-\t9") << QByteArray("GOLD") << 9;
  }
  void bay() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, code);
    QFETCH(int, count);
    rData data;
    // Non-default values make clearing visible.
    data.Cargo.Bays[0] = {"OLD", 99};
    readAndDerive({{3, text}}, data);
    QCOMPARE(QByteArray::fromStdString(data.Cargo.Bays[0].Code), code);
    QCOMPARE(data.Cargo.Bays[0].Count, count);
  }

  void faction_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("faction");
    QTest::newRow("0") << QByteArray("0") << QByteArray("Indepedant");
    QTest::newRow("1") << QByteArray("1") << QByteArray("Alliance");
    QTest::newRow("2") << QByteArray("2") << QByteArray("Federation");
    QTest::newRow("3") << QByteArray("3") << QByteArray("Unknown");
    // Any index other than 0, 1 and 2 maps to Unknown, negatives included.
    QTest::newRow("-1") << QByteArray("-1") << QByteArray("Unknown");
  }
  void faction() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, faction);
    rData data;
    readAndDerive({{151, line}}, data);
    QCOMPARE(QByteArray::fromStdString(data.Player.Faction), faction);
  }

  void flagGroup_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("value1");
    QTest::addColumn<int>("value3");
    // Four slash-separated items are needed. The flag is true only when the first item is exactly
    // "1", with no blank before it. Value1 and Value3 come from the trimmed second and fourth
    // items.
    QTest::newRow("set") << QByteArray("1/10/20/30") << false << true << 10 << 30;
    QTest::newRow("zero") << QByteArray("0/1/2/3") << false << false << 1 << 3;
    QTest::newRow("word") << QByteArray("yes/1/2/3") << false << false << 1 << 3;
    QTest::newRow("blank before 1") << QByteArray(" 1/1/2/3") << false << false << 1 << 3;
    // Items past the fourth are ignored.
    QTest::newRow("values trimmed, fifth ignored") << QByteArray("1/ 4 /5/ 6/7") << false << true << 4 << 6;
    // Three items, or a trailing separator with nothing after it, leave the whole group unchanged.
    QTest::newRow("three items") << QByteArray("1/2/3") << true << false << 0 << 0;
    QTest::newRow("trailing separator") << QByteArray("1/2/3/") << true << false << 0 << 0;
    QTest::newRow("empty") << QByteArray() << true << false << 0 << 0;
  }
  void flagGroup() {
    QFETCH(QByteArray, text);
    QFETCH(bool, kept);
    QFETCH(bool, flag);
    QFETCH(int, value1);
    QFETCH(int, value3);
    rData data;
    // Non-default values make the kept rows visible.
    data.FlagGroups[0] = {true, 111, 222, 333};
    readAndDerive({{154, text}}, data);
    const rFlagGroup& g = data.FlagGroups[0];
    if (kept) {
      QCOMPARE(g.Flag, true);
      QCOMPARE(g.Value1, 111);
      QCOMPARE(g.Value3, 333);
    } else {
      QCOMPARE(g.Flag, flag);
      QCOMPARE(g.Value1, value1);
      QCOMPARE(g.Value3, value3);
    }
  }

  void kValue_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    // Every K or k is removed before the strict integer conversion, so "2k50K" becomes "250".
    QTest::newRow("upper") << QByteArray("250K") << 250;
    QTest::newRow("lower") << QByteArray("250k") << 250;
    QTest::newRow("inside") << QByteArray("2k50K") << 250;
    QTest::newRow("plain") << QByteArray("-7") << -7;
  }
  void kValue() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    rData data;
    readAndDerive({{167, text}}, data);
    QCOMPARE(data.Line167Value, value);
  }

  void priceLine_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("price");
    QTest::addColumn<int>("offset");
    // Price lines are code/price/offset, each part trimmed and the code's case kept. With fewer
    // than three items, the slot is left as it was.
    QTest::newRow("plain") << QByteArray("ELEC/120/-5") << QByteArray("ELEC") << 120 << -5;
    QTest::newRow("blanks trimmed") << QByteArray(" elec / 130 / 2 ") << QByteArray("elec") << 130 << 2;
    QTest::newRow("two items: kept") << QByteArray("ELEC/120") << QByteArray("OLD") << 1 << 2;
    QTest::newRow("empty: kept") << QByteArray() << QByteArray("OLD") << 1 << 2;
  }
  void priceLine() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, code);
    QFETCH(int, price);
    QFETCH(int, offset);
    rData data;
    rGameDataRaw raw;
    QVERIFY(ReadGameDataRaw(writeTemp(fixtureWith({{172, text}})), raw));
    // Preset after reading but before deriving, so the kept rows show that DeriveGameData skipped
    // the slot.
    data.Economy.Prices.Items[0] = {"OLD", 1, 2};
    DeriveGameData(raw, data);
    const rCommodity& slot = data.Economy.Prices.Items[0];
    QCOMPARE(QByteArray::fromStdString(slot.Code), code);
    QCOMPARE(slot.Price, price);
    QCOMPARE(slot.Offset, offset);
  }

  // The derived goods take their base from file positions, whatever codes stand there.
  void derivedPrices_data() {
    QTest::addColumn<QByteArray>("slot3");
    QTest::addColumn<QByteArray>("slot4");
    QTest::addColumn<int>("memr");
    QTest::addColumn<int>("fclm");
    // The rows match MEMR = slot 3 price × 4.8 and FCLM = slot 4 price × 1.5, truncated toward
    // zero: 120 gives 576 and 7 gives 10.5, which becomes 10.
    QTest::newRow("documented figures") << QByteArray("ELEC/120/0") << QByteArray("SOLR/7/0") << 576 << 10;
    // GOLD at 10 gives 48 and FOOD at 2 gives 3, because only the position counts, not the code.
    QTest::newRow("other codes there") << QByteArray("GOLD/10/0") << QByteArray("FOOD/2/0") << 48 << 3;
    // -1 × 4.8 = -4.8 and -7 × 1.5 = -10.5 truncate to -4 and -10.
    QTest::newRow("negative truncates toward zero") << QByteArray("X/-1/0") << QByteArray("X/-7/0") << -4 << -10;
    // Results beyond int32 are held at its limits: 2147483647 × 4.8 stays 2147483647, and
    // -2147483648 × 1.5 stays -2147483648.
    QTest::newRow("held at the 32-bit limit")
        << QByteArray("X/2147483647/0") << QByteArray("X/-2147483648/0") << 2147483647 << int(-2147483647 - 1);
  }
  void derivedPrices() {
    QFETCH(QByteArray, slot3);
    QFETCH(QByteArray, slot4);
    QFETCH(int, memr);
    QFETCH(int, fclm);
    rData data;
    // Indices 175 and 176 hold file price slots 3 and 4, counting from index 172 as slot 0.
    readAndDerive({{175, slot3}, {176, slot4}}, data);
    QCOMPARE(data.Economy.Prices.Items[18].Price, memr);
    QCOMPARE(data.Economy.Prices.Items[22].Price, fclm);
  }

  // ---- reference tables ------------------------------------------------------------------------

  void commodityLookups_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("image");
    // Lookups ignore case ("food", "Lens") but not surrounding blanks. An unknown code is returned
    // as its own name, with image index -1.
    QTest::newRow("food lower case") << QByteArray("food") << QByteArray("Food Supplies") << 0;
    QTest::newRow("typo kept") << QByteArray("ELEC") << QByteArray("Electonic Components") << 3;
    QTest::newRow("RADR") << QByteArray("RADR") << QByteArray("Radio Recievers") << 23;
    QTest::newRow("RADT") << QByteArray("RADT") << QByteArray("Radio Transmitters") << 24;
    QTest::newRow("last") << QByteArray("Lens") << QByteArray("Lenses") << 26;
    QTest::newRow("unknown") << QByteArray("ZZZZ") << QByteArray("ZZZZ") << -1;
    QTest::newRow("not trimmed") << QByteArray("FOOD ") << QByteArray("FOOD ") << -1;
    QTest::newRow("empty") << QByteArray() << QByteArray() << -1;
  }
  void commodityLookups() {
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, name);
    QFETCH(int, image);
    QCOMPARE(QByteArray::fromStdString(CommodityName(code.toStdString())), name);
    QCOMPARE(CommodityImageIndex(code.toStdString()), image);
  }

  void commodityPrice() {
    rPrices prices;
    // A default rPrices matches no code, so the price is -1.
    QCOMPARE(CommodityPrice("ELEC", prices), -1);
    // Codes match regardless of case: stored "elec" answers "ELEC".
    prices.Items[3] = {"elec", 120, 0};
    QCOMPARE(CommodityPrice("ELEC", prices), 120);
    // Duplicates: the first slot in search order wins (9 before 7 before 1 ...; 24 before 23).
    prices.Items[1] = {"DUP", 1, 0};
    prices.Items[7] = {"DUP", 7, 0};
    QCOMPARE(CommodityPrice("dup", prices), 7);
    prices.Items[9] = {"DUP", 9, 0};
    QCOMPARE(CommodityPrice("dup", prices), 9);
    prices.Items[23] = {"RAD", 23, 0};
    prices.Items[24] = {"RAD", 24, 0};
    QCOMPARE(CommodityPrice("RAD", prices), 24);
    // The search order visits every slot once.
    const std::set<int> visited(CommodityPriceSlotOrder.begin(), CommodityPriceSlotOrder.end());
    // 27 distinct slots match the 18 file prices plus the 9 derived goods.
    QCOMPARE(visited.size(), size_t(27));
  }

  void hullTable_data() {
    QTest::addColumn<QByteArray>("hull");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("military");
    QTest::addColumn<QByteArray>("opening");
    const struct {
      const char *hull, *opening;
      int picture;
      bool military;
    } rows[] = {
        {"TALON", "The Talon is a scout class frame", 0, false},
        {"OSPREY", "The Osprey frame expands on the Talon frame", 1, false},
        {"SABER", "The Saber is a fighter class frame", 2, false},
        {"FALCON", "The Falcon frame expands on the Saber design", 3, false},
        {"RAPTOR", " The Raptor frame is a unique compact design", 4, false},
        {"PHOENIX", "The Phoenix class frame is a revised version of the Raptor", 5, false},
        {"EAGLE", "Designed to survive intense large scale battles", 6, false},
        {"RENEGADE", "The Renegade class frame was built as a combat oriented upgrade", 7, false},
        {"CENTURION", "Considered the battleship among mercenaries", 8, false},
        {"LEVIATHAN", "Several private mercenary groups pooled their resources", 9, false},
        {"ARROW", "One of the first Federation frames", 22, false},
        {"SCORPION", "The Scorpion offers a robust platform for a light frame", 23, false},
        {"HUNTER", "The Hunter is a sleek design", 24, false},
        {"TYPHOON", "The Typhoon frame is a very capable medium combat platform", 25, false},
        {"VENTURE", "The Venture was designed for moderate transport duties", 26, false},
        {"SENTINEL", "Named after the defensive combat role it was built for", 27, false},
        {"GUARDIAN", "The Guardian is based on the Sentinel's design", 28, false},
        {"PALADIN", "The Paladin frame is designed to provide a high cargo and weapon capacity", 29, false},
        {"TITAN", "Designed to be a heavy transport", 30, false},
        {"STARMASTER", "Little is known about this frame.", 31, false},
        {"PULSAR", "The Pulsar is a lightweight scout spacecraft", 10, true},
        {"SHADOW", "The Shadow is the Navy's primary light attack fighter", 11, true},
        {"EVOCH", "The Evoch was the benchmark of Alliance military fighter technology", 12, true},
        {"LAMPREY", "The Lamprey is based on the Evoch platform", 13, true},
        {"AVENGER", "The Avenger is designed to be a heavy interceptor and strike spacecraft", 14, true},
        {"PREDATOR", "The Predator is generally regarded as the Navy's most powerful heavy attack spacecraft", 15,
         true},
        {"RAZOR", "The Razor is categorized as a scout", 16, true},
        {"WRAITH", "Considered to be the front line fighter", 17, true},
        {"NIGHTHAWK", "The Nighthawk is a heavily redesigned version of the Evoch", 18, true},
        {"FIRESTAR", "Considered by many to be the best overall strike spacecraft", 19, true},
        {"SHRIKE", "The Shrike is a major redesign of the Avenger platform", 20, true},
        {"CHIMERA", "The Chimera is the result of numerous experiments", 21, true},
    };
    // Order and size must match the table exactly. Names are compared inside this _data function,
    // so a mismatch fails before any row runs.
    QCOMPARE(std::size(rows), HullTable.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
      QCOMPARE(QByteArray(HullTable[i].Name.data(), qsizetype(HullTable[i].Name.size())), QByteArray(rows[i].hull));
      QTest::newRow(rows[i].hull) << QByteArray(rows[i].hull) << rows[i].picture << rows[i].military
                                  << QByteArray(rows[i].opening);
    }
  }
  void hullTable() {
    QFETCH(QByteArray, hull);
    QFETCH(int, picture);
    QFETCH(bool, military);
    QFETCH(QByteArray, opening);
    // Matching ignores case: try the table's name in mixed case.
    const std::string mixed = hull.left(1).toStdString() + hull.mid(1).toLower().toStdString();
    QCOMPARE(HullImageIndex(mixed), picture);
    QCOMPARE(IsMilitaryHull(mixed), military);
    const std::string text = HullDescription(mixed);
    // Openings are compared byte for byte, a leading blank included.
    QVERIFY2(text.starts_with(opening.toStdString()), text.c_str());
    // Every description must be between 160 and 385 bytes long.
    QVERIFY2(text.size() >= 160 && text.size() <= 385, qPrintable(QString::number(text.size())));
    if (!opening.endsWith('.')) QVERIFY(text.size() > size_t(opening.size()) + 60);  // says more than its opening
  }

  void hullLookupsMiss() {
    QCOMPARE(HullImageIndex("TALON "), -1);  // no trimming
    QCOMPARE(HullImageIndex(""), -1);
    QCOMPARE(HullDescription("Dreadnought"), std::string());
    QCOMPARE(IsMilitaryHull(""), false);
    std::set<int> pictures;
    for (const HullInfo& h : HullTable) pictures.insert(h.Picture);
    // Together with the rows above, 32 distinct pictures with a largest of 31 mean each of 0 to 31
    // is used once.
    QCOMPARE(pictures.size(), size_t(32));
    QCOMPARE(*pictures.rbegin(), 31);
  }

  void classNames_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("cost");
    QTest::newRow("engine 1") << QByteArray("engine") << 1 << QByteArray("Illumine MK I Engine") << 1000;
    QTest::newRow("engine 10") << QByteArray("engine") << 10 << QByteArray("Quantum Ion MK II Engine") << 10000;
    // Engine 11 has no name, so the number itself is returned as text, yet it still costs 11000.
    // Outside each kind's costed range, the cost falls back to 1000.
    QTest::newRow("engine 11") << QByteArray("engine") << 11 << QByteArray("11") << 11000;
    QTest::newRow("engine 12") << QByteArray("engine") << 12 << QByteArray("12") << 1000;
    // Shield 0 falls outside the range too: named "0", costing 1000.
    QTest::newRow("shield 0") << QByteArray("shield") << 0 << QByteArray("0") << 1000;
    QTest::newRow("shield 6") << QByteArray("shield") << 6 << QByteArray("Titanium Hull Plating") << 6000;
    QTest::newRow("shield 11") << QByteArray("shield") << 11 << QByteArray("11") << 1000;
    QTest::newRow("wing 6 lower-case k") << QByteArray("wing") << 6 << QByteArray("Elevon Mk II") << 6000;
    QTest::newRow("wing 12") << QByteArray("wing") << 12 << QByteArray("Aerovoch MK II") << 12000;
    QTest::newRow("wing 13") << QByteArray("wing") << 13 << QByteArray("13") << 1000;
    QTest::newRow("wing -3") << QByteArray("wing") << -3 << QByteArray("-3") << 1000;
  }
  void classNames() {
    QFETCH(QByteArray, kind);
    QFETCH(int, number);
    QFETCH(QByteArray, name);
    QFETCH(int, cost);
    std::string got;
    int32_t gotCost = 0;
    if (kind == "engine") {
      got = EngineClassName(number);
      gotCost = EngineClassCost(number);
    } else if (kind == "shield") {
      got = ShieldClassName(number);
      gotCost = ShieldClassCost(number);
    } else {
      got = WingThrustClassName(number);
      gotCost = WingThrustClassCost(number);
    }
    QCOMPARE(QByteArray::fromStdString(got), name);
    QCOMPARE(gotCost, cost);
  }

  void civilianRank_data() {
    QTest::addColumn<int>("rating");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("index");
    // Ranges are inclusive at both ends: 24 is Rookie and 25 Novice, 9998 is Veteran and 9999
    // Legend. Anything below the first range gives index 0.
    QTest::newRow("negative") << -5 << QByteArray("Rookie") << 0;
    QTest::newRow("24") << 24 << QByteArray("Rookie") << 0;
    QTest::newRow("25") << 25 << QByteArray("Novice") << 1;
    QTest::newRow("100") << 100 << QByteArray("Competant") << 2;
    QTest::newRow("4999") << 4999 << QByteArray("Master") << 6;
    QTest::newRow("7500") << 7500 << QByteArray("Veteran") << 8;
    QTest::newRow("9998") << 9998 << QByteArray("Veteran") << 8;
    QTest::newRow("9999") << 9999 << QByteArray("Legend") << 9;
    QTest::newRow("max") << 2147483647 << QByteArray("Legend") << 9;
  }
  void civilianRank() {
    QFETCH(int, rating);
    QFETCH(QByteArray, name);
    QFETCH(int, index);
    QCOMPARE(CivilianRankName(rating), (RankInfo{name.toStdString(), index}));
  }

  void militaryRank_data() {
    QTest::addColumn<int>("rating");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0 << QByteArray("Trainee") << 0;
    QTest::newRow("4,000,000") << 4000000 << QByteArray("Trainee") << 0;
    // Ratings that fall in a gap between ranges, or below zero, get no rank; "start" in these rows
    // is never compared.
    QTest::newRow("gap 4,000,001") << 4000001 << QByteArray("start") << -1;
    QTest::newRow("gap 4,500,000") << 4500000 << QByteArray("start") << -1;
    QTest::newRow("negative") << -1 << QByteArray("start") << -1;
    QTest::newRow("5,000,000") << 5000000 << QByteArray("Ensign") << 1;
    QTest::newRow("25,000,000") << 25000000 << QByteArray("Lieutenant Junior Grade") << 2;
    QTest::newRow("49,000,000") << 49000000 << QByteArray("Lieutenant Junior Grade") << 2;
    QTest::newRow("50,000,000") << 50000000 << QByteArray("Lieutenant") << 3;
    QTest::newRow("149,000,000") << 149000000 << QByteArray("Lieutenant") << 3;
    QTest::newRow("150,000,000") << 150000000 << QByteArray("Lieutenant Commander") << 4;
    QTest::newRow("749,000,000") << 749000000 << QByteArray("Captain") << 6;
    QTest::newRow("750,000,000") << 750000000 << QByteArray("Commodore") << 7;
    QTest::newRow("874,000,000") << 874000000 << QByteArray("Commodore") << 7;
    QTest::newRow("875,000,000") << 875000000 << QByteArray("Admiral") << 8;
    QTest::newRow("998,000,000") << 998000000 << QByteArray("Admiral") << 8;
    QTest::newRow("998,500,000") << 998500000 << QByteArray("start") << -1;
    QTest::newRow("999,000,000") << 999000000 << QByteArray("Fleet Admiral") << 9;
    QTest::newRow("max") << 2147483647 << QByteArray("Fleet Admiral") << 9;
  }
  void militaryRank() {
    QFETCH(int, rating);
    QFETCH(QByteArray, name);
    QFETCH(int, index);
    if (index == -1) {
      QCOMPARE(MilitaryRankName(rating), (RankInfo{"Trainee", 0}));
      // For a gap rating, the second argument comes back unchanged; without one, Trainee with
      // index 0 is returned.
      QCOMPARE(MilitaryRankName(rating, {"Kept", 5}), (RankInfo{"Kept", 5}));
    } else {
      QCOMPARE(MilitaryRankName(rating), (RankInfo{name.toStdString(), index}));
    }
  }

  void rankTablesAreOrderedWithoutOverlap() {
    // Checks every adjacent pair in both tables: Min <= Max, and each Max below the next Min. This
    // is what keeps the inclusive lookups above unambiguous.
    for (const auto* ranks : {&CivilianRanks, &MilitaryRanks}) {
      for (size_t i = 0; i + 1 < ranks->size(); ++i) {
        QVERIFY((*ranks)[i].Min <= (*ranks)[i].Max);
        QVERIFY((*ranks)[i].Max < (*ranks)[i + 1].Min);
      }
    }
  }
};

// No application object is created; these tests need only QtCore.
QTEST_APPLESS_MAIN(TestGameData)
#include "test_gamedata.moc"
