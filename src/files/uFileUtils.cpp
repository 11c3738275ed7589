/*
 * Wraps std::filesystem in helpers that report failure through a bool or an empty result instead
 * of throwing; each converts the UTF-8 path with PathFromUtf8 and passes a std::error_code.
 * ListFilesInFolder parses its mask once into upper-cased extensions and hands them to the
 * recursive listFolder, which shares one set of canonical folder paths across the whole walk.
 * CopyFileKeepTime streams the source through SafeFileWriter, so the target changes only when the
 * copy commits. UrlEncode, ChangeFileExt and ExtractFileDrive work on the strings alone and touch
 * no file.
 */
#include "files/uFileUtils.h"

#include "files/NativeFile.h"
#include "files/SafeFile.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace orbitra {

// --- listing --------------------------------------------------------------------------------------

namespace {

// The upper-cased extension of a file name (from its last ".", dot included), after blanks and
// control characters around the name are dropped; "" when the name has no dot.
std::string upperExtension(const std::string& name) {
  const std::string trimmed = Trim(name);
  // The last dot wins, so " save.Backup.zip " gives ".ZIP"; a name ending in "." gives "." alone.
  const size_t dot = trimmed.rfind('.');
  return dot == std::string::npos ? std::string() : UpperCase(trimmed.substr(dot));
}

// Only an exact match with one whole item counts: "x.tar.zip" is taken by ".ZIP" but never by
// ".TAR".
bool maskTakes(const StringList& extensions, const std::string& name) {
  const std::string ext = upperExtension(name);
  if (ext.empty()) return false;
  for (const std::string& e : extensions)
    if (e == ext) return true;
  return false;
}

// folder must already end with a delimiter, because each entry's name is appended to it directly.
// Every failure here (canonical path, opening, stepping) ends this folder quietly and keeps what
// was already appended.
void listFolder(const std::string& folder, StringList& list, bool everything, const StringList& extensions,
                bool recursive, std::set<fs::path>& visited) {
  std::error_code ec;
  // A folder reached twice through links would otherwise be walked for ever.
  const fs::path canonical = fs::canonical(PathFromUtf8(folder), ec);
  // visited is shared by every level of the walk, so a folder reached again through a link under
  // another name is skipped the second time.
  if (ec || !visited.insert(canonical).second) return;
  fs::directory_iterator it(PathFromUtf8(folder), fs::directory_options::skip_permission_denied, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // A failed step stops this folder at once; continuing with an iterator in error could loop or
    // crash.
    if (ec) break;
    const std::string name = Utf8FromPath(it->path().filename());
    std::error_code typeError;
    // is_directory follows links. An entry whose type cannot be read gives false here, so it is
    // handled as a file and may be listed.
    if (it->is_directory(typeError)) {
      if (recursive)
        listFolder(AddTrailingPathDelimiter(folder + name), list, everything, extensions, recursive, visited);
    } else if (everything || maskTakes(extensions, name)) {
      list.push_back(folder + name);
    }
  }
}

}  // namespace

bool ListFilesInFolder(const std::string& folder, StringList& list, const std::string& mask, bool recursive) {
  // An empty folder name lists nothing and still reports success, like every other case.
  if (folder.empty()) return true;
  // Only the exact text "*.*" means every file; "*" or "*.txt" go through the extension parsing
  // below.
  const bool everything = mask == "*.*";
  StringList extensions;
  if (!everything) {
    // The mask is a list of extensions with their dots; each must match a file's whole extension.
    std::string item;
    // Upper-casing first makes the match case-blind, and the appended space flushes the last item:
    // " .zip;.Txt" gives {".ZIP", ".TXT"}.
    for (char c : UpperCase(mask) + ' ') {
      if (static_cast<unsigned char>(c) <= 0x20 || c == ';') {
        if (!item.empty()) extensions.push_back(item);
        item.clear();
      } else {
        item += c;
      }
    }
  }
  // A fresh set per call, so two listings of the same folder both see it.
  std::set<fs::path> visited;
  listFolder(AddTrailingPathDelimiter(folder), list, everything, extensions, recursive, visited);
  return true;
}

// --- UrlEncode ------------------------------------------------------------------------------------

std::string UrlEncode(const std::string& text, bool spaceAsPlus) {
  // Bytes outside the letters and digits, including '-', '.', '_' and '~', are escaped: "a b/"
  // gives "a+b%2F" with spaceAsPlus.
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte is the worst case, so the string never grows again.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += ch;
    } else if (c == ' ') {
      out += spaceAsPlus ? "+" : "%20";
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

// --- file system ----------------------------------------------------------------------------------

bool FileExists(const std::string& path) {
  std::error_code ec;
  // status follows links, and any error gives a type that is not a regular file, so a broken link
  // or an unreadable path counts as absent.
  return !path.empty() && fs::is_regular_file(fs::status(PathFromUtf8(path), ec));
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::status(PathFromUtf8(path), ec));
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(PathFromUtf8(path), ec);
  // The result comes from checking afterwards, not from create_directories, so a folder that
  // already existed also gives true.
  return DirectoryExists(path);
}

bool RemoveFile(const std::string& path) {
  if (!FileExists(path)) {
    // A dangling link is a file entry too; a folder is not.
    std::error_code ec;
    // A link to a folder also passes here and only the link itself is removed; a real folder
    // returns false.
    if (!fs::is_symlink(fs::symlink_status(PathFromUtf8(path), ec))) return false;
  }
  std::error_code ec;
  return fs::remove(PathFromUtf8(path), ec) && !ec;
}

bool CopyFileKeepTime(const std::string& source, const std::string& target) {
  try {
    if (!FileExists(source)) return false;
    // The time is read before copying; a failure here throws and ends in the catch below with
    // false.
    const fs::file_time_type time = fs::last_write_time(PathFromUtf8(source));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenForReading(source), &std::fclose);
    if (!in) return false;
    SafeFileWriter writer(target);
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) writer.write(std::string_view(buffer, got));
    // Returning before commit lets the writer's destructor delete the temporary file, leaving the
    // target as it was.
    if (std::ferror(in.get())) return false;
    writer.setModificationTime(time);
    writer.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SetCurrentDir(const std::string& path) {
  std::error_code ec;
  fs::current_path(PathFromUtf8(path), ec);
  return !ec;
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
  const size_t dot = fileName.rfind('.');
  const size_t delimiter = fileName.find_last_of("/\\:");
  // A dot before the last separator belongs to a folder name: "dir.v2/save" with ".bak" gives
  // "dir.v2/save.bak", while "a/save.txt" gives "a/save.bak".
  if (dot == std::string::npos || (delimiter != std::string::npos && dot < delimiter)) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

std::string ExtractFileDrive(const std::string& path) {
  // Any string whose second character is ':' counts as a drive, so "C:\Windows\" gives "C:".
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) {
    // \\server\share
    size_t sep = path.find_first_of("\\/", 2);
    // A UNC path with only a server part, such as "\\server", is returned whole.
    if (sep == std::string::npos) return path;
    sep = path.find_first_of("\\/", sep + 1);
    // "\\server\share\dir" gives "\\server\share"; without a separator after the share the whole
    // path is returned.
    return sep == std::string::npos ? path : path.substr(0, sep);
  }
  return {};
}

}  // namespace orbitra
