#include "config/SteamLibraries.h"

#include "files/SafeFile.h"
#include "files/uFileUtils.h"

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace orbitra {

namespace {

// A KeyValues tree: a node has either a text value or children.
struct VdfNode {
  std::string key;
  std::string value;
  bool isBlock = false;
  std::vector<VdfNode> children;
};

class VdfReader {
 public:
  explicit VdfReader(const std::string& text) : fText(text) {}

  // Reads key/value pairs until a closing brace or the end.
  void readBlock(std::vector<VdfNode>& into, int depth) {
    for (;;) {
      std::string token;
      const Token t = next(token);
      if (t == Token::End || t == Token::Close) return;
      if (t == Token::Open) continue;  // a stray brace: skip it
      VdfNode node;
      node.key = token;
      std::string value;
      const Token v = next(value);
      if (v == Token::End) return;
      if (v == Token::Open) {
        node.isBlock = true;
        if (depth < 32)
          readBlock(node.children, depth + 1);
        else
          skipBlock();
      } else if (v == Token::Close) {
        return;
      } else {
        node.value = value;
      }
      into.push_back(std::move(node));
    }
  }

 private:
  enum class Token { Text, Open, Close, End };

  void skipBlock() {
    int level = 1;
    std::string ignored;
    while (level > 0) {
      const Token t = next(ignored);
      if (t == Token::End) return;
      if (t == Token::Open) ++level;
      if (t == Token::Close) --level;
    }
  }

  Token next(std::string& token) {
    token.clear();
    for (;;) {
      while (fPos < fText.size() && static_cast<unsigned char>(fText[fPos]) <= 0x20) ++fPos;
      if (fPos >= fText.size()) return Token::End;
      if (fText.compare(fPos, 2, "//") == 0) {  // comment to the end of the line
        while (fPos < fText.size() && fText[fPos] != '\n') ++fPos;
        continue;
      }
      break;
    }
    const char c = fText[fPos];
    if (c == '{') {
      ++fPos;
      return Token::Open;
    }
    if (c == '}') {
      ++fPos;
      return Token::Close;
    }
    if (c == '"') {
      ++fPos;
      while (fPos < fText.size() && fText[fPos] != '"') {
        if (fText[fPos] == '\\' && fPos + 1 < fText.size()) {
          const char e = fText[++fPos];
          token += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          token += fText[fPos];
        }
        ++fPos;
      }
      ++fPos;
      return Token::Text;
    }
    while (fPos < fText.size() && static_cast<unsigned char>(fText[fPos]) > 0x20 && fText[fPos] != '{' &&
           fText[fPos] != '}' && fText[fPos] != '"')
      token += fText[fPos++];
    return Token::Text;
  }

  const std::string& fText;
  size_t fPos = 0;
};

bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool sameTextAscii(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

std::string withDelimiter(const std::string& path) { return AddTrailingPathDelimiter(path); }

}  // namespace

StringList ParseLibraryFoldersVdf(const std::string& text) {
  std::vector<VdfNode> top;
  VdfReader(text).readBlock(top, 0);
  StringList folders;
  for (const VdfNode& root : top) {
    if (!root.isBlock || !sameTextAscii(root.key, "libraryfolders")) continue;
    for (const VdfNode& entry : root.children) {
      if (!isNumber(entry.key)) continue;
      if (!entry.isBlock) {
        if (!entry.value.empty()) folders.push_back(entry.value);  // old format: "1" "/path"
        continue;
      }
      for (const VdfNode& field : entry.children)  // new format: "1" { "path" "/path" ... }
        if (!field.isBlock && sameTextAscii(field.key, "path") && !field.value.empty()) {
          folders.push_back(field.value);
          break;
        }
    }
  }
  return folders;
}

StringList SteamLibraryFolders(const std::string& home) {
  const std::string h = withDelimiter(home);
  const StringList roots = {
      h + ".steam/steam",
      h + ".steam/root",
      h + ".local/share/Steam",
      h + ".var/app/com.valvesoftware.Steam/.local/share/Steam",
      h + ".var/app/com.valvesoftware.Steam/data/Steam",
      h + "snap/steam/common/.local/share/Steam",
  };
  StringList libraries;
  std::set<fs::path> seen;
  auto addLibrary = [&](std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ec;
    const fs::path canonical = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(canonical, ec)) return false;
    if (!seen.insert(canonical).second) return false;
    libraries.push_back(folder);
    return true;
  };
  for (const std::string& root : roots) {
    if (!addLibrary(root)) continue;
    for (const char* vdf : {"/steamapps/libraryfolders.vdf", "/config/libraryfolders.vdf"}) {
      std::optional<std::string> text;
      try {
        text = ReadFileIfExists(root + vdf);
      } catch (const FileError&) {
        continue;
      }
      if (!text) continue;
      for (const std::string& library : ParseLibraryFoldersVdf(*text)) addLibrary(library);
    }
  }
  return libraries;
}

std::optional<std::string> FindProtonDocumentsFolder(const std::string& home) {
  const std::string user =
      std::string("/steamapps/compatdata/") + kEvochronLegacySteamAppId + "/pfx/drive_c/users/steamuser/";
  for (const std::string& library : SteamLibraryFolders(home)) {
    for (const char* documents : {"Documents", "My Documents"}) {
      const std::string folder = library + user + documents + "/";
      if (DirectoryExists(folder + "EvochronLegacySE")) return folder;
    }
  }
  return std::nullopt;
}

}  // namespace orbitra
