#pragma once
// What one poll shows of the cargo hold and the local market, computed from the game state without
// any widget, so the window only copies texts into its lists.

#include "gamedata/uGameData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbitra {

struct CargoFigures {
  int32_t occupiedBays = 0;
  int32_t totalUnits = 0;
  int32_t capacity = 0;  // SlotCount x 25: every bay holds 25 units
  int32_t worth = 0;     // local price x count over the occupied bays (32-bit, as the game counts)
};

struct ListRow {
  std::string caption;
  std::vector<std::string> subItems;
  int imageIndex = -1;  // -1: no icon
};

CargoFigures ComputeCargoFigures(const rData& data);
// The ten bay rows of the cargo list, bays 1 to 10.
std::vector<ListRow> CargoRows(const rData& data);
// The 27 rows of the economy list in display order (the two radio slots swapped into table order).
std::vector<ListRow> EconomyRows(const rData& data);

std::string SlotsText(const CargoFigures& f, int32_t slotCount);   // "Slots : 3 / 5"
std::string WorthText(const CargoFigures& f);                      // "Approx. Worth: \n\r12,345"
std::string TotalText(const CargoFigures& f);                      // "Total : 75/125"

}  // namespace orbitra
