#pragma once
// A generated news log for the news benchmarks: what a long pilot career leaves in flightlogN.sw.

#include "files/uStringUtils.h"

#include <cstddef>
#include <random>
#include <string>

namespace orbitra::bench {

// A log like the game writes over a long career: mostly well-formed lines of every type in
// mixed letter case, some unknown types, the odd blank or damaged line.
inline StringList makeLog(std::size_t count) {
  static const char* const types[] = {"CONTRACT", "EVENT", "BUY", "SELL", "NOTICE", "Contract", "sell", "Mission"};
  static const char* const systems[] = {"Sapphire", "Vulcan", "Tenorious",     "Orion",
                                        "Capella",  "Nexus",  "Alpha Centauri"};
  static const char* const goods[] = {"Metal Ore", "Food Supplies",    "Fuel Cells",
                                      "Gold",      "Medical Supplies", "Diamonds"};
  std::mt19937 random(42);
  StringList lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned roll = random() % 100;
    if (roll == 0) {
      lines.emplace_back("\r");
      continue;
    }
    if (roll == 1) {
      lines.emplace_back("[NOTICE (Day 13 08:15:00) <Incoming transmission garbled> (Capella)\r");
      continue;
    }
    const std::string day = std::to_string(1 + i / 400);
    const std::string time = std::to_string(10 + random() % 14) + ":" + std::to_string(10 + random() % 50) + ":" +
                             std::to_string(10 + random() % 50);
    const std::string amount = std::to_string(1 + random() % 40);
    const std::string price = FormatThousands(static_cast<int32_t>(50 + random() % 5000));
    std::string details;
    switch (random() % 4) {
      case 0:
        details = "Deliver " + amount + " " + goods[random() % 6] + " to " + systems[random() % 7] + " Station";
        break;
      case 1:
        details = "Bought " + amount + " " + goods[random() % 6] + " at " + price + " cr each";
        break;
      case 2:
        details = "Sold " + amount + " " + goods[random() % 6] + " at " + price + " cr each";
        break;
      default:
        details = "Jump drive engaged, arrived at " + std::string(systems[random() % 7]) + " Gate";
        break;
    }
    lines.push_back(std::string("[") + types[random() % 8] + "] (Day " + day + " " + time + ") <" + details + "> (" +
                    systems[random() % 7] + ")\r");
  }
  return lines;
}

}  // namespace orbitra::bench
