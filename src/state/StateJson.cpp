/*
 * Turns the parsed game state into one JSON document: the player, the cargo bays, the ship build,
 * the flag groups and the price list. The game's strings go through Utf8FromGame on the way in,
 * and codes are enriched from the reference tables with names, image indexes, ranks and the hull's
 * type. The two helpers in the anonymous namespace build the pieces that repeat. ordered_json
 * keeps keys in insertion order, so the order written here is the order of the output.
 */
#include "state/StateJson.h"

namespace orbitra::state {

namespace {

using Json = nlohmann::ordered_json;

Json rankJson(const RankInfo& rank) { return Json{{"Name", rank.name}, {"Index", rank.index}}; }

// Takes the item by value, adds the converted name and the image index looked up from the raw
// code, and returns it, so a bay or price entry can be built and enriched in one expression.
Json commodityExtras(Json item, const std::string& code) {
  item["Name"] = Utf8FromGame(CommodityName(code));
  item["ImageIndex"] = CommodityImageIndex(code);
  return item;
}

}  // namespace

// The path is converted like the game's texts and comes first in the result, under "Path".
Json StateToJson(const rData& data, const std::string& path) {
  const rPlayer& p = data.Player;
  Json player{
      {"PilotName", Utf8FromGame(p.PilotName)},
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
        {"Line19", Utf8FromGame(p.Pos.Line19)}}},
      {"CivilianRank", rankJson(CivilianRankName(p.CivilianRating))},
      {"MilitaryRank", rankJson(MilitaryRankName(p.MilitaryRating))},
  };

  // Started as Json::array() so that no bays still serialise as [] and not as null, which a
  // default Json would give; one entry per bay, in the bays' order.
  Json bays = Json::array();
  for (const rBay& bay : data.Cargo.Bays)
    bays.push_back(commodityExtras(Json{{"Code", Utf8FromGame(bay.Code)}, {"Count", bay.Count}}, bay.Code));

  const rShipBuild& b = data.ShipBuild;
  Json secWep = Json::array();
  for (const std::string& s : b.SecWep) secWep.push_back(Utf8FromGame(s));
  Json equip = Json::array();
  for (const std::string& s : b.Equip) equip.push_back(Utf8FromGame(s));
  // Looked up once and used twice: a negative index makes HullType "unknown" before IsMilitaryHull
  // is asked, so an index of -1 gives "unknown" even for a military hull.
  const int hullPicture = HullImageIndex(b.Hull);
  Json build{
      {"Hull", Utf8FromGame(b.Hull)},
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
      {"ParticleWeapon", Utf8FromGame(b.ParticleWeapon)},
      {"BeamWeapon", Utf8FromGame(b.BeamWeapon)},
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
  // Slot is the entry's position in Items, counted from 0, so a consumer can map each price back
  // to its place in the list.
  for (size_t slot = 0; slot < data.Economy.Prices.Items.size(); ++slot) {
    const rCommodity& c = data.Economy.Prices.Items[slot];
    items.push_back(commodityExtras(
        Json{{"Slot", slot}, {"Code", Utf8FromGame(c.Code)}, {"Price", c.Price}, {"Offset", c.Offset}}, c.Code));
  }

  // Economy nests Line168 next to Prices, and Prices holds the list under "Items".
  return Json{
      {"Path", Utf8FromGame(path)},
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

}  // namespace orbitra::state
