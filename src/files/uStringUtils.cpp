/*
 * Byte-level string helpers that treat every byte as one character and change only ASCII letters,
 * so lengths and positions stay the same in every result. Trim and UpperCase underlie the others:
 * ReplaceAll searches upper-cased copies, and CopyRange trims what it cuts. isValidUtf8 decides
 * whether Utf8FromGame passes bytes through or widens them as Latin-1.
 */
#include "files/uStringUtils.h"

#include <algorithm>

namespace orbitra {

namespace {
// Bytes from 0x80 up are never blank, so non-ASCII characters at the ends survive Trim.
inline bool isBlank(unsigned char c) { return c <= 0x20; }
}  // namespace

std::string UpperCase(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string Trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && isBlank(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement) {
  // Pieces are copied from the original text, so the parts that do not match keep their case:
  // ReplaceAll("250k", "K", "") gives "250".
  if (find.empty() || text.empty()) return text;
  // ASCII upper-casing keeps byte positions, so the search can run on an upper-cased copy.
  const std::string upperText = UpperCase(text);
  const std::string upperFind = UpperCase(find);
  std::string result;
  result.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t hit = upperText.find(upperFind, pos);
    if (hit == std::string::npos) break;
    result.append(text, pos, hit - pos);
    result += replacement;
    // Resuming after the whole match keeps matches from overlapping: "aaa" with "aa" replaced by
    // "b" gives "ba".
    pos = hit + find.size();
  }
  result.append(text, pos, std::string::npos);
  return result;
}

std::string CopyRange(const std::string& text, int from, int to) {
  if (from <= 0 || to <= 0) return text;
  if (to < from) return {};
  const size_t first = static_cast<size_t>(from) - 1;
  if (first >= text.size()) return {};
  // ("  abc  ", 2, 5): first 1, last 5, the substring " abc", then trimmed to "abc".
  const size_t last = std::min(static_cast<size_t>(to), text.size());
  return Trim(text.substr(first, last - first));
}

void SplitString(StringList& list, const std::string& text, char separator) {
  if (text.empty()) return;
  // Splitting one of the list's own items must not read it after clear() destroyed it.
  for (const std::string& item : list) {
    // Compares addresses, so only text that is the very object stored in the list takes the copy
    // path; equal content stored elsewhere does not.
    if (&item == &text) {
      const std::string copy = text;
      SplitString(list, copy, separator);
      return;
    }
  }
  list.clear();
  size_t start = 0;
  while (true) {
    // Adjacent separators give an empty piece and a final separator adds none: "a//b/" split at
    // '/' gives {"a", "", "b"}.
    const size_t sep = text.find(separator, start);
    if (sep == std::string::npos) {
      if (start < text.size()) list.emplace_back(text, start);
      return;
    }
    list.emplace_back(text, start, sep - start);
    start = sep + 1;
  }
}

std::string FormatThousands(int64_t value) {
  const bool negative = value < 0;
  // Work on the magnitude as unsigned so the lowest value does not overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  // The first group takes the remainder of three: 1234567 has seven digits, so "1" is followed by
  // ",234" and ",567".
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (size_t i = lead; i < digits.size(); i += 3) {
    out += ',';
    out.append(digits, i, 3);
  }
  return negative ? "-" + out : out;
}

std::string FormatThousands(int32_t value) { return FormatThousands(static_cast<int64_t>(value)); }

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty() || path.back() == '\\') return path;
  return path + '\\';
}

std::string AddTrailingPathDelimiter(const std::string& path) {
#ifdef _WIN32
  return AddTrailingBackslash(path);
#else
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
#endif
}

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    // Lead bytes 0xC0, 0xC1 and anything above 0xF4 fall to the else branch, so two-byte overlong
    // forms are refused by this range alone.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid, not read past.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Three- and four-byte overlong forms, surrogates and values above U+10FFFF can only be seen
    // after decoding, so they are checked here.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

}  // namespace

std::string Utf8FromGame(const std::string& bytes) {
  // Valid text is returned unchanged, so text that is already UTF-8 is never encoded twice.
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Each byte from 0x80 up becomes a two-byte sequence: 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace orbitra
