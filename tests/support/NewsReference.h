#pragma once
// The news-line parsing steps taken literally with the shared text helpers, to hold the parser to
// them. Standard C++ and the core library only: the fuzz target uses it too.

#include "files/uStringUtils.h"
#include "news/NewsParser.h"

#include <optional>
#include <string>

namespace orbitra::test {

inline std::optional<NewsEntry> referenceParse(const std::string& line) {
  if (Trim(line).empty()) return std::nullopt;
  const auto pos = [](const std::string& s, char c) {
    const std::size_t p = s.find(c);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
  };
  std::string l = line;
  const std::string t = CopyRange(l, pos(l, '['), pos(l, ']'));
  l = ReplaceAll(l, t, "");
  const std::string d = CopyRange(l, pos(l, '('), pos(l, ')'));
  l = ReplaceAll(l, d, "");
  const std::string x = CopyRange(l, pos(l, '<'), pos(l, '>'));
  l = ReplaceAll(l, x, "");
  const std::string w = CopyRange(l, pos(l, '('), pos(l, ')'));
  const auto strip = [](const std::string& s, const char* open, const char* close) {
    return Trim(ReplaceAll(ReplaceAll(s, open, ""), close, ""));
  };
  return NewsEntry{strip(t, "[", "]"), strip(d, "(", ")"), strip(x, "<", ">"), strip(w, "(", ")")};
}

}  // namespace orbitra::test
