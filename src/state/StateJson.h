#pragma once
// The processed game state as JSON, the stable output of `orbitra-cli state` and what the second
// screen serves.

#include "gamedata/uGameData.h"

#include <nlohmann/json.hpp>

#include <string>

namespace orbitra::state {

// Every field of data plus what the reference tables say about it (names, image indexes, ranks,
// the hull's type and description). Keys keep a fixed order.
nlohmann::ordered_json StateToJson(const rData& data, const std::string& path);

}  // namespace orbitra::state
