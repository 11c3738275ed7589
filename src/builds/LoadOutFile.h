#pragma once
// Load-out files (.oblo): a ship build written as sections of an INI file. Values are written as
// the game exports them: class numbers and limits, never class names or multiplied figures.

#include "gamedata/uGameData.h"

#include <string>
#include <string_view>

namespace orbitra {

inline constexpr std::string_view LoadOutExtension = ".oblo";
// Longest user name that goes into the header; a longer one is written as an empty Creator.
inline constexpr int LoadOutCreatorMaxLength = 20;

// userName (UTF-8) when it has at most LoadOutCreatorMaxLength characters, else "".
std::string LoadOutCreator(std::string_view userName);

// Writes build into the file through the INI store: an existing file is loaded first, so sections
// and keys this writer does not set stay, and its keys are replaced where they stand. Throws
// FileError when the file cannot be read or written.
void SaveLoadOut(const std::string& fileName, const rShipBuild& build, const std::string& creator,
                 const std::string& createdOn);

}  // namespace orbitra
