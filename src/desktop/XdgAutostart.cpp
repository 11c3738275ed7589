/*
 * Finds the user's autostart folder from the environment and reads, writes and removes one entry
 * file there. The entry text comes from the LoginStart functions, and the writing goes through
 * WriteFileSafely.
 */
#include "desktop/XdgAutostart.h"

#include "desktop/LoginStart.h"
#include "files/SafeFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orbitra {

namespace fs = std::filesystem;

std::string AutostartFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Example: XDG_CONFIG_HOME=/data/cfg gives /data/cfg/autostart/; with neither that, HOME nor a
  // password entry, the folder ends up as /.config/autostart/.
  if (config && config[0] == '/') {
    std::string folder = config;
    if (folder.back() != '/') folder += '/';
    return folder + "autostart/";
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) home = h;
  if (home.empty())
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
  if (home.empty() || home.back() != '/') home += '/';
  return home + ".config/autostart/";
}

bool AutostartEnabled(const std::string& file) {
  try {
    const std::optional<std::string> text = ReadFileIfExists(file);
    return text && AutostartEntryStarts(*text);
  } catch (const FileError&) {
    // A folder at that path or an unreadable file counts as off rather than failing.
    return false;
  }
}

void WriteAutostart(const std::string& file, const StringList& command, const std::string& icon) {
  const std::string text = AutostartEntry(command, icon);
  std::error_code error;
  fs::create_directories(fs::path(file).parent_path(), error);
  if (error) throw FileError("Cannot create the folder of " + file + ": " + error.message());
  WriteFileSafely(file, text);
}

void RemoveAutostart(const std::string& file) {
  std::error_code error;
  // symlink_status looks at a link itself, so a link is removed rather than what it points to, and
  // a dangling link still counts as present.
  const fs::file_status status = fs::symlink_status(file, error);
  if (!fs::exists(status)) return;
  // A folder of that name is the player's, not an entry of ours.
  if (fs::is_directory(status)) throw FileError("Cannot remove " + file + ": it is a folder");
  if (!fs::remove(file, error) && error) throw FileError("Cannot remove " + file + ": " + error.message());
}

}  // namespace orbitra
