#include "monitor/PollFigures.h"

#include "files/uStringUtils.h"

#include <cstdio>

namespace orbitra {

namespace {
// The game's arithmetic is 32-bit and wraps; do it on unsigned values so overflow is defined.
int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
std::string twoDigits(int k) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", k);
  return buf;
}
}  // namespace

CargoFigures ComputeCargoFigures(const rData& data) {
  CargoFigures f;
  for (const auto& bay : data.Cargo.Bays) {
    f.totalUnits = add32(f.totalUnits, bay.Count);
    if (bay.Code.empty()) continue;
    ++f.occupiedBays;
    f.worth = add32(f.worth, mul32(CommodityPrice(bay.Code, data.Economy.Prices), bay.Count));
  }
  f.capacity = mul32(data.Cargo.SlotCount, 25);
  return f;
}

std::vector<ListRow> CargoRows(const rData& data) {
  std::vector<ListRow> rows;
  rows.reserve(10);
  int k = 1;
  for (const auto& bay : data.Cargo.Bays) {
    ListRow row;
    row.caption = twoDigits(k++);
    if (bay.Code.empty()) {
      row.subItems = {"Empty", "", "", ""};
      row.imageIndex = CommodityImageIndex(bay.Code);
    } else {
      const int32_t price = CommodityPrice(bay.Code, data.Economy.Prices);
      row.subItems = {CommodityName(bay.Code), std::to_string(bay.Count), FormatThousands(price),
                      FormatThousands(mul32(price, bay.Count))};
      row.imageIndex = CommodityImageIndex(bay.Code);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ListRow> EconomyRows(const rData& data) {
  static constexpr std::array<int, 27> kOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 23, 25, 26};
  std::vector<ListRow> rows;
  rows.reserve(kOrder.size());
  for (int slot : kOrder) {
    const auto& item = data.Economy.Prices.Items[slot];
    rows.push_back({CommodityName(item.Code), {std::to_string(item.Price), std::to_string(item.Offset) + "%"},
                    CommodityImageIndex(item.Code)});
  }
  return rows;
}

std::string SlotsText(const CargoFigures& f, int32_t slotCount) {
  return "Slots : " + std::to_string(f.occupiedBays) + " / " + std::to_string(slotCount);
}

std::string WorthText(const CargoFigures& f) { return "Approx. Worth: \n\r" + FormatThousands(f.worth); }

std::string TotalText(const CargoFigures& f) {
  return "Total : " + std::to_string(f.totalUnits) + "/" + std::to_string(f.capacity);
}

}  // namespace orbitra
