#include "cli/StateJson.h"

namespace orbitra::cli {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

using Json = nlohmann::ordered_json;

Json rankJson(const RankInfo& rank) { return Json{{"Name", rank.name}, {"Index", rank.index}}; }

Json commodityExtras(Json item, const std::string& code) {
  item["Name"] = TextFromGame(CommodityName(code));
  item["ImageIndex"] = CommodityImageIndex(code);
  return item;
}

}  // namespace

std::string TextFromGame(const std::string& bytes) {
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Json StateToJson(const rData& data, const std::string& path) {
  const rPlayer& p = data.Player;
  Json player{
      {"PilotName", TextFromGame(p.PilotName)},
      {"Cash", p.Cash},
      {"Faction", p.Faction},
      {"MilitaryRating", p.MilitaryRating},
      {"CivilianRating", p.CivilianRating},
      {"Kills", p.Kills},
      {"Contracts", p.Contracts},
      {"Pos",
       {{"Line16", p.Pos.Line16},
        {"Line17", p.Pos.Line17},
        {"Line18", p.Pos.Line18},
        {"Line13", p.Pos.Line13},
        {"Line14", p.Pos.Line14},
        {"Line15", p.Pos.Line15},
        {"Line19", TextFromGame(p.Pos.Line19)}}},
      {"CivilianRank", rankJson(CivilianRankName(p.CivilianRating))},
      {"MilitaryRank", rankJson(MilitaryRankName(p.MilitaryRating))},
  };

  Json bays = Json::array();
  for (const rBay& bay : data.Cargo.Bays)
    bays.push_back(commodityExtras(Json{{"Code", TextFromGame(bay.Code)}, {"Count", bay.Count}}, bay.Code));

  const rShipBuild& b = data.ShipBuild;
  Json secWep = Json::array();
  for (const std::string& s : b.SecWep) secWep.push_back(TextFromGame(s));
  Json equip = Json::array();
  for (const std::string& s : b.Equip) equip.push_back(TextFromGame(s));
  const int hullPicture = HullImageIndex(b.Hull);
  Json build{
      {"Hull", TextFromGame(b.Hull)},
      {"EngineClass", b.EngineClass},
      {"ShieldClass", b.ShieldClass},
      {"CargoBayLimit", b.CargoBayLimit},
      {"FuelPairFirst", b.FuelPairFirst},
      {"FuelLimit", b.FuelLimit},
      {"WingThrustClass", b.WingThrustClass},
      {"CrewLimit", b.CrewLimit},
      {"EquipmentLimit", b.EquipmentLimit},
      {"CMLimit", b.CMLimit},
      {"HardpointLimit", b.HardpointLimit},
      {"ArmorLimit", b.ArmorLimit},
      {"ParticleWeapon", TextFromGame(b.ParticleWeapon)},
      {"BeamWeapon", TextFromGame(b.BeamWeapon)},
      {"SecWep", secWep},
      {"Equip", equip},
      {"EngineClassName", EngineClassName(b.EngineClass)},
      {"ShieldClassName", ShieldClassName(b.ShieldClass)},
      {"WingThrustClassName", WingThrustClassName(b.WingThrustClass)},
      {"HullImageIndex", hullPicture},
      {"HullIsMilitary", IsMilitaryHull(b.Hull)},
      {"HullType", hullPicture < 0          ? "unknown"
                   : IsMilitaryHull(b.Hull) ? "military"
                                            : "civilian"},
      {"HullDescription", HullDescription(b.Hull)},
  };

  Json flagGroups = Json::array();
  for (const rFlagGroup& g : data.FlagGroups)
    flagGroups.push_back({{"Flag", g.Flag}, {"Value1", g.Value1}, {"Value2", g.Value2}, {"Value3", g.Value3}});

  Json items = Json::array();
  for (size_t slot = 0; slot < data.Economy.Prices.Items.size(); ++slot) {
    const rCommodity& c = data.Economy.Prices.Items[slot];
    items.push_back(commodityExtras(
        Json{{"Slot", slot}, {"Code", TextFromGame(c.Code)}, {"Price", c.Price}, {"Offset", c.Offset}}, c.Code));
  }

  return Json{
      {"Path", TextFromGame(path)},
      {"Player", player},
      {"PlayerShip", Json::object()},
      {"Cargo", {{"SlotCount", data.Cargo.SlotCount}, {"Bays", bays}}},
      {"ShipBuild", build},
      {"FlagGroups", flagGroups},
      {"Line102", data.Line102},
      {"Line103", data.Line103},
      {"Line104", data.Line104},
      {"Line99", data.Line99},
      {"Line100", data.Line100},
      {"Line101", data.Line101},
      {"Line167Value", data.Line167Value},
      {"Economy", {{"Line168", data.Economy.Line168}, {"Prices", {{"Items", items}}}}},
  };
}

}  // namespace orbitra::cli
