#pragma once
// The games Orbitra starts: the table of games with their settings and enabling rule, the settings
// file the game's data export reads, and the launch steps themselves.

#include "config/Settings.h"
#include "platform/Platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace orbitra {

// How a game is started.
enum class LaunchKind {
  Executable,    // start the executable
  LegacyDirect,  // write the export settings file, then start the executable
  LegacySteam,   // write the export settings file, then hand the Steam link to the shell
  StarWraith2    // place the retained-mode library beside the game, then start the executable
};

struct GameEntry {
  std::string action;   // the tray form's action ("actLaunchAlliance")
  std::string caption;  // its caption, also the launch menus' entry
  CfgKey key;           // its setting in section "Games"
  std::string GamesRec::*setting;
  LaunchKind kind;
  std::string page;  // the game's download or store page (a build setting)
};

// Every game, in the order of the tray form's action table.
const std::vector<GameEntry>& GameTable();
// The entry of an action or of a "Games" key; throw std::out_of_range for anything else.
const GameEntry& GameByAction(const std::string& action);
const GameEntry& GameByKey(CfgKey key);
// The game maker's page of its older games (a build setting).
std::string OldGamesPage();

// The file the game's data export reads its settings from, in the pilot profile folder.
inline constexpr char kExportSettingsName[] = "savedatasettings.txt";
inline constexpr std::string_view kExportSettingsContent = "1000\r\n";
// The library Star Wraith 2 needs beside it; the program keeps its own copy beside its executable.
inline constexpr char kRetainedModeLibrary[] = "d3drm.dll";

// Writes kExportSettingsContent to profileFolder + kExportSettingsName (a separator is added when
// missing) through a temporary name. An existing file is deleted first; when it cannot be deleted
// it is left as it is and false is returned. With an empty profileFolder nothing is written (the
// bare name would land in whatever folder is current) and the result is false. Throws FileError
// when the file cannot be written (the profile folder is missing or takes no files).
bool WriteExportSettings(const std::string& profileFolder);

// The folder part of a path, up to and including its last separator; empty when it has none.
std::string ExecutableFolder(const std::string& path);

// The launch steps, on the program's settings and platform.
class GameLauncher {
 public:
  GameLauncher(Platform& platform, const optionsRec& options) : fPlatform(platform), fOptions(options) {}

  // Starts the game as its kind says. Failures of the shell are ignored; a failure to write the
  // export settings file is thrown (FileError) and the game is then not started.
  void Launch(const GameEntry& game);

  // Makes the executable's folder the current one, so the game starts in its own folder, and hands
  // the path to the shell.
  void StartExecutable(const std::string& path);
  // Copies the program's own retained-mode library beside the executable unless one is there
  // already; warns when it cannot.
  void PlaceRetainedModeLibrary(const std::string& executable);

 private:
  Platform& fPlatform;
  const optionsRec& fOptions;
};

}  // namespace orbitra
