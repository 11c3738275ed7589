#include "cli/PricesCommand.h"

#include "cli/LedgerCommand.h"
#include "config/uBigIni.h"
#include "files/NativeFile.h"
#include "files/uStringUtils.h"
#include "gamedata/uGameData.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerDb.h"
#include "prices/PriceAdvice.h"
#include "prices/PriceStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace orbitra::cli {

namespace {

using Json = nlohmann::ordered_json;

const char* const PricesUsage =
    "Usage: orbitra-cli prices places|hold|here [--data-dir DIR] [--pilot NAME] [--days N] [--csv|--json]\n"
    "       orbitra-cli prices commodity CODE [--data-dir DIR] [--days N] [--csv|--json]\n";

int usageError(const std::string& message) {
  std::cerr << "orbitra-cli: prices: " << message << "\n" << PricesUsage;
  return ExitUsage;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    ledger::AppendCsvField(out, fields[i]);
  }
  return out + "\r\n";
}

template <typename T>
std::string str(const std::optional<T>& v) {
  if (!v) return {};
  if constexpr (std::is_floating_point_v<T>) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", *v);
    return buf;
  } else {
    return std::to_string(*v);
  }
}

Json money(const std::optional<double>& v) { return v ? Json(std::round(*v * 100) / 100) : Json(nullptr); }
Json money(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

// The days of the cut-off the tray program uses: its setting in Orbitra.cfg, else the default.
int cutoffFromConfig(const std::filesystem::path& dataDir) {
  std::error_code ec;
  const std::filesystem::path cfg = dataDir / "Orbitra.cfg";
  if (!std::filesystem::is_regular_file(cfg, ec)) return prices::kDefaultCutoffDays;
  try {
    TBigIniFile ini(Utf8FromPath(cfg));
    return ini.ReadInteger(prices::kSettingsSection, prices::kCutoffDaysKey, prices::kDefaultCutoffDays);
  } catch (...) {
    return prices::kDefaultCutoffDays;
  }
}

std::string placeName(const std::string& name, int64_t id, const std::vector<prices::Place>& places) {
  // Two places of one name are told apart by their number.
  int same = 0;
  for (const prices::Place& p : places) same += p.name == name;
  return same > 1 ? name + " #" + std::to_string(id) : name;
}

}  // namespace

int RunPrices(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << PricesUsage
              << "\nPrints the price book: the markets Orbitra saw while the game ran, and the advice read from\n"
                 "them, as the Markets window shows it. Every figure carries its age: prices seen are not\n"
                 "prices now.\n"
                 "  places          every place seen, newest first, with its latest prices\n"
                 "  hold            for each commodity aboard, the places that pay most and the profit\n"
                 "                  against what the units cost (? when the ledger did not see them bought)\n"
                 "  here            the best buys from the place the pilot was last at: buy here, sell\n"
                 "                  there, per unit and per full hold (bays x 25 units, limited by the cash)\n"
                 "  commodity CODE  one commodity's latest price at each place, its lowest and highest\n"
#ifdef _WIN32
                 "  --data-dir DIR  Orbitra's data folder (default: %ORBITRA_DATA_DIR% or %APPDATA%\\Orbitra)\n"
#else
                 "  --data-dir DIR  Orbitra's data folder (default: $ORBITRA_DATA_DIR or the per-user one)\n"
#endif
                 "  --pilot NAME    the pilot (default: the one seen last)\n"
                 "  --days N        places not seen for N days are left out of the advice (default: the\n"
                 "                  Price Book setting, 30 days; 0: none is left out)\n"
                 "  --csv, --json   CSV or JSON instead of text\n";
    return ExitOk;
  }
  if (args.empty()) return usageError("missing places, hold, here or commodity");
  const std::string& what = args[0];
  if (what != "places" && what != "hold" && what != "here" && what != "commodity")
    return usageError("unknown list " + what);
  size_t first = 1;
  std::string code;
  if (what == "commodity") {
    if (args.size() < 2 || args[1].starts_with("-")) return usageError("commodity needs a CODE");
    code = UpperCase(args[1]);
    first = 2;
  }
  std::filesystem::path dataDir = DefaultDataDir();
  std::string pilot;
  std::optional<int> days;
  bool json = false, csv = false;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--csv") {
      csv = true;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--data-dir" || a == "--pilot" || a == "--days") {
      if (i + 1 >= args.size()) return usageError(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--data-dir") {
        dataDir = PathFromUtf8(v);
      } else if (a == "--pilot") {
        pilot = v;
      } else {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < 0 || n > 100000) return usageError("--days wants a number of days, not " + v);
        days = static_cast<int>(n);
      }
    } else {
      return usageError("unknown option " + a);
    }
  }
  if (json && csv) return usageError("--csv and --json exclude each other");

  ledger::LedgerDb db;
  std::string path;
  if (!OpenLedgerReadOnly(dataDir, db, path)) return ExitNotRead;
  std::vector<prices::Place> places;
  if (!prices::ReadPlaces(db, places)) {
    std::cerr << "orbitra-cli: " << path << ": cannot be read: " << db.lastError() << "\n";
    return ExitNotRead;
  }
  prices::Options o;
  o.nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  o.cutoffDays = days ? *days : cutoffFromConfig(dataDir);
  prices::Situation s;
  const bool known = prices::LatestSituation(db, pilot, s);
  if (!known && (what == "hold" || what == "here") && !pilot.empty()) {
    std::cerr << "orbitra-cli: prices: no market seen by " << pilot << "\n";
    return ExitNotRead;
  }
  const auto name = [&places](const std::string& n, int64_t id) { return placeName(n, id, places); };
  const auto ageS = [](int64_t ms) { return ms / 1000; };

  std::string out;
  if (what == "places") {
    const std::vector<prices::PlaceRow> rows = prices::PlaceRows(places, o);
    if (json) {
      Json a = Json::array();
      for (const prices::PlaceRow& r : rows) {
        Json lines = Json::array();
        for (const prices::Price& p : r.place->prices)
          lines.push_back(Json{{"commodity", p.code}, {"price", p.price}, {"offset", p.offset}});
        a.push_back(Json{{"id", r.place->id},
                         {"place", r.place->name},
                         {"position", r.place->position},
                         {"first_seen", ledger::IsoTime(r.place->firstSeenMs)},
                         {"last_seen", ledger::IsoTime(r.place->lastSeenMs)},
                         {"prices_seen", ledger::IsoTime(r.place->pricesSeenMs)},
                         {"age_s", ageS(r.ageMs)},
                         {"age", prices::AgeText(r.ageMs)},
                         {"left_out", r.leftOut},
                         {"prices", lines}});
      }
      out = a.dump(2) + "\n";
    } else if (csv) {
      out = "place_id,place,position,last_seen,age_s,left_out,commodity,price,offset\r\n";
      for (const prices::PlaceRow& r : rows) {
        std::string pos;
        for (const int32_t v : r.place->position) pos += (pos.empty() ? "" : " ") + std::to_string(v);
        for (const prices::Price& p : r.place->prices)
          out += csvLine({std::to_string(r.place->id), r.place->name, pos, ledger::IsoTime(r.place->lastSeenMs),
                          std::to_string(ageS(r.ageMs)), r.leftOut ? "1" : "0", p.code, std::to_string(p.price),
                          std::to_string(p.offset)});
      }
    } else {
      for (const prices::PlaceRow& r : rows) {
        out += name(r.place->name, r.place->id) + " (" + prices::AgeText(r.ageMs) +
               (r.leftOut ? ", left out of the advice" : "") + "):";
        for (const prices::Price& p : r.place->prices)
          out += " " + p.code + " " + (p.price > 0 ? FormatThousands(int64_t{p.price}) : std::string("-"));
        out += "\n";
      }
      if (rows.empty()) out = "No market seen yet.\n";
    }
  } else if (what == "hold") {
    const std::vector<prices::HoldAdvice> advice = known ? prices::SellMyHold(places, s, o) : std::vector<prices::HoldAdvice>{};
    if (json) {
      Json a = Json::array();
      for (const prices::HoldAdvice& h : advice) {
        Json sales = Json::array();
        for (const prices::Sale& b : h.best)
          sales.push_back(Json{{"place_id", b.placeId},
                               {"place", b.place},
                               {"price", b.price},
                               {"seen", ledger::IsoTime(b.seenMs)},
                               {"age_s", ageS(b.ageMs)},
                               {"age", prices::AgeText(b.ageMs)},
                               {"profit_per_unit", money(b.profitPerUnit)},
                               {"profit", money(b.profit)}});
        a.push_back(Json{{"commodity", h.code},
                         {"commodity_name", CommodityName(h.code)},
                         {"units", h.units},
                         {"average_cost", money(h.averageCost)},
                         {"sales", sales}});
      }
      out = Json{{"pilot", s.pilot}, {"hold", a}}.dump(2) + "\n";
    } else if (csv) {
      out = "commodity,units,average_cost,place_id,place,price,seen,age_s,profit_per_unit,profit\r\n";
      for (const prices::HoldAdvice& h : advice)
        for (const prices::Sale& b : h.best)
          out += csvLine({h.code, std::to_string(h.units), str(h.averageCost), std::to_string(b.placeId), b.place,
                          std::to_string(b.price), ledger::IsoTime(b.seenMs), std::to_string(ageS(b.ageMs)),
                          str(b.profitPerUnit), str(b.profit)});
    } else {
      if (const auto best = prices::BestSale(advice)) out += "Best sale for your hold: " + prices::SaleText(*best) + "\n";
      for (const prices::HoldAdvice& h : advice) {
        out += h.code + " (" + CommodityName(h.code) + "), " + std::to_string(h.units) + " u, cost " +
               (h.averageCost ? FormatThousands(static_cast<int64_t>(std::llround(*h.averageCost))) + " cr/u" : std::string("?")) + ":";
        if (h.best.empty()) out += " no place seen buys it";
        for (const prices::Sale& b : h.best)
          out += "\n  " + name(b.place, b.placeId) + " " + FormatThousands(int64_t{b.price}) + " cr, profit " +
                 (b.profit ? FormatThousands(*b.profit) + " cr" : std::string("?")) + " (" + prices::AgeText(b.ageMs) +
                 ")";
        out += "\n";
      }
      if (advice.empty()) out = "Nothing aboard.\n";
    }
  } else if (what == "here") {
    const std::vector<prices::Buy> buys = known ? prices::BestBuys(places, s, o) : std::vector<prices::Buy>{};
    std::string here;
    for (const prices::Place& p : places)
      if (p.id == s.placeId) here = p.name;
    if (json) {
      Json a = Json::array();
      for (const prices::Buy& b : buys)
        a.push_back(Json{{"commodity", b.code},
                         {"commodity_name", CommodityName(b.code)},
                         {"buy_price", b.buyPrice},
                         {"to_place_id", b.toPlaceId},
                         {"to", b.to},
                         {"sell_price", b.sellPrice},
                         {"profit_per_unit", b.profitPerUnit},
                         {"units", b.units},
                         {"profit_full_hold", b.profitFullHold},
                         {"here_age_s", ageS(b.hereAgeMs)},
                         {"there_seen", ledger::IsoTime(b.thereSeenMs)},
                         {"age_s", ageS(b.thereAgeMs)},
                         {"age", prices::AgeText(b.thereAgeMs)}});
      out = Json{{"pilot", s.pilot},
                 {"place_id", s.placeId},
                 {"place", here},
                 {"cash", s.cash},
                 {"cargo_bays", s.cargoBays},
                 {"buys", a}}
                .dump(2) +
            "\n";
    } else if (csv) {
      out = "commodity,buy_price,to_place_id,to,sell_price,profit_per_unit,units,profit_full_hold,there_seen,age_s\r\n";
      for (const prices::Buy& b : buys)
        out += csvLine({b.code, std::to_string(b.buyPrice), std::to_string(b.toPlaceId), b.to,
                        std::to_string(b.sellPrice), std::to_string(b.profitPerUnit), std::to_string(b.units),
                        std::to_string(b.profitFullHold), ledger::IsoTime(b.thereSeenMs),
                        std::to_string(ageS(b.thereAgeMs))});
    } else {
      out = here.empty() ? std::string("Not at a place seen.\n")
                         : "Best buys from " + name(here, s.placeId) + " (" + FormatThousands(s.cash) + " cr, " +
                               std::to_string(s.cargoBays) + " bays):\n";
      for (const prices::Buy& b : buys) out += "  " + prices::BuyText(b) + "\n";
      if (!here.empty() && buys.empty()) out += "  nothing sells dearer at another place seen\n";
    }
  } else {
    const prices::CommodityView v = prices::ByCommodity(places, code, o);
    const auto point = [&](const std::optional<prices::Point>& p) {
      return p ? Json{{"place_id", p->placeId}, {"place", p->place}, {"price", p->price}, {"age_s", ageS(p->ageMs)},
                      {"age", prices::AgeText(p->ageMs)}}
               : Json(nullptr);
    };
    if (json) {
      Json a = Json::array();
      for (const prices::Point& p : v.places) a.push_back(point(p));
      out = Json{{"commodity", v.code},
                 {"commodity_name", CommodityName(v.code)},
                 {"lowest", point(v.lowest)},
                 {"highest", point(v.highest)},
                 {"places", a}}
                .dump(2) +
            "\n";
    } else if (csv) {
      out = "commodity,place_id,place,price,age_s,lowest,highest\r\n";
      for (const prices::Point& p : v.places)
        out += csvLine({v.code, std::to_string(p.placeId), p.place, std::to_string(p.price), std::to_string(ageS(p.ageMs)),
                        v.lowest && v.lowest->placeId == p.placeId ? "1" : "0",
                        v.highest && v.highest->placeId == p.placeId ? "1" : "0"});
    } else if (v.places.empty()) {
      out = v.code + ": no place seen trades it\n";
    } else {
      out = v.code + " (" + CommodityName(v.code) + "): lowest " + FormatThousands(int64_t{v.lowest->price}) +
            " cr at " + name(v.lowest->place, v.lowest->placeId) + " (" + prices::AgeText(v.lowest->ageMs) +
            "), highest " + FormatThousands(int64_t{v.highest->price}) + " cr at " +
            name(v.highest->place, v.highest->placeId) + " (" + prices::AgeText(v.highest->ageMs) + ")\n";
      for (const prices::Point& p : v.places)
        out += "  " + name(p.place, p.placeId) + " " + FormatThousands(int64_t{p.price}) + " cr (" +
               prices::AgeText(p.ageMs) + ")\n";
    }
  }
  std::cout << out;
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "orbitra-cli: cannot write the output\n";
    return ExitUsage;
  }
  return ExitOk;
}

}  // namespace orbitra::cli
