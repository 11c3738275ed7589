#include "news/NewsParser.h"

#include "files/uStringUtils.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace orbitra {

namespace {

inline bool isBlank(unsigned char c) { return c <= 0x20; }

bool isBlankLine(const std::string& line) {
  for (const char c : line)
    if (!isBlank(static_cast<unsigned char>(c))) return false;
  return true;
}

// The piece between the first `open` and the first `close`, brackets included, as CopyRange takes
// it from their positions: the whole text, untrimmed, when either is missing, and nothing when
// the close comes first. A found range starts and ends with a bracket, so its trimming is a no-op.
std::string takePiece(const std::string& text, char open, char close) {
  const size_t from = text.find(open);
  const size_t to = text.find(close);
  if (from == std::string::npos || to == std::string::npos) return text;
  if (to < from) return {};
  return text.substr(from, to - from + 1);
}

// ReplaceAll(text, find, "") in place, with the same matches: ASCII case ignored, left to right,
// no overlaps. Knuth-Morris-Pratt keeps it linear: a naive search costs length x length on lines
// like "[[[[...]" followed by a long run of "[", and a game file can hold lines of any length.
void removeAll(std::string& text, const std::string& find) {
  const size_t m = find.size();
  if (m == 0 || text.size() < m) return;

  std::string pattern(m, '\0');
  for (size_t i = 0; i < m; ++i) pattern[i] = UpperAscii(find[i]);
  // border[i]: length of the longest proper prefix of pattern[0..i] that is also its suffix.
  std::vector<size_t> border(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    border[i] = k;
  }

  // The write position never passes the read position, and the chars of a partial match are
  // always the last ones written (a full match resets it), so a match is dropped by stepping back.
  size_t out = 0;
  size_t matched = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char u = UpperAscii(c);
    text[out++] = c;
    while (matched > 0 && u != pattern[matched]) matched = border[matched - 1];
    if (u == pattern[matched]) ++matched;
    if (matched == m) {
      out -= m;
      matched = 0;
    }
  }
  text.resize(out);
}

// Removes a piece taken from text from all of text. The whole text as its own piece (a bracket
// missing) leaves nothing; no search needed.
void removePiece(std::string& text, const std::string& piece) {
  if (piece.size() == text.size()) {
    if (!piece.empty()) text.clear();
    return;
  }
  removeAll(text, piece);
}

// A column's text: the piece without its bracket characters, trimmed.
std::string column(std::string piece, char open, char close) {
  size_t out = 0;
  for (const char c : piece)
    if (c != open && c != close) piece[out++] = c;
  piece.resize(out);
  size_t b = 0, e = piece.size();
  while (b < e && isBlank(static_cast<unsigned char>(piece[b]))) ++b;
  while (e > b && isBlank(static_cast<unsigned char>(piece[e - 1]))) --e;
  piece.erase(e);
  piece.erase(0, b);
  return piece;
}

}  // namespace

const char* NewsParseError::what() const noexcept {
  switch (fKind) {
    case Kind::BlankLine:
      return "blank news line";
    case Kind::OutOfMemory:
      return "news line too large to parse";
  }
  return "unparsable news line";
}

NewsEntry ParseNewsLine(const std::string& line) {
  if (isBlankLine(line)) throw NewsParseError(NewsParseError::Kind::BlankLine);
  try {
    // Each piece is taken from what the earlier ones left, and removed wherever else it occurs
    // too: the first round brackets are always the date and time, the next ones the place.
    std::string rest = line;
    std::string type = takePiece(rest, '[', ']');
    removePiece(rest, type);
    std::string dateTime = takePiece(rest, '(', ')');
    removePiece(rest, dateTime);
    std::string details = takePiece(rest, '<', '>');
    removePiece(rest, details);
    std::string where = takePiece(rest, '(', ')');

    NewsEntry entry;
    entry.Type = column(std::move(type), '[', ']');
    entry.DateTime = column(std::move(dateTime), '(', ')');
    entry.Details = column(std::move(details), '<', '>');
    entry.Where = column(std::move(where), '(', ')');
    return entry;
  } catch (const std::bad_alloc&) {
    throw NewsParseError(NewsParseError::Kind::OutOfMemory);
  } catch (const std::length_error&) {
    throw NewsParseError(NewsParseError::Kind::OutOfMemory);
  }
}

std::vector<NewsEntry> ParseNewsLines(const StringList& lines, const std::function<void(std::size_t index)>& progress) {
  std::vector<NewsEntry> entries;
  entries.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (progress) progress(i);
    try {
      entries.push_back(ParseNewsLine(lines[i]));
    } catch (const NewsParseError&) {
      // A line that gives no entry is skipped; the rest of the log still shows.
    }
  }
  return entries;
}

NewsPage NewsPageOf(const std::string& type) {
  const std::string upper = UpperCase(type);
  if (upper == "CONTRACT") return NewsPage::Contract;
  if (upper == "BUY") return NewsPage::Buy;
  if (upper == "SELL") return NewsPage::Sell;
  if (upper == "NOTICE") return NewsPage::Notice;
  return NewsPage::Event;  // "EVENT" and every type the viewer has no page for
}

NewsCounts CountNewsEntries(const std::vector<NewsEntry>& entries) {
  NewsCounts counts;
  for (const NewsEntry& entry : entries) ++counts.Pages[static_cast<size_t>(NewsPageOf(entry.Type))];
  counts.Raw = static_cast<int64_t>(entries.size());
  return counts;
}

std::string NewsPageCaption(NewsPage page, int64_t countBefore, int64_t countAfter) {
  std::string caption;
  switch (page) {
    case NewsPage::Contract:
      caption = "Contracts";
      break;
    case NewsPage::Event:
      caption = "Events";
      break;
    case NewsPage::Buy:
      caption = "Buy";
      break;
    case NewsPage::Sell:
      caption = "Sell";
      break;
    case NewsPage::Notice:
      caption = "Notices";
      break;
  }
  if (countBefore != countAfter) caption += " *";
  return caption;
}

}  // namespace orbitra
