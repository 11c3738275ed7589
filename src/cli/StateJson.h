#pragma once
// The processed game state as JSON, the stable output of `orbitra-cli state`.

#include "gamedata/uGameData.h"

#include <nlohmann/json.hpp>

#include <string>

namespace orbitra::cli {

// Text from the game as a JSON string: the bytes as UTF-8 when they are valid UTF-8, otherwise
// read as Latin-1, so any bytes give valid JSON.
std::string TextFromGame(const std::string& bytes);

// Every field of data plus what the reference tables say about it (names, image indexes, ranks,
// the hull's type and description). Keys keep a fixed order.
nlohmann::ordered_json StateToJson(const rData& data, const std::string& path);

}  // namespace orbitra::cli
