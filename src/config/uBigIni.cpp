#include "config/uBigIni.h"

#include <algorithm>

namespace orbitra {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerKey(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// The key of a line, or nullopt for a line without "=".
std::optional<std::string> keyOf(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return line.substr(0, eq);
}

}  // namespace

namespace {

std::optional<int32_t> hexToInt32(const std::string& text, size_t i, bool negative) {
  // More than eight digits only fit when the extra ones are leading zeros.
  while (text.size() - i > 8 && text[i] == '0') ++i;
  if (i == text.size() || text.size() - i > 8) return std::nullopt;
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
    value = value * 16 + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<int32_t> StrToInt32(const std::string& text) {
  // A leading "0x" counts as "$".
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return hexToInt32(text, 2, false);
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '$') return hexToInt32(text, i + 1, negative);
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

// --- TSectionList ---------------------------------------------------------------------------------

int TSectionList::IndexOf(const std::string& name) {
  const int count = Count();
  if (count == 0) return -1;
  if (fLastFound < 0 || fLastFound >= count) fLastFound = 0;
  if (sameText(fItems[static_cast<size_t>(fLastFound)].name, name)) return fLastFound;
  const auto hit = fNames.find(lowerKey(name));
  if (hit == fNames.end()) return -1;
  return fLastFound = hit->second;
}

int TSectionList::Add(const std::string& name) {
  fItems.push_back(Section{name, {}, {}, false});
  const int index = Count() - 1;
  fNames.emplace(lowerKey(name), index);
  return index;
}

void TSectionList::Delete(int index) {
  fItems.erase(fItems.begin() + index);
  if (fLastFound >= Count()) fLastFound = 0;
  fNames.clear();
  for (int i = 0; i < Count(); ++i) fNames.emplace(lowerKey(fItems[static_cast<size_t>(i)].name), i);
}

void TSectionList::Clear() {
  fItems.clear();
  fNames.clear();
  fLastFound = 0;
}

int TSectionList::IndexOfKey(int index, const std::string& key) const {
  const Section& s = fItems[static_cast<size_t>(index)];
  if (!s.indexed) {
    s.keys.clear();
    for (size_t i = 0; i < s.lines.size(); ++i)
      if (auto k = keyOf(s.lines[i])) s.keys.emplace(lowerKey(*k), static_cast<int>(i));
    s.indexed = true;
  }
  const auto hit = s.keys.find(lowerKey(key));
  return hit == s.keys.end() ? -1 : hit->second;
}

void TSectionList::AppendLine(int index, const std::string& line) {
  Section& s = fItems[static_cast<size_t>(index)];
  s.lines.push_back(line);
  if (s.indexed)
    if (auto k = keyOf(line)) s.keys.emplace(lowerKey(*k), static_cast<int>(s.lines.size()) - 1);
}

void TSectionList::ReplaceLine(int index, int lineIndex, const std::string& line) {
  Section& s = fItems[static_cast<size_t>(index)];
  std::string& old = s.lines[static_cast<size_t>(lineIndex)];
  const auto oldKey = keyOf(old), newKey = keyOf(line);
  // A line replaced by one of the same key (the usual write) leaves the key lookup as it is.
  if (s.indexed && !(oldKey && newKey && sameText(*oldKey, *newKey))) s.indexed = false;
  old = line;
}

// --- TBigIniFile ----------------------------------------------------------------------------------

TBigIniFile::TBigIniFile(const std::string& fileName) { SetFileName(fileName); }

TBigIniFile::~TBigIniFile() {
  try {
    UpdateFile();
  } catch (...) {
    // A destructor must not throw; callers that need to know call Close().
  }
}

void TBigIniFile::SetFileName(const std::string& fileName) {
  UpdateFile();
  fSections.Clear();
  fPending.clear();
  fDiskImage.reset();
  fFileName = fileName;
  if (!fFileName.empty()) Load();
  fChanged = false;
}

void TBigIniFile::Close() {
  UpdateFile();
  fSections.Clear();
  fPending.clear();
  fDiskImage.reset();
  fFileName.clear();
}

void TBigIniFile::Load() {
  fCurrentSection = 0;
  fDiskImage = ReadFileIfExists(fFileName);
  if (fDiskImage) Parse(*fDiskImage);
}

void TBigIniFile::Parse(const std::string& content) {
  fSections.Clear();
  fCurrentSection = 0;
  int target = -1;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    size_t len = end - pos;
    if (len > 0 && content[pos + len - 1] == '\r') --len;
    const std::string line = content.substr(pos, len);
    pos = end + 1;
    if (line.empty() || line == "\x1A") continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      target = fSections.Add(line.substr(1, line.size() - 2));
    } else if (target >= 0) {
      fSections.AppendLine(target, line);
    }
  }
  // Of sections that share a name, the first in the file wins; the others are dropped.
  if (fSections.Count() >= 2) {
    std::unordered_map<std::string, int> seen;
    for (int i = 0; i < fSections.Count();) {
      if (!seen.emplace(lowerKey(fSections.Strings(i)), i).second) {
        fSections.Delete(i);
        fChanged = true;
      } else {
        ++i;
      }
    }
  }
}

int TBigIniFile::FindSection(const std::string& section, bool create) {
  if (fSections.Count() > 0) {
    const int index = fSections.IndexOf(section);
    if (index >= 0) return fCurrentSection = index;
  }
  if (!create) return -1;
  return fCurrentSection = fSections.Add(section);
}

std::string TBigIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) {
  if (key.empty()) return def;
  const int s = FindSection(section, false);
  if (s < 0) return def;
  const int line = fSections.IndexOfKey(s, key);
  if (line < 0) return def;
  const std::string& text = fSections.Objects(s)[static_cast<size_t>(line)];
  return text.substr(text.find('=') + 1);
}

void TBigIniFile::Apply(const Operation& op) {
  if (op.kind == Operation::Erase) {
    const int s = FindSection(op.section, false);
    if (s >= 0) {
      fSections.Delete(s);
      fCurrentSection = 0;
      fChanged = true;
    }
    return;
  }
  const std::string line = op.key + "=" + op.value;
  const int s = FindSection(op.section, true);
  const int index = fSections.IndexOfKey(s, op.key);
  if (index < 0) {
    fSections.AppendLine(s, line);
    fChanged = true;
  } else if (fSections.Objects(s)[static_cast<size_t>(index)] != line) {
    fSections.ReplaceLine(s, index, line);
    fChanged = true;
  }
}

void TBigIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (key.empty()) {
    if (section.empty() && value.empty())
      UpdateFile();
    else
      EraseSection(section);
    return;
  }
  Operation op{Operation::Write, section, key, value};
  Apply(op);
  if (!fFileName.empty()) fPending.push_back(std::move(op));
}

void TBigIniFile::EraseSection(const std::string& section) {
  Operation op{Operation::Erase, section, {}, {}};
  Apply(op);
  if (!fFileName.empty()) fPending.push_back(std::move(op));
}

int32_t TBigIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) {
  return StrToInt32(ReadString(section, key, std::string())).value_or(def);
}

void TBigIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool TBigIniFile::ReadBool(const std::string& section, const std::string& key, bool def) {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TBigIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TBigIniFile::ReadList(const std::string& section, StringList& list, const std::string& defItem) {
  const int count = std::min(ReadInteger(section, "Count", 0), MaxListItems);
  for (int i = 1; i <= count; ++i) list.push_back(ReadString(section, std::to_string(i), defItem));
}

std::string TBigIniFile::Serialise() const {
  std::string out;
  for (int i = 0; i < fSections.Count(); ++i) {
    const StringList& lines = fSections.Objects(i);
    if (lines.empty()) continue;
    out += '[';
    out += fSections.Strings(i);
    out += "]\r\n";
    for (const std::string& line : lines) {
      out += line;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

void TBigIniFile::UpdateFile() {
  if (!fChanged) return;
  if (fFileName.empty()) {
    fChanged = false;
    return;
  }
  const std::optional<std::string> onDisk = ReadFileIfExists(fFileName);
  if (onDisk != fDiskImage) {
    // Someone else wrote the file since we read it: start again from their version and do our own
    // writes on it, in the order we made them.
    Parse(onDisk ? *onDisk : std::string());
    for (const Operation& op : fPending) Apply(op);
  }
  const std::string content = Serialise();
  if (content != onDisk) WriteFileSafely(fFileName, content);
  fDiskImage = content;
  fPending.clear();
  fChanged = false;
}

}  // namespace orbitra
