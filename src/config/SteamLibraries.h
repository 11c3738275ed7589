#pragma once
// Finding the game's profile folder on Linux, where the game runs under Steam's Proton: the
// Windows documents folder of the game's Proton prefix, in whichever Steam library holds it.

#include "files/uStringUtils.h"

#include <optional>
#include <string>

namespace orbitra {

// Steam's application id of Evochron Legacy SE.
inline constexpr const char* kEvochronLegacySteamAppId = "398170";

// The library folders listed in a libraryfolders.vdf text, in file order. Both formats are read:
// the old one with "1" "/path" entries and the new one with a "path" key inside numbered blocks.
StringList ParseLibraryFoldersVdf(const std::string& text);

// The Steam installations under home that exist (native ~/.steam/steam and ~/.local/share/Steam,
// Flatpak and Snap), each once, and every library their libraryfolders.vdf lists, in that order.
StringList SteamLibraryFolders(const std::string& home);

// The documents folder (with a trailing separator) of the game's Proton prefix that holds
// "EvochronLegacySE/": "Documents", then "My Documents", in every Steam library under home.
std::optional<std::string> FindProtonDocumentsFolder(const std::string& home);

}  // namespace orbitra
