#pragma once
// Byte-string helpers shared by the whole program. Positions count from 1, as the game's own
// tools count them; every character is one byte.

#include <cstdint>
#include <string>
#include <vector>

namespace orbitra {

using StringList = std::vector<std::string>;

// Every occurrence of find (compared ignoring ASCII case) replaced, left to right, no overlaps.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement);
// Characters from..to (1-based, inclusive), trimmed of blanks and control characters. from <= 0 or
// to <= 0 gives the whole text untrimmed; to < from gives "". to past the end is clamped.
std::string CopyRange(const std::string& text, int from, int to);
// Replaces list with the pieces of text between separators; an empty text leaves list as it was.
void SplitString(StringList& list, const std::string& text, char separator);
// Decimal with "," between groups of three digits, whatever the locale.
std::string FormatThousands(int32_t value);
std::string FormatThousands(int64_t value);
// path + "\" unless it already ends with one; "" stays "".
std::string AddTrailingBackslash(const std::string& path);
// The same for the native folder separator ("/" on POSIX, "\" on Windows).
std::string AddTrailingPathDelimiter(const std::string& path);

// Blanks and control characters (bytes <= 0x20) removed from both ends.
std::string Trim(const std::string& text);
// ASCII letters only; every other byte stays as it is.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperCase(const std::string& text);
// Text the game wrote, as UTF-8: the bytes as they are when they are strict UTF-8 already,
// otherwise read as Latin-1, so any bytes give valid UTF-8 (for JSON, SQLite, the screen).
std::string Utf8FromGame(const std::string& bytes);

}  // namespace orbitra
