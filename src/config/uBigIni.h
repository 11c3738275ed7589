#pragma once
// The program's own INI store: the whole file is read into memory on creation, every read and
// write is served from memory, and the file is rewritten only when something changed.
//
// Two instances on one file no longer lose each other's changes: at flush, when the file on disk is
// no longer what this instance loaded or last wrote, it is read again and this instance's own
// writes and section erasures are replayed on it, in order, before the result is written. The file
// is always written to a temporary name beside it and renamed into place.

#include "files/SafeFile.h"
#include "files/uStringUtils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orbitra {

// The sections of a store, in file order: a string list of section names (unsorted, compared
// without regard to ASCII case) whose items each own the lines of that section.
class TSectionList {
 public:
  int Count() const { return static_cast<int>(fItems.size()); }
  const std::string& Strings(int index) const { return fItems[static_cast<size_t>(index)].name; }
  StringList& Objects(int index) { return fItems[static_cast<size_t>(index)].lines; }
  const StringList& Objects(int index) const { return fItems[static_cast<size_t>(index)].lines; }

  // The section of that name (without regard to ASCII case): the last hit when it has that name,
  // else the first of that name; -1 when none. A hit becomes the new last hit. (Names are unique
  // once a file is loaded, so this is what a search from the last hit round the list would find.)
  int IndexOf(const std::string& name);
  int Add(const std::string& name);  // appends an empty section, returns its index
  void Delete(int index);
  void Clear();
  int LastFound() const { return fLastFound; }

  // Index of the first line of section index whose key (text before the first "=") equals key
  // without regard to ASCII case; -1 when none.
  int IndexOfKey(int index, const std::string& key) const;
  // Appends or replaces a line of section index and keeps the key lookup current.
  void AppendLine(int index, const std::string& line);
  void ReplaceLine(int index, int lineIndex, const std::string& line);

 private:
  struct Section {
    std::string name;
    StringList lines;
    // Lower-cased key -> index of its first line; built on the first lookup.
    mutable std::unordered_map<std::string, int> keys;
    mutable bool indexed = false;
  };
  std::vector<Section> fItems;
  int fLastFound = 0;
  // Lower-cased name -> index of the first section of that name.
  std::unordered_map<std::string, int> fNames;
};

class TBigIniFile {
 public:
  // Binds the store to fileName and loads it (an empty name binds it to no file). Throws FileError
  // when the file exists but cannot be read.
  explicit TBigIniFile(const std::string& fileName);
  // Flushes like Close but never throws: an error here is lost, so callers that must know call
  // Close first.
  ~TBigIniFile();
  TBigIniFile(const TBigIniFile&) = delete;
  TBigIniFile& operator=(const TBigIniFile&) = delete;

  // Flushes pending changes to the previous file, then binds to fileName and loads it.
  void SetFileName(const std::string& fileName);
  const std::string& FileName() const { return fFileName; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def);
  // An empty key erases the whole section, or flushes when section and value are empty too.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  bool ReadBool(const std::string& section, const std::string& key, bool def);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // Appends the values of the keys "1" .. "Count" of section to list (def for a missing key).
  void ReadList(const std::string& section, StringList& list, const std::string& defItem);
  void EraseSection(const std::string& section);

  // Writes the file when something changed; throws FileError, and the store stays changed.
  void UpdateFile();
  // Flushes (may throw), then releases the content and unbinds the store.
  void Close();

  bool Changed() const { return fChanged; }
  const TSectionList& Sections() const { return fSections; }

  // ReadList never yields more items than this, whatever "Count" says: the list may come from a
  // downloaded file.
  static constexpr int MaxListItems = 10000;

 private:
  struct Operation {
    enum Kind { Write, Erase } kind;
    std::string section, key, value;
  };

  void Load();
  void Parse(const std::string& content);
  int FindSection(const std::string& section, bool create);
  void Apply(const Operation& op);
  std::string Serialise() const;

  std::string fFileName;
  bool fChanged = false;
  TSectionList fSections;
  int fCurrentSection = 0;
  // What the file held when this instance last loaded or wrote it (nullopt: no file), and the
  // writes made since, to be replayed when someone else changed the file meanwhile.
  std::optional<std::string> fDiskImage;
  std::vector<Operation> fPending;
};

// Conversion as ReadInteger does it: optional leading blanks and sign, decimal digits, or
// hexadecimal after "$" or "0x" (up to eight digits, so "$FFFFFFFF" is -1). nullopt on failure.
std::optional<int32_t> StrToInt32(const std::string& text);

}  // namespace orbitra
