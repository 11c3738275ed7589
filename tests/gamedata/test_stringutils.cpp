/*
 * Table-driven QtTest checks for the string helpers. Each *_data slot builds named rows, and the
 * matching slot fetches the columns and compares one helper's result with the expected value. The
 * rows cover the edge cases each helper must keep: empty inputs, clamped ranges, separators at
 * either end, integer extremes and byte sequences that are not strict UTF-8.
 */
#include "files/uStringUtils.h"

#include <QtTest>

using namespace orbitra;

// QTest columns and QFETCH need std::string registered as a Qt metatype; without this the
// std::string columns do not compile.
Q_DECLARE_METATYPE(std::string)

class TestStringUtils : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void replaceAll_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("find");
    QTest::addColumn<std::string>("replacement");
    QTest::addColumn<std::string>("expected");
    // An empty replacement deletes every match, so the commas go and the digits close up.
    QTest::newRow("thousands") << std::string("1,234,567") << std::string(",") << std::string()
                               << std::string("1234567");
    // Matching ignores case: find "K" removes both the lower-case and the upper-case letter,
    // leaving "250".
    QTest::newRow("K either case") << std::string("2k50K") << std::string("K") << std::string() << std::string("250");
    // An empty find string returns the text unchanged.
    QTest::newRow("empty find") << std::string("abc") << std::string() << std::string("x") << std::string("abc");
    QTest::newRow("empty text") << std::string() << std::string("a") << std::string("x") << std::string();
    // Matches ignore case and are taken left to right without overlap: "aA" at 0 and "aA" at 2
    // each become "b", giving "bb", and the middle "Aa" is never matched.
    QTest::newRow("keeps case, no overlap")
        << std::string("aAaA") << std::string("aa") << std::string("b") << std::string("bb");
    // The replacement may be longer than the match; here the text grows from three to four
    // characters.
    QTest::newRow("longer replacement") << std::string("a.b") << std::string(".") << std::string("::")
                                        << std::string("a::b");
  }
  void replaceAll() {
    QFETCH(std::string, text);
    QFETCH(std::string, find);
    QFETCH(std::string, replacement);
    QFETCH(std::string, expected);
    QCOMPARE(ReplaceAll(text, find, replacement), expected);
  }

  void copyRange_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<std::string>("expected");
    // Positions are 1-based and inclusive: 1 to 7 takes all seven characters of "  abc  ", and the
    // result is trimmed at both ends.
    QTest::newRow("trimmed") << std::string("  abc  ") << 1 << 7 << std::string("abc");
    // A zero from or to skips the copy and returns the text as it stands, untrimmed.
    QTest::newRow("from 0 untrimmed") << std::string("  abc  ") << 0 << 7 << std::string("  abc  ");
    QTest::newRow("to 0 untrimmed") << std::string(" -5") << 1 << 0 << std::string(" -5");
    // A to before from gives an empty string rather than an error.
    QTest::newRow("to before from") << std::string("abcdef") << 5 << 4 << std::string();
    // Characters 1 to 4 of "FOOD - 25" are "FOOD".
    QTest::newRow("inner") << std::string("FOOD - 25") << 1 << 4 << std::string("FOOD");
    // A to past the end is clamped to the length: 2 to 10 of "abc" gives characters 2 and 3.
    QTest::newRow("past end clamps") << std::string("abc") << 2 << 10 << std::string("bc");
    QTest::newRow("from past end") << std::string("abc") << 5 << 10 << std::string();
    // Trimming also removes tab and carriage return, not only spaces.
    QTest::newRow("control chars trimmed") << std::string("\tx\r") << 1 << 3 << std::string("x");
  }
  void copyRange() {
    QFETCH(std::string, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(std::string, expected);
    QCOMPARE(CopyRange(text, from, to), expected);
  }

  void splitString_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("three") << std::string("a/b/c") << QStringList{"a", "b", "c"};
    QTest::newRow("empty middle") << std::string("a//b") << QStringList{"a", "", "b"};
    // A trailing separator adds no empty last item, while a leading one, in the next row, gives an
    // empty first item.
    QTest::newRow("trailing separator") << std::string("a/b/") << QStringList{"a", "b"};
    QTest::newRow("leading separator") << std::string("/a") << QStringList{"", "a"};
    // Empty text leaves the list untouched, so the preset "old" item survives; any other text
    // replaces the list's contents.
    QTest::newRow("empty keeps old") << std::string() << QStringList{"old"};
    QTest::newRow("no separator") << std::string(" x ") << QStringList{" x "};
  }
  void splitString() {
    QFETCH(std::string, text);
    QFETCH(QStringList, expected);
    // The list starts with "old" so that each row shows whether SplitString cleared it before
    // filling it.
    StringList list{"old"};
    SplitString(list, text, '/');
    QStringList got;
    for (const auto& s : list) got << QString::fromStdString(s);
    QCOMPARE(got, expected);
  }

  // The list's own item as the text: clearing the list must not pull the text away mid-split.
  void splitStringOwnItem() {
    // The first item is long so that common std::string implementations keep it outside the
    // object; the trailing "x" shows the old items are dropped.
    StringList list{"a-long-enough-item-to-live-on-the-heap/b/c", "x"};
    // The text argument refers to list[0] itself, so the split has to be done from text that
    // outlives clearing the list.
    SplitString(list, list[0], '/');
    QCOMPARE(list, (StringList{"a-long-enough-item-to-live-on-the-heap", "b", "c"}));
  }

  void formatThousands_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("0") << qint64(0) << std::string("0");
    QTest::newRow("999") << qint64(999) << std::string("999");
    QTest::newRow("1000") << qint64(1000) << std::string("1,000");
    QTest::newRow("-1234") << qint64(-1234) << std::string("-1,234");
    QTest::newRow("-123456") << qint64(-123456) << std::string("-123,456");
    QTest::newRow("max32") << qint64(2147483647) << std::string("2,147,483,647");
    QTest::newRow("min32") << qint64(-2147483647 - 1) << std::string("-2,147,483,648");
    // The most negative 64-bit value cannot be negated within int64_t, so this row checks that the
    // sign and digits still come out right.
    QTest::newRow("min64") << qint64(std::numeric_limits<qint64>::min()) << std::string("-9,223,372,036,854,775,808");
  }
  void formatThousands() {
    QFETCH(qint64, value);
    QFETCH(std::string, expected);
    QCOMPARE(FormatThousands(static_cast<int64_t>(value)), expected);
    // The 32-bit overload is checked too, but only on rows whose value fits in int32_t, so the
    // min64 row skips it.
    if (value >= INT32_MIN && value <= INT32_MAX) QCOMPARE(FormatThousands(static_cast<int32_t>(value)), expected);
  }

  void addTrailingBackslash_data() {
    QTest::addColumn<std::string>("path");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("added") << std::string("C:\\Games") << std::string("C:\\Games\\");
    QTest::newRow("kept") << std::string("C:\\Games\\") << std::string("C:\\Games\\");
    // An empty path stays empty instead of gaining a lone backslash.
    QTest::newRow("empty") << std::string() << std::string();
    // Only a backslash counts as a trailing separator, so a path ending in "/" still gets one
    // appended.
    QTest::newRow("slash does not count") << std::string("/home/") << std::string("/home/\\");
  }
  void addTrailingBackslash() {
    QFETCH(std::string, path);
    QFETCH(std::string, expected);
    QCOMPARE(AddTrailingBackslash(path), expected);
  }

  // Strict UTF-8 passes as it is; anything else is read as Latin-1, so the result is always valid.
  void utf8FromGame_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<std::string>("expected");
    QTest::newRow("ascii") << std::string("Nova 7") << std::string("Nova 7");
    QTest::newRow("utf-8 kept") << std::string("J\xC3\xB6rg") << std::string("J\xC3\xB6rg");
    QTest::newRow("four-byte kept") << std::string("\xF0\x9F\x9A\x80") << std::string("\xF0\x9F\x9A\x80");
    // A high byte that does not start a valid sequence sends the whole string through Latin-1; the
    // ASCII letters stay one byte each and the high byte becomes two.
    QTest::newRow("latin-1") << std::string("J\xF6rg") << std::string("J\xC3\xB6rg");
    // A lead byte without its continuation is not strict UTF-8, so both bytes are taken as
    // Latin-1: two bytes in, four out.
    QTest::newRow("cut sequence") << std::string("a\xC3") << std::string("a\xC3\x83");
    // Sequences with UTF-8's shape that strict decoding rejects still fall back to Latin-1, so
    // each of the three bytes turns into two.
    QTest::newRow("overlong") << std::string("\xE0\x80\xAF") << std::string("\xC3\xA0\xC2\x80\xC2\xAF");
    QTest::newRow("surrogate") << std::string("\xED\xA0\x80") << std::string("\xC3\xAD\xC2\xA0\xC2\x80");
    // Four bytes in, eight out: each byte is mapped on its own.
    QTest::newRow("beyond U+10FFFF") << std::string("\xF4\x90\x80\x80")
                                     << std::string("\xC3\xB4\xC2\x90\xC2\x80\xC2\x80");
    QTest::newRow("empty") << std::string() << std::string();
  }
  void utf8FromGame() {
    QFETCH(std::string, bytes);
    QFETCH(std::string, expected);
    QCOMPARE(Utf8FromGame(bytes), expected);
  }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestStringUtils)
#include "test_stringutils.moc"
