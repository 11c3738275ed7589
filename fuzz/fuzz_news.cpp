// libFuzzer target for the news-line parser (scripts/fuzz builds and runs it). On its own:
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests/support fuzz/fuzz_news.cpp \
//     src/news/NewsParser.cpp src/files/uStringUtils.cpp -o fuzz_news && ./fuzz_news -max_total_time=60
// The input is one line and, split at line feeds, a whole log. Beyond the sanitizers it checks that
// nothing but NewsParseError leaves the parser, that the columns are clean, and that the entries
// are the ones the plain steps with the shared text helpers give.

#include "NewsReference.h"
#include "news/NewsParser.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace orbitra;

namespace {

bool clean(const std::string& s, char open, char close) {
  if (!s.empty() && (static_cast<unsigned char>(s.front()) <= 0x20 || static_cast<unsigned char>(s.back()) <= 0x20))
    return false;
  return s.find(open) == std::string::npos && s.find(close) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::optional<NewsEntry> entry;
  try {
    entry = ParseNewsLine(input);
  } catch (const NewsParseError&) {
  }  // any other exception ends the run as a crash
  if (entry != test::referenceParse(input)) std::abort();
  if (entry && !(clean(entry->Type, '[', ']') && clean(entry->DateTime, '(', ')') && clean(entry->Where, '(', ')') &&
                 clean(entry->Details, '<', '>')))
    std::abort();

  StringList lines;
  SplitString(lines, input, '\n');
  std::size_t nonBlank = 0;
  for (const std::string& line : lines) nonBlank += Trim(line).empty() ? 0 : 1;
  const std::vector<NewsEntry> entries = ParseNewsLines(lines);
  const NewsCounts counts = CountNewsEntries(entries);
  int64_t onPages = 0;
  for (const NewsPage page : AllNewsPages) onPages += counts.of(page);
  if (entries.size() != nonBlank || counts.Raw != static_cast<int64_t>(nonBlank) || onPages != counts.Raw)
    std::abort();
  return 0;
}
