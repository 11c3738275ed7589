#pragma once
// The game's per-pilot news log ("flightlogN.sw"): one entry per line, its pieces marked by
// brackets wherever they stand, e.g. "[Contract] (Day 3 12:00) <Deliver ore> (Sol)". This file
// splits lines into the viewer's four columns and sorts entries onto its pages. No Qt, so the
// parser also runs under the fuzzer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "files/uStringUtils.h"

namespace orbitra {

// One news entry, as the viewer's columns show it: every piece without its brackets and trimmed
// of blanks and control characters.
struct NewsEntry {
  std::string Type;      // "Type": the first [...] in the file's own letter case
  std::string DateTime;  // "Date / Time": the first (...)
  std::string Details;   // "Details": the <...>
  std::string Where;     // "Where": the next (...), or the text left outside all brackets

  friend bool operator==(const NewsEntry&, const NewsEntry&) = default;
};

// The only exception the parser throws: the line gives no entry. Carries no allocated text, so
// raising it cannot itself fail.
class NewsParseError : public std::exception {
 public:
  enum class Kind {
    BlankLine,   // empty, or only blanks and control characters: not an entry
    OutOfMemory  // the line is too large to take apart in the memory available
  };
  explicit NewsParseError(Kind kind) noexcept : fKind(kind) {}
  Kind kind() const noexcept { return fKind; }
  const char* what() const noexcept override;

 private:
  Kind fKind;
};

// Takes one line apart. Throws NewsParseError (and nothing else) when the line gives no entry.
// Any other bytes give an entry: a line without "[" or "]" is an entry whose type is the whole
// line; missing or reversed brackets give empty or leftover pieces, never an error. Linear in
// the length of the line.
NewsEntry ParseNewsLine(const std::string& line);

// Every line's entry in file order; lines that give no entry (blank ones) are dropped.
// progress, when set, is called with each line's index (from 0, counting every line, blank or
// not) before that line is parsed; what it throws reaches the caller. Apart from that only
// std::bad_alloc can escape, when even the result list does not fit in memory.
std::vector<NewsEntry> ParseNewsLines(const StringList& lines,
                                      const std::function<void(std::size_t index)>& progress = {});

// The viewer's type pages; every entry also appears on the "Raw" page.
enum class NewsPage { Contract, Event, Buy, Sell, Notice };
inline constexpr std::size_t NewsPageCount = 5;
inline constexpr std::array<NewsPage, NewsPageCount> AllNewsPages{NewsPage::Contract, NewsPage::Event, NewsPage::Buy,
                                                                  NewsPage::Sell, NewsPage::Notice};

// The page for a type, ignoring ASCII letter case: "CONTRACT", "EVENT", "BUY", "SELL", "NOTICE";
// every other type (the empty one too) goes to the events page.
NewsPage NewsPageOf(const std::string& type);

// Number of entries on each page.
struct NewsCounts {
  std::array<int64_t, NewsPageCount> Pages{};  // indexed by NewsPage
  int64_t Raw = 0;                             // all entries

  int64_t of(NewsPage page) const { return Pages[static_cast<std::size_t>(page)]; }
};
NewsCounts CountNewsEntries(const std::vector<NewsEntry>& entries);

// A type page's tab caption ("Contracts", "Events", "Buy", "Sell", "Notices"), followed by " *"
// when the page's number of entries changed with the last refresh.
std::string NewsPageCaption(NewsPage page, int64_t countBefore, int64_t countAfter);

}  // namespace orbitra
