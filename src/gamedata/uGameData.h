#pragma once
// The game's export file (savedata.txt): the raw record with one field per line, the processed
// game state the rest of the program reads, and the game's fixed reference tables.

#include "files/uStringUtils.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbitra {

// Number of leading lines of savedata.txt that carry values; later lines are ignored.
inline constexpr int GameDataLineCount = 192;

// A text from the game that is not the number its line must hold. line() is the 0-based line of
// savedata.txt; text() is that line as the file has it or, for a line of several items (a bay,
// flag group or price line), the item that failed to convert.
class ConversionError : public std::runtime_error {
 public:
  ConversionError(int line, std::string text, std::string_view expected = "integer");
  int line() const noexcept { return fLine; }
  const std::string& text() const noexcept { return fText; }

 private:
  int fLine;
  std::string fText;
};

// Strict conversions: the whole text must be the number. Leading blanks (space, tab) and one sign
// are allowed; anything else (trailing blanks, empty text, hex, out of range) gives false.
bool TryStrToInt(std::string_view text, int32_t& value) noexcept;
// A decimal fraction with "." or "," as its decimal separator (the game writes its user's locale
// separator, and under Wine/Proton that may be either), optional exponent; finite floats only.
bool TryStrToFloat(std::string_view text, float& value) noexcept;

// One field per line 0..191 of savedata.txt, in line order. Line 105 is neither stored nor checked.
struct rGameDataRaw {
  std::string PilotName;  // 0
  std::string FuelPair;   // 1  "first/second"
  std::string CashText;   // 2  may hold "," thousands separators
  std::string Bay01;      // 3  "CODE - count"
  std::string Bay02;      // 4
  std::string Bay03;      // 5
  std::string Bay04;      // 6
  std::string Bay05;      // 7
  std::string Bay06;      // 8
  std::string Bay07;      // 9
  std::string Bay08;      // 10
  std::string Bay09;      // 11
  std::string Bay10;      // 12
  int32_t Line13 = 0;
  int32_t Line14 = 0;
  int32_t Line15 = 0;
  int32_t Line16 = 0;
  int32_t Line17 = 0;
  int32_t Line18 = 0;
  std::string Line19;
  int32_t Line20 = 0;
  int32_t Line21 = 0;
  int32_t Line22 = 0;
  int32_t Line23 = 0;
  int32_t Line24 = 0;
  int32_t Line25 = 0;
  int32_t Line26 = 0;
  int32_t Line27 = 0;
  int32_t Line28 = 0;
  std::string Line29;
  std::string Line30;
  std::string Line31;
  std::string Line32;
  std::string Line33;
  std::string Line34;
  std::string Line35;
  std::string Line36;
  std::string Line37;
  std::string Line38;
  float Line39 = 0;  // 39..42 optional numbers
  float Line40 = 0;
  float Line41 = 0;
  float Line42 = 0;
  std::string Line43;
  std::string Line44;
  std::string Line45;
  std::string Line46;
  std::string Line47;
  std::string Line48;
  std::string Line49;
  std::string Line50;
  std::string Line51;
  std::string Line52;
  int32_t Line53 = 0;
  std::string ParticleWeapon;  // 54
  std::string BeamWeapon;      // 55
  std::string SecWep01;        // 56
  std::string SecWep02;
  std::string SecWep03;
  std::string SecWep04;
  std::string SecWep05;
  std::string SecWep06;
  std::string SecWep07;
  std::string SecWep08;  // 63
  std::string Equip01;   // 64
  std::string Equip02;
  std::string Equip03;
  std::string Equip04;
  std::string Equip05;
  std::string Equip06;
  std::string Equip07;
  std::string Equip08;
  std::string Equip09;
  std::string Equip10;          // 73
  std::string Hull;             // 74
  int32_t EngineClass = 0;      // 75
  int32_t ShieldClass = 0;      // 76
  int32_t CargoBayLimit = 0;    // 77
  int32_t WingThrustClass = 0;  // 78
  int32_t CrewLimit = 0;        // 79
  int32_t EquipmentLimit = 0;   // 80
  int32_t CMLimit = 0;          // 81 in units of 25 countermeasures
  int32_t HardpointLimit = 0;   // 82
  int32_t ArmorLimit = 0;       // 83 in units of 150
  int32_t Kills = 0;            // 84
  int32_t Contracts = 0;        // 85
  int32_t CivilianRating = 0;   // 86
  int32_t MilitaryRating = 0;   // 87
  int32_t Line88 = 0;
  int32_t Line89 = 0;
  std::string Line90;  // 90..91 optional texts
  std::string Line91;
  int32_t Line92 = 0;  // 92..93 optional integers
  int32_t Line93 = 0;
  int32_t Line94 = 0;
  int32_t Line95 = 0;
  int32_t Line96 = 0;
  int32_t Line97 = 0;
  std::string Line98;
  int32_t Line99 = 0;
  int32_t Line100 = 0;
  int32_t Line101 = 0;
  int32_t Line102 = 0;
  int32_t Line103 = 0;
  int32_t Line104 = 0;
  int32_t Line106 = 0;
  int32_t Line107 = 0;
  int32_t Line108 = 0;
  int32_t Line109 = 0;
  int32_t Line110 = 0;
  int32_t Line111 = 0;
  int32_t Line112 = 0;
  int32_t Line113 = 0;
  int32_t Line114 = 0;
  int32_t Line115 = 0;
  int32_t Line116 = 0;
  int32_t Line117 = 0;
  int32_t Line118 = 0;
  std::string Line119;
  int32_t Line120 = 0;
  int32_t Line121 = 0;
  int32_t Line122 = 0;
  int32_t Line123 = 0;
  int32_t Line124 = 0;
  std::string Line125;
  std::string Line126;
  std::string Line127;
  std::string Line128;
  std::string Line129;
  int32_t Line130 = 0;
  std::string Line131;
  std::string Line132;
  int32_t Line133 = 0;
  int32_t Line134 = 0;
  int32_t Line135 = 0;
  int32_t Line136 = 0;
  int32_t Line137 = 0;
  int32_t Line138 = 0;
  int32_t Line139 = 0;
  int32_t Line140 = 0;
  int32_t Line141 = 0;
  int32_t Line142 = 0;
  int32_t Line143 = 0;
  int32_t Line144 = 0;
  int32_t Line145 = 0;
  int32_t Line146 = 0;
  int32_t Line147 = 0;
  int32_t Line148 = 0;
  int32_t Line149 = 0;
  int32_t Line150 = 0;
  int32_t FactionIndex = 0;  // 151
  int32_t Line152 = 0;
  int32_t Line153 = 0;
  std::string FlagGroup01;  // 154 "flag/value/value/value"
  std::string FlagGroup02;
  std::string FlagGroup03;
  std::string FlagGroup04;
  std::string FlagGroup05;
  std::string FlagGroup06;
  std::string FlagGroup07;
  std::string FlagGroup08;
  std::string FlagGroup09;
  std::string FlagGroup10;
  std::string FlagGroup11;
  std::string FlagGroup12;
  std::string FlagGroup13;  // 166
  std::string Line167;      // an integer with letters K in it
  int32_t Line168 = 0;
  std::string Line169;
  std::string Line170;
  std::string Line171;
  std::string Price01;  // 172 "CODE/price/offset"
  std::string Price02;
  std::string Price03;
  std::string Price04;
  std::string Price05;
  std::string Price06;
  std::string Price07;
  std::string Price08;
  std::string Price09;
  std::string Price10;
  std::string Price11;
  std::string Price12;
  std::string Price13;
  std::string Price14;
  std::string Price15;
  std::string Price16;
  std::string Price17;
  std::string Price18;  // 189
  int32_t Line190 = 0;
  int32_t Line191 = 0;
};

// ---- processed game state -------------------------------------------------------------------

struct rPos {
  int32_t Line16 = 0;
  int32_t Line17 = 0;
  int32_t Line18 = 0;
  int32_t Line13 = 0;
  int32_t Line14 = 0;
  int32_t Line15 = 0;
  std::string Line19;
};

struct rPlayer {
  std::string PilotName;
  int64_t Cash = 0;
  std::string Faction;  // "Indepedant", "Alliance", "Federation" or "Unknown"
  int32_t MilitaryRating = 0;
  int32_t CivilianRating = 0;
  int32_t Kills = 0;
  int32_t Contracts = 0;
  rPos Pos;
};

// Reserved for the ship itself; the export file gives nothing to put here yet.
struct rPlayerShip {};

struct rBay {
  std::string Code;  // "" for an empty bay
  int32_t Count = 0;
};

struct rCargo {
  int32_t SlotCount = 0;  // bays the ship has; capacity in units is SlotCount * 25
  std::array<rBay, 10> Bays;
};

struct rShipBuild {
  std::string Hull;
  int32_t EngineClass = 0;
  int32_t ShieldClass = 0;
  int32_t CargoBayLimit = 0;
  int32_t FuelPairFirst = 0;
  int32_t FuelLimit = 0;  // in units of 250
  int32_t WingThrustClass = 0;
  int32_t CrewLimit = 0;
  int32_t EquipmentLimit = 0;
  int32_t CMLimit = 0;  // in units of 25
  int32_t HardpointLimit = 0;
  int32_t ArmorLimit = 0;  // in units of 150
  std::string ParticleWeapon;
  std::string BeamWeapon;
  std::array<std::string, 8> SecWep;
  std::array<std::string, 10> Equip;
};

struct rFlagGroup {
  bool Flag = false;
  int32_t Value1 = 0;
  int32_t Value2 = 0;
  int32_t Value3 = 0;
};

struct rCommodity {
  std::string Code;
  int32_t Price = 0;
  int32_t Offset = 0;  // percent
};

// Slots 0..17: the file's price lines in file order; 18..26: the manufactured goods derived from
// them (see ManufacturedGoods).
struct rPrices {
  std::array<rCommodity, 27> Items;
};

struct rEconomy {
  int32_t Line168 = 0;
  rPrices Prices;
};

struct rData {
  rPlayer Player;
  rPlayerShip PlayerShip;
  rCargo Cargo;
  rShipBuild ShipBuild;
  std::array<rFlagGroup, 13> FlagGroups;
  int32_t Line102 = 0;
  int32_t Line103 = 0;
  int32_t Line104 = 0;
  int32_t Line99 = 0;
  int32_t Line100 = 0;
  int32_t Line101 = 0;
  int32_t Line167Value = 0;
  rEconomy Economy;
};

// ---- reading ----------------------------------------------------------------------------------

// Replaces list's contents with the file's lines (ends: CR, LF or CR LF; a final line break adds
// no empty line), creating the list when absent. A path that does not exist leaves list as it was.
// Anything else that cannot be read (a folder, a device, an I/O error) throws std::system_error.
void LoadTextFile(const std::string& path, std::optional<StringList>& list);

enum class GameDataReadResult { Ok, Missing, Unreadable, TooShort };

// Fills raw from lines 0..191. Missing, unreadable (locked, a folder, lines 0..191 taking more than
// 1 MiB, ...) or shorter than 192 lines: a result other than Ok and raw untouched. A bad number throws ConversionError with the
// fields of the earlier lines filled. A UTF-8 byte-order mark before line 0 is dropped.
GameDataReadResult TryReadGameDataRaw(const std::string& path, rGameDataRaw& raw);
// The same as a Boolean: true only when every line 0..191 was read and converted.
bool ReadGameDataRaw(const std::string& path, rGameDataRaw& raw);

// Derives data from raw in place (every step after the read). Throws ConversionError for a bad
// cash text, K value, bay count, flag-group value, price or offset, with the earlier steps done.
void DeriveGameData(const rGameDataRaw& raw, rData& data);

// One polling cycle's read: a file that is missing, unreadable, short or has a bad number on a
// line leaves data and rawOut untouched and returns normally; a failed derivation throws
// ConversionError with the earlier steps applied and rawOut untouched; otherwise data is updated
// and rawOut receives the raw record. True when the file was read and derived.
bool ProcessGameData(rGameDataRaw& rawOut, const std::string& path, rData& data);

// ---- reference tables -------------------------------------------------------------------------

struct CommodityInfo {
  std::string_view Code;
  std::string_view Name;
};
// Index = icon index in the commodity image list.
extern const std::array<CommodityInfo, 27> CommodityTable;

struct HullInfo {
  std::string_view Name;  // upper case
  int Picture;            // index in the hull picture list
  bool Military;
  std::string_view Description;
};
// Civilian frames first, then military: the order lookups compare in and the configurator lists.
extern const std::array<HullInfo, 32> HullTable;

// Class 1 is index 0.
extern const std::array<std::string_view, 10> ShieldClassNames;
extern const std::array<std::string_view, 10> EngineClassNames;
extern const std::array<std::string_view, 12> WingThrustClassNames;

struct ManufacturedGood {
  int Slot;  // slot of rPrices::Items
  std::string_view Code;
  int BaseSlot;  // price slot (from the file's price lines) the price is derived from
  int Factor;    // percent of the base price
};
extern const std::array<ManufacturedGood, 9> ManufacturedGoods;

// Slot order CommodityPrice searches in; the first matching slot wins.
extern const std::array<int, 27> CommodityPriceSlotOrder;

struct RankRange {
  std::string_view Name;
  int32_t Min;
  int32_t Max;  // inclusive
};
extern const std::array<RankRange, 10> CivilianRanks;
extern const std::array<RankRange, 10> MilitaryRanks;

// Faction name for line 151.
std::string FactionName(int32_t factionIndex);

// Codes and hull names match ignoring ASCII case, untrimmed.
std::string CommodityName(std::string_view code);                      // unknown code: the code itself
int CommodityImageIndex(std::string_view code);                        // unknown: -1
int32_t CommodityPrice(std::string_view code, const rPrices& prices);  // no slot: -1
int HullImageIndex(std::string_view hull);                             // unknown: -1
std::string HullDescription(std::string_view hull);                    // unknown: ""
bool IsMilitaryHull(std::string_view hull);                            // unknown: false
// Number of the class in decimal when it has no name.
std::string ShieldClassName(int32_t shieldClass);
std::string EngineClassName(int32_t engineClass);
std::string WingThrustClassName(int32_t wingThrustClass);
int32_t EngineClassCost(int32_t engineClass);
int32_t ShieldClassCost(int32_t shieldClass);
int32_t WingThrustClassCost(int32_t wingThrustClass);

struct RankInfo {
  std::string name;
  int index;
  bool operator==(const RankInfo&) const = default;
};
RankInfo CivilianRankName(int32_t rating);
// A rating in no range keeps start.
RankInfo MilitaryRankName(int32_t rating, RankInfo start = {"Trainee", 0});

}  // namespace orbitra
