#include "launcher/Launcher.h"

#include "files/SafeFile.h"
#include "files/uFileUtils.h"
#include "platform/SettingsPaths.h"

#include <filesystem>
#include <stdexcept>

// The download and store pages come from the build (see CMakeLists.txt beside this file).
#ifndef ORBITRA_PAGE_LEGACY_STEAM
#error "the game pages are build settings"
#endif

namespace orbitra {

namespace {

std::vector<GameEntry> buildTable() {
  using K = LaunchKind;
  return {
      {"actLaunchEvochronLegacySE", "Evochron Legacy SE", CfgKey::GamesLegacy, &GamesRec::Legacy, K::LegacyDirect,
       ORBITRA_PAGE_LEGACY},
      {"actLaunchLegacyViaSteam", "Evochron Legacy SE Via Steam", CfgKey::GamesLegacySteam, &GamesRec::LegacySteam,
       K::LegacySteam, ORBITRA_PAGE_LEGACY_STEAM},
      {"actLaunchAlliance", "Evochron Alliance", CfgKey::GamesAlliance, &GamesRec::Alliance, K::Executable,
       ORBITRA_PAGE_ALLIANCE},
      {"actLaunchRenegades", "Evochron Renegades", CfgKey::GamesRenegades, &GamesRec::Renegades, K::Executable,
       ORBITRA_PAGE_RENEGADES},
      {"actLaunchLegends", "Evochron Legends", CfgKey::GamesLegends, &GamesRec::Legends, K::Executable,
       ORBITRA_PAGE_LEGENDS},
      {"actLaunchMercenary", "Evochron Mercenary", CfgKey::GamesMercenary, &GamesRec::Mercenary, K::Executable,
       ORBITRA_PAGE_MERCENARY},
      {"actLaunchArvochConflict", "Arvoch Conflict", CfgKey::GamesArvochConflict, &GamesRec::ArvochConflict,
       K::Executable, ORBITRA_PAGE_ARVOCH_CONFLICT},
      {"actLaunchArvochAllianceSE", "Arvoch Alliance SE", CfgKey::GamesArvochAlliance, &GamesRec::ArvochAlliance,
       K::Executable, ORBITRA_PAGE_ARVOCH_ALLIANCE},
      {"actLaunchRiftSpace", "RiftSpace", CfgKey::GamesRiftSpace, &GamesRec::RiftSpace, K::Executable,
       ORBITRA_PAGE_RIFTSPACE},
      {"actLaunchStarWraith2", "Star Wraith 2", CfgKey::GamesStarWraith2, &GamesRec::StarWraith2, K::StarWraith2,
       ORBITRA_PAGE_STARWRAITH2},
      {"actLaunchStarWraith3", "Star Wraith 3", CfgKey::GamesStarWraith3, &GamesRec::StarWraith3, K::Executable,
       ORBITRA_PAGE_STARWRAITH3},
  };
}

// The native separator; Windows takes "/" as well.
std::string separators() {
  std::string s(1, static_cast<char>(std::filesystem::path::preferred_separator));
  if (s != "/") s += '/';
  return s;
}

}  // namespace

const std::vector<GameEntry>& GameTable() {
  static const std::vector<GameEntry> table = buildTable();
  return table;
}

const GameEntry& GameByAction(const std::string& action) {
  for (const GameEntry& g : GameTable())
    if (g.action == action) return g;
  throw std::out_of_range("no game is started by " + action);
}

const GameEntry& GameByKey(CfgKey key) {
  for (const GameEntry& g : GameTable())
    if (g.key == key) return g;
  throw std::out_of_range("no game has the setting " + KeyInfo(key).key);
}

std::string OldGamesPage() { return ORBITRA_PAGE_OLD_GAMES; }

bool WriteExportSettings(const std::string& profileFolder) {
  if (profileFolder.empty()) return false;
  const std::string file = AddTrailingPathDelimiter(profileFolder) + kExportSettingsName;
  // A file the game holds open cannot be replaced; the game then keeps the settings it has.
  if (FileExists(file) && !RemoveFile(file)) return false;
  WriteFileSafely(file, kExportSettingsContent);
  return true;
}

std::string ExecutableFolder(const std::string& path) {
  const size_t last = path.find_last_of(separators());
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

void GameLauncher::Launch(const GameEntry& game) {
  const std::string& value = fOptions.Games.*game.setting;
  switch (game.kind) {
    case LaunchKind::LegacyDirect:
      WriteExportSettings(fOptions.LegacyProfile);
      StartExecutable(value);
      break;
    case LaunchKind::LegacySteam:
      WriteExportSettings(fOptions.LegacyProfile);
      fPlatform.shellOpen(fromStdPath(value));
      break;
    case LaunchKind::StarWraith2:
      if (!FileExists(value)) return;
      PlaceRetainedModeLibrary(value);
      StartExecutable(value);
      break;
    case LaunchKind::Executable:
      StartExecutable(value);
      break;
  }
}

void GameLauncher::StartExecutable(const std::string& path) {
  const std::string folder = ExecutableFolder(path);
  if (!folder.empty()) SetCurrentDir(folder);
  fPlatform.shellOpen(fromStdPath(path));
}

void GameLauncher::PlaceRetainedModeLibrary(const std::string& executable) {
  const std::string target = ExecutableFolder(executable) + kRetainedModeLibrary;
  if (FileExists(target)) return;
  const std::string source = ExecutableFolder(toStdPath(fPlatform.programFile())) + kRetainedModeLibrary;
  if (!CopyFileKeepTime(source, target))
    fPlatform.showWarning(QStringLiteral("Starwraith 2 Launch Error!"),
                          QStringLiteral("A required DLL file (D3DRM.DLL) is missing and we can't copy it to the "
                                         "game directory!"));
}

}  // namespace orbitra
