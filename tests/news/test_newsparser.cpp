/*
 * Qt Test suite for the news-line parser: ParseNewsLine splits one line into type, date, details
 * and place, NewsPageOf maps a type to a page, ParseNewsLines and CountNewsEntries work over many
 * lines, and NewsPageCaption builds page captions. Each slot named with _data fills rows that
 * QTest then feeds, one at a time, to the slot of the same name through QFETCH. Random and huge
 * lines are checked against referenceParse, which spells out the parser's steps literally. A
 * replaced global operator new can make large allocations throw, so the parser's out-of-memory
 * handling can be reached on purpose.
 */
#include "news/NewsParser.h"

#include "NewsReference.h"
#include "TestData.h"

#include <QtTest>

#include <cstdlib>
#include <new>
#include <optional>
#include <random>

using namespace orbitra;
using orbitra::test::referenceParse;

// These declarations let QTest::addColumn and QFETCH carry the types as row data.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(orbitra::NewsPage)
Q_DECLARE_METATYPE(orbitra::NewsEntry)

// Large allocations fail while this is set, so the parser's out-of-memory path can be reached.
static bool gFailLargeAllocations = false;
// 1 << 20 is 1,048,576 bytes, so any request of 1 MiB or more fails while the flag is set.
static constexpr std::size_t kLargeAllocation = 1 << 20;

// Every allocation in the test binary passes through here; a size of 0 is raised to 1 so malloc is
// not asked for zero bytes.
void* operator new(std::size_t size) {
  if (gFailLargeAllocations && size >= kLargeAllocation) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms free with std::free to pair with the malloc in operator new; the sized form is
// replaced as well so it also lands on free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A line's entry, or nothing where ParseNewsLine throws (as ParseNewsLines skips it).
std::optional<NewsEntry> tryParse(const std::string& line) {
  try {
    // Only NewsParseError is caught, so any other exception still escapes and fails the test.
    return ParseNewsLine(line);
  } catch (const NewsParseError&) {
    return std::nullopt;
  }
}

// The explicit size keeps embedded NULs, which a plain const char* constructor would stop at.
std::string bytes(const char* text, std::size_t size) { return std::string(text, size); }

// Cuts a string to 200 bytes plus "..." so failures on megabyte lines stay readable, then
// percent-encodes it so NULs, control and high bytes print as escapes, for example a NUL becomes
// %00.
QByteArray show(const std::string& s) {
  QByteArray b = QByteArray::fromStdString(s.size() > 200 ? s.substr(0, 200) + "..." : s);
  return b.toPercentEncoding(" []()<>,:;!?*#'");
}

// Prints an entry in the bracket layout the parser reads, for failure messages.
QByteArray describe(const std::optional<NewsEntry>& e) {
  if (!e) return "no entry";
  return "[" + show(e->Type) + "] (" + show(e->DateTime) + ") <" + show(e->Details) + "> (" + show(e->Where) + ")";
}

// Compares field by field so a failure names the first field that differs; on failure QCOMPARE
// returns from this helper.
void compareEntries(const NewsEntry& got, const NewsEntry& expected) {
  QCOMPARE(show(got.Type), show(expected.Type));
  QCOMPARE(show(got.DateTime), show(expected.DateTime));
  QCOMPARE(show(got.Details), show(expected.Details));
  QCOMPARE(show(got.Where), show(expected.Where));
}

// Splits only on '\n', so a file that ends with a newline yields one empty last element.
StringList fixtureLines(const QString& name) {
  const QByteArray content = test::readAll(test::dataPath(name));
  StringList lines;
  for (const QByteArray& line : content.split('\n')) lines.push_back(line.toStdString());
  return lines;
}

}  // namespace

// Each private slot runs as one test, and a slot named with _data runs first to supply its rows.
class TestNewsParser : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void parseLine_data() {
    QTest::addColumn<std::string>("line");
    QTest::addColumn<NewsEntry>("expected");
    QTest::addColumn<NewsPage>("page");

    // Each piece in its own bracket kind: square for the type, the first round pair for the date,
    // angle for the details, the second round pair for the place.
    QTest::newRow("all four pieces") << std::string("[Contract] (Day 3 12:00) <Deliver ore> (Sol)")
                                     << NewsEntry{"Contract", "Day 3 12:00", "Deliver ore", "Sol"}
                                     << NewsPage::Contract;
    // Position on the line does not matter: the first round pair is taken as the date even when it
    // holds a place name.
    QTest::newRow("first round pair is the date")
        << std::string("(Sol) <Deliver ore> [CONTRACT] (Day 3 12:00)")
        << NewsEntry{"CONTRACT", "Sol", "Deliver ore", "Day 3 12:00"} << NewsPage::Contract;
    // A type that names no known page lands on the Event page.
    QTest::newRow("unknown type") << std::string("[Mission] (x) <y> (z)") << NewsEntry{"Mission", "x", "y", "z"}
                                  << NewsPage::Event;
    QTest::newRow("lower case type") << std::string("[sell] (t) <d> (w)") << NewsEntry{"sell", "t", "d", "w"}
                                     << NewsPage::Sell;
    // With no second round pair, the text left after the details becomes the place.
    QTest::newRow("trailing text is the place") << std::string("[SELL] (t) <d> trailing text")
                                                << NewsEntry{"SELL", "t", "d", "trailing text"} << NewsPage::Sell;
    // Here the leftover "Sol" sits between the pieces, yet it is still taken as the place once the
    // three bracketed pieces are removed.
    QTest::newRow("single round pair before details")
        << std::string("[BUY] (Day 2 10:00) Sol <Fuel>") << NewsEntry{"BUY", "Day 2 10:00", "Fuel", "Sol"}
        << NewsPage::Buy;
    // Once the place comes from brackets, every word outside the brackets is dropped.
    QTest::newRow("outside text dropped when placed")
        << std::string("junk [BUY] more (t) x <d> y (w) z") << NewsEntry{"BUY", "t", "d", "w"} << NewsPage::Buy;
    // Blanks and tabs inside the brackets are trimmed from each piece.
    QTest::newRow("blanks inside brackets")
        << std::string("[ NOTICE ]\t( t )  < d >  ( w )") << NewsEntry{"NOTICE", "t", "d", "w"} << NewsPage::Notice;
    // A piece leaves the line wherever it occurs, in any letter case.
    QTest::newRow("type removed from details too")
        << std::string("[Sol] (Day 1) <Jump to [SOL] gate> (Vega)")
        << NewsEntry{"Sol", "Day 1", "Jump to  gate", "Vega"} << NewsPage::Event;
    // Removing "(12:00)" leaves "Meet at " and the trailing blank is trimmed, whereas the row
    // above keeps its inner double blank, so trimming touches only the ends.
    QTest::newRow("date removed from details too") << std::string("[EVENT] (12:00) <Meet at (12:00)> (Sol)")
                                                   << NewsEntry{"EVENT", "12:00", "Meet at", "Sol"} << NewsPage::Event;

    // Missing or reversed brackets: CopyRange of a missing position is the whole rest of the line.
    QTest::newRow("no brackets at all") << std::string("  Flight recorder lost sync  ")
                                        << NewsEntry{"Flight recorder lost sync", "", "", ""} << NewsPage::Event;
    // With no closing bracket the type takes the whole rest of the line, leaving nothing for the
    // other pieces.
    QTest::newRow("no closing square bracket")
        << std::string("[NOTICE (Day 4) <Hull breach> (Orion)")
        << NewsEntry{"NOTICE (Day 4) <Hull breach> (Orion)", "", "", ""} << NewsPage::Event;
    // A closing bracket before the opening one yields an empty type while the other pieces still
    // parse.
    QTest::newRow("square brackets reversed")
        << std::string("]BUY[ (d) <x> (w)") << NewsEntry{"", "d", "x", "w"} << NewsPage::Event;
    // With no round brackets the date takes what remains after the type, and the details end up
    // empty.
    QTest::newRow("no round brackets") << std::string("[NOTICE] <Station under attack>")
                                       << NewsEntry{"NOTICE", "<Station under attack>", "", ""} << NewsPage::Notice;
    // The details take the remaining "(Sol)" and remove it, so nothing is left for the place.
    QTest::newRow("no angle brackets") << std::string("[EVENT] (Day 1) (Sol)")
                                       << NewsEntry{"EVENT", "Day 1", "(Sol)", ""} << NewsPage::Event;
    // Reversed round brackets give an empty place, and "x" is dropped.
    QTest::newRow("place brackets reversed")
        << std::string("[SELL] (t) <d> )x(") << NewsEntry{"SELL", "t", "d", ""} << NewsPage::Sell;
    QTest::newRow("doubled brackets") << std::string("[[EVENT]] ((Day 1)) <<x>> (w)")
                                      << NewsEntry{"EVENT", "Day 1", "x", ""} << NewsPage::Event;
    // Empty pairs still give an entry rather than a blank-line error, because the line itself is
    // not blank.
    QTest::newRow("empty brackets") << std::string("[] () <> ()") << NewsEntry{"", "", "", ""} << NewsPage::Event;
    QTest::newRow("only reversed brackets") << std::string("][)(><") << NewsEntry{"", "", "", ""} << NewsPage::Event;

    // Tab, CR and the \x01 byte count as blanks and are trimmed from the ends of pieces.
    QTest::newRow("control characters trimmed") << std::string(
                                                       "\t[BUY]\t(\x01"
                                                       "Day 1\x01)\t<Ore>\r")
                                                << NewsEntry{"BUY", "Day 1", "Ore", ""} << NewsPage::Buy;
    // The 19 bytes hold NULs around every piece; they are trimmed at the ends but the NUL inside
    // "d\0y" stays.
    QTest::newRow("NUL bytes") << bytes("\0[\0BUY\0]\0(d\0y)\0<\0>\0", 19) << NewsEntry{"BUY", bytes("d\0y", 3), "", ""}
                               << NewsPage::Buy;
    // Bytes of 0x80 and above pass through unchanged, including a lone \xe9 that is not valid
    // UTF-8.
    QTest::newRow("high bytes kept") << std::string("[EVENT] (\xff) <Caf\xe9 \xc3\xa9> (Orion)")
                                     << NewsEntry{"EVENT", "\xff", "Caf\xe9 \xc3\xa9", "Orion"} << NewsPage::Event;
  }
  // Checks the parsed entry, its page, and that tryParse returns the same entry for the same line.
  void parseLine() {
    QFETCH(std::string, line);
    QFETCH(NewsEntry, expected);
    QFETCH(NewsPage, page);
    const NewsEntry got = ParseNewsLine(line);
    compareEntries(got, expected);
    QCOMPARE(NewsPageOf(got.Type), page);
    const auto tried = tryParse(line);
    QVERIFY(tried.has_value());
    QVERIFY(*tried == got);
  }

  // Every row holds only blanks, control bytes or NULs, or nothing at all.
  void blankLine_data() {
    QTest::addColumn<std::string>("line");
    QTest::newRow("empty") << std::string();
    QTest::newRow("spaces") << std::string("    ");
    QTest::newRow("tab and CR") << std::string(" \t\r");
    QTest::newRow("NULs") << bytes("\0\0\0", 3);
    QTest::newRow("control characters") << std::string("\x01\x1f ");
  }
  // A blank line must throw NewsParseError of kind BlankLine; returning an entry fails the test.
  void blankLine() {
    QFETCH(std::string, line);
    try {
      ParseNewsLine(line);
      QFAIL("a blank line gave an entry");
    } catch (const NewsParseError& e) {
      QCOMPARE(e.kind(), NewsParseError::Kind::BlankLine);
    }
    QVERIFY(!tryParse(line).has_value());
  }

  // Hostile and huge lines give an entry, never another exception, and the same entry the
  // literal steps give.
  void adversarial_data() {
    QTest::addColumn<std::string>("line");
    QTest::addColumn<NewsEntry>("expected");
    // half is 524,288, so 2 * half is exactly 1 MiB; allocation failure stays off for these rows.
    const std::size_t half = 512 * 1024;
    const std::size_t quarter = 256 * 1024;
    QTest::newRow("1 MB of [") << std::string(2 * half, '[') << NewsEntry{"", "", "", ""};
    QTest::newRow("1 MB of )") << std::string(2 * half, ')') << NewsEntry{std::string(2 * half, ')'), "", "", ""};
    // A naive search for the type compares a quarter megabyte at each of half a million places.
    QTest::newRow("long type then a run of its prefix")
        << std::string(quarter, '[') + "]" + std::string(3 * quarter, '[')
        << NewsEntry{"", std::string(3 * quarter, '['), "", ""};
    // Same shape as the row above, for the date: the type "t" comes first, then a quarter megabyte
    // of '(' and one ')'.
    QTest::newRow("long date then a run of its prefix")
        << "[t] " + std::string(quarter, '(') + ")" + std::string(3 * quarter, '(')
        << NewsEntry{"t", "", std::string(3 * quarter, '('), ""};
    // 300,000 copies of "[a]" make 900,000 bytes; each copy is removed along with the type,
    // leaving the other pieces empty.
    std::string repeated;
    for (int i = 0; i < 300000; ++i) repeated += "[a]";
    QTest::newRow("type repeated 300,000 times") << repeated << NewsEntry{"a", "", "", ""};
    QTest::newRow("1 MB of details") << "[EVENT] (d) <" + std::string(1 << 20, 'x') + "> (w)"
                                     << NewsEntry{"EVENT", "d", std::string(1 << 20, 'x'), "w"};
    // The fixed seed makes the random rows the same on every run.
    std::mt19937 random(20240611);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    // The expected entry comes from referenceParse; dereferencing it relies on a line of random
    // bytes not being blank.
    QTest::newRow("1 MB of random bytes") << noise << *referenceParse(noise);
    std::string bracketNoise(1 << 20, '\0');
    // sizeof counts the explicit "\0" and the terminator, so sizeof alphabet - 1 is 10 and the
    // draw picks from the nine visible characters plus the explicit NUL.
    const char alphabet[] = "[]()<>aA \0";
    for (char& c : bracketNoise) c = alphabet[random() % (sizeof alphabet - 1)];
    QTest::newRow("1 MB of brackets, letters and NULs") << bracketNoise << *referenceParse(bracketNoise);
  }
  // Calls ParseNewsLine directly, so any exception fails the row.
  void adversarial() {
    QFETCH(std::string, line);
    QFETCH(NewsEntry, expected);
    compareEntries(ParseNewsLine(line), expected);
  }

  // The parser searches its own way; random short lines hold it to the literal steps, where
  // pieces repeat, overlap, nest and come in every order.
  void matchesLiteralSteps_data() {
    QTest::addColumn<std::string>("alphabet");
    QTest::newRow("brackets and letters") << std::string("[]()<>aAbB ");
    QTest::newRow("few letters, many repeats") << std::string("[](a)A<");
    QTest::newRow("control and high bytes") << bytes("[]()<>x\0\t\r\x7f\xff ", 13);
  }
  // 20,000 lines of 0 to 39 bytes each, with seed 7; comparing the optionals also checks that
  // blank lines give no entry on both sides.
  void matchesLiteralSteps() {
    QFETCH(std::string, alphabet);
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
      std::string line(random() % 40, '\0');
      for (char& c : line) c = alphabet[random() % alphabet.size()];
      const auto expected = referenceParse(line);
      const auto got = tryParse(line);
      if (got != expected)
        QFAIL(("line " + show(line) + ": got " + describe(got) + ", expected " + describe(expected)).constData());
    }
  }

  // The line is 2 MiB of 'x' plus framing; it and the list are built before the flag is set, so
  // only the parser's own large allocations fail.
  void outOfMemoryIsALineFailure() {
    const std::string big = "[EVENT] (d) <" + std::string(2 * kLargeAllocation, 'x') + "> (w)";
    const StringList lines{"[BUY] (a) <b> (c)", big, "[SELL] (e) <f> (g)"};
    gFailLargeAllocations = true;
    // Starts as BlankLine so that a missing exception leaves the wrong kind and fails the compare
    // below.
    NewsParseError::Kind kind = NewsParseError::Kind::BlankLine;
    try {
      ParseNewsLine(big);
    } catch (const NewsParseError& e) {
      kind = e.kind();
    }
    const bool tried = tryParse(big).has_value();
    const std::vector<NewsEntry> entries = ParseNewsLines(lines);
    // The flag is cleared before any check, because a failing QCOMPARE returns early and would
    // otherwise leave later tests failing large allocations.
    gFailLargeAllocations = false;
    QCOMPARE(kind, NewsParseError::Kind::OutOfMemory);
    QVERIFY(!tried);
    QCOMPARE(entries.size(), std::size_t(2));
    QCOMPARE(entries[0].Type, std::string("BUY"));
    QCOMPARE(entries[1].Type, std::string("SELL"));
  }

  void newsPageOf_data() {
    QTest::addColumn<std::string>("type");
    QTest::addColumn<NewsPage>("page");
    // Type names match without regard to case, but only exactly: a plural, a prefix or a trailing
    // NUL (4 bytes in "BUY\0") is unknown.
    QTest::newRow("CONTRACT") << std::string("CONTRACT") << NewsPage::Contract;
    QTest::newRow("Contract") << std::string("Contract") << NewsPage::Contract;
    QTest::newRow("EVENT") << std::string("EVENT") << NewsPage::Event;
    QTest::newRow("bUy") << std::string("bUy") << NewsPage::Buy;
    QTest::newRow("sell") << std::string("sell") << NewsPage::Sell;
    QTest::newRow("Notice") << std::string("Notice") << NewsPage::Notice;
    QTest::newRow("unknown") << std::string("Mission") << NewsPage::Event;
    QTest::newRow("empty") << std::string() << NewsPage::Event;
    QTest::newRow("plural is unknown") << std::string("NOTICES") << NewsPage::Event;
    QTest::newRow("prefix is unknown") << std::string("SEL") << NewsPage::Event;
    QTest::newRow("embedded NUL") << bytes("BUY\0", 4) << NewsPage::Event;
  }
  void newsPageOf() {
    QFETCH(std::string, type);
    QFETCH(NewsPage, page);
    QCOMPARE(NewsPageOf(type), page);
  }

  // The fixture has 16 lines; 14 give entries, and the 3 left over out of 17 elements are blank
  // and are skipped.
  void fixtureLog() {
    const StringList lines = fixtureLines("flightlog0.sw");
    QCOMPARE(lines.size(), std::size_t(17));  // 16 lines and the empty rest after the last line end
    std::vector<std::size_t> seen;
    const std::vector<NewsEntry> entries = ParseNewsLines(lines, [&](std::size_t i) { seen.push_back(i); });

    const std::vector<NewsEntry> expected{
        {"CONTRACT", "Day 12 08:14:05", "Deliver 25 Metal Ore to Tenorious Station, pays 14,000 cr", "Sapphire"},
        {"EVENT", "Day 12 08:40:51", "Jump drive engaged, arrived at Vulcan Gate", "Vulcan"},
        {"BUY", "Day 12 09:02:17", "Bought 25 Metal Ore at 212 cr each", "Sapphire"},
        {"SELL", "Day 12 10:21:44", "Sold 25 Metal Ore at 771 cr each", "Tenorious"},
        {"NOTICE", "Day 12 10:22:02", "Contract complete: 14,000 cr paid", "Tenorious"},
        {"Contract", "Day 12 11:05:30", "Destroy 3 hostile fighters near Orion Nebula", "Orion"},
        {"sell", "Day 12 11:48:09", "Sold 4 Gold at 1,210 cr each", "Orion"},
        {"Mission", "Day 13 07:00:00", "Escort the freighter Azure Wind to Capella", "Capella"},
        {"Event", "Day 13 07:31:12", "Shields at 20%, hull damage taken", "Capella"},
        {"Buy", "Day 13 08:10:40", "Bought 10 Fuel Cells at 95 cr each", "docked at Capella Prime"},
        {"Flight recorder lost sync with the navigation computer", "", "", ""},
        {"NOTICE (Day 13 08:15:00) <Incoming transmission garbled> (Capella)", "", "", ""},
        {"CONTRACT", "Sapphire", "Deliver 8 Medical Supplies to Alpha Station", "Day 13 09:45:27"},
        {"notice", "Day 13 10:00:00", "Pirate activity reported in sector 4", "Nexus"},
    };
    QCOMPARE(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) compareEntries(entries[i], expected[i]);

    // Progress counts every line, blank ones included, in order.
    QCOMPARE(seen.size(), lines.size());
    for (std::size_t i = 0; i < seen.size(); ++i) QCOMPARE(seen[i], i);

    const NewsCounts counts = CountNewsEntries(entries);
    // Contract counts CONTRACT, Contract and the reversed CONTRACT line; Event counts EVENT,
    // Event, Mission and both lines whose type took the whole line; 3 + 5 + 2 + 2 + 2 is 14, the
    // Raw total.
    QCOMPARE(counts.of(NewsPage::Contract), int64_t(3));
    QCOMPARE(counts.of(NewsPage::Event), int64_t(5));
    QCOMPARE(counts.of(NewsPage::Buy), int64_t(2));
    QCOMPARE(counts.of(NewsPage::Sell), int64_t(2));
    QCOMPARE(counts.of(NewsPage::Notice), int64_t(2));
    QCOMPARE(counts.Raw, int64_t(14));
  }

  // The caption is the page name, followed by " *" whenever before differs from after.
  void pageCaption_data() {
    QTest::addColumn<NewsPage>("page");
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<std::string>("caption");
    QTest::newRow("contracts unchanged") << NewsPage::Contract << qint64(3) << qint64(3) << std::string("Contracts");
    QTest::newRow("contracts changed") << NewsPage::Contract << qint64(0) << qint64(3) << std::string("Contracts *");
    QTest::newRow("events changed") << NewsPage::Event << qint64(5) << qint64(4) << std::string("Events *");
    QTest::newRow("buy unchanged") << NewsPage::Buy << qint64(0) << qint64(0) << std::string("Buy");
    QTest::newRow("sell changed") << NewsPage::Sell << qint64(1) << qint64(2) << std::string("Sell *");
    QTest::newRow("notices unchanged") << NewsPage::Notice << qint64(2) << qint64(2) << std::string("Notices");
  }
  void pageCaption() {
    QFETCH(NewsPage, page);
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(std::string, caption);
    QCOMPARE(NewsPageCaption(page, before, after), caption);
  }
};

// QTEST_APPLESS_MAIN supplies a main with no application object; the moc include is needed because
// the Q_OBJECT class lives in this .cpp.
QTEST_APPLESS_MAIN(TestNewsParser)
#include "test_newsparser.moc"
