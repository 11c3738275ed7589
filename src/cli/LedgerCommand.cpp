#include "cli/LedgerCommand.h"

#include "files/NativeFile.h"
#include "gamedata/uGameData.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerDb.h"
#include "ledger/LedgerSummary.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace orbitra::cli {

namespace {

using Json = nlohmann::ordered_json;

const char* const LedgerUsage =
    "Usage: orbitra-cli ledger sessions|trades|runs [--data-dir DIR] [--pilot NAME] [--since WHEN] [--csv|--json]\n"
    "       orbitra-cli ledger summary [--data-dir DIR] [--pilot NAME] [--csv|--json]\n";

int usageError(const std::string& message) {
  std::cerr << "orbitra-cli: ledger: " << message << "\n" << LedgerUsage;
  return ExitUsage;
}

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}


Json sessionJson(const ledger::SessionRow& s) {
  const auto perHour = s.netPerHour();
  return Json{{"start", ledger::IsoTime(s.startMs)},
              {"end", ledger::IsoTime(s.endMs)},
              {"pilot", s.pilot},
              {"duration_s", s.durationMs() / 1000},
              {"cash_start", s.cashStart},
              {"cash_end", s.cashEnd},
              {"net", s.net()},
              {"net_per_hour", perHour ? Json(std::llround(*perHour)) : Json(nullptr)},
              {"trades", s.trades},
              {"income", s.income},
              {"expenses", s.expenses},
              {"trade_profit", s.tradeProfit},
              {"cargo_lost", s.cargoLost},
              {"profit", s.profit()},
              {"profit_per_hour", s.profitPerHour() ? Json(std::llround(*s.profitPerHour())) : Json(nullptr)},
              {"unknown_sales", s.unknownSales}};
}

Json tradeJson(const ledger::TradeRow& t) {
  return Json{{"time", ledger::IsoTime(t.atMs)},
              {"pilot", t.pilot},
              {"kind", t.kind},
              {"commodity", t.commodity},
              {"commodity_name", CommodityName(t.commodity)},
              {"units", t.units},
              {"unit_price", t.valueKnown ? Json(std::round(t.unitPrice * 100) / 100) : Json(nullptr)},
              {"local_price", t.localPrice >= 0 ? Json(t.localPrice) : Json(nullptr)},
              {"value", t.valueKnown ? Json(t.value) : Json(nullptr)},
              {"profit", t.profit ? Json(*t.profit) : Json(nullptr)},
              {"place", t.place}};
}

Json runJson(const ledger::SessionRow& s, const ledger::TradeRun& r) {
  const auto perHour = r.profitPerHour();
  return Json{{"session_start", ledger::IsoTime(s.startMs)},
              {"pilot", s.pilot},
              {"commodity", r.commodity},
              {"commodity_name", CommodityName(r.commodity)},
              {"start", ledger::IsoTime(r.startMs)},
              {"end", ledger::IsoTime(r.endMs)},
              {"duration_s", r.durationMs() / 1000},
              {"units", r.units},
              {"cost", r.cost},
              {"proceeds", r.proceeds},
              {"profit", r.profit ? Json(*r.profit) : Json(nullptr)},
              {"profit_per_hour", perHour ? Json(std::llround(*perHour)) : Json(nullptr)},
              {"open", r.open}};
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  if (const std::string d = environment("ORBITRA_DATA_DIR"); !d.empty()) return PathFromUtf8(d);
#ifdef _WIN32
  return PathFromUtf8(environment("APPDATA")) / "Orbitra";
#else
  if (const std::string d = environment("XDG_DATA_HOME"); !d.empty()) return PathFromUtf8(d) / "Orbitra";
  return PathFromUtf8(environment("HOME")) / ".local" / "share" / "Orbitra";
#endif
}

bool OpenLedgerReadOnly(const std::filesystem::path& dataDir, ledger::LedgerDb& db, std::string& path) {
  path = Utf8FromPath(dataDir / "Database" / ledger::kLedgerFileName);
  std::string error;
  if (db.openReadOnly(path, error)) return true;
  std::cerr << "orbitra-cli: " << path << ": " << error << "\n";
  return false;
}

int RunLedger(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << LedgerUsage
              << "\nPrints the trading ledger's sessions, trades or trade runs (from the purchase of a cargo to\n"
                 "the sale of its last unit, by the session it began in), oldest first; or its summary: today,\n"
                 "this week and the latest session, as the ledger window's strip and the second screen's\n"
                 "/api/ledger/summary show them (--json prints what that address answers). CSV unless --json.\n"
#ifdef _WIN32
                 "  --data-dir DIR  Orbitra's data folder (default: %ORBITRA_DATA_DIR% or %APPDATA%\\Orbitra)\n"
#else
                 "  --data-dir DIR  Orbitra's data folder (default: $ORBITRA_DATA_DIR or the per-user one)\n"
#endif
                 "  --pilot NAME    one pilot's rows only\n"
                 "  --since WHEN    rows from WHEN on: a local date (YYYY-MM-DD, from its local midnight)\n"
                 "                  or a date-time with its offset (2026-12-01T18:30+01:00, ...Z)\n";
    return ExitOk;
  }
  if (args.empty()) return usageError("missing sessions, trades, runs or summary");
  const std::string& what = args[0];
  if (what != "sessions" && what != "trades" && what != "runs" && what != "summary")
    return usageError("unknown list " + what);
  std::filesystem::path dataDir = DefaultDataDir();
  ledger::Filter filter;
  bool json = false, csv = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--csv") {
      csv = true;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--data-dir" || a == "--pilot" || a == "--since") {
      if (!hasValue) return usageError(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--data-dir") {
        dataDir = PathFromUtf8(v);
      } else if (a == "--pilot") {
        filter.pilot = v;
      } else {
        // The summary's periods are today, this week and the latest session: a start of its own
        // would change what they mean.
        if (what == "summary") return usageError("summary takes no --since");
        if (!ledger::ParseSince(v, filter.sinceMs))
          return usageError("--since wants a date YYYY-MM-DD or a date-time with its offset, not " + v);
      }
    } else {
      return usageError("unknown option " + a);
    }
  }
  if (json && csv) return usageError("--csv and --json exclude each other");

  ledger::LedgerDb db;
  std::string path;
  if (!OpenLedgerReadOnly(dataDir, db, path)) return ExitNotRead;
  bool read = true;
  if (what == "summary") {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const ledger::Summary summary = ledger::Summarize(db, filter, now);
    std::cout << (json ? ledger::SummaryJson(summary) : ledger::SummaryCsv(summary));
  } else if (json) {
    Json rows = Json::array();
    if (what == "sessions") {
      read = db.forEachSession(filter, [&rows](const ledger::SessionRow& s) {
        rows.push_back(sessionJson(s));
        return true;
      });
    } else if (what == "trades") {
      read = db.forEachTrade(filter, [&rows](const ledger::TradeRow& t) {
        rows.push_back(tradeJson(t));
        return true;
      });
    } else {
      read = ledger::ForEachRun(db, filter, [&rows](const ledger::SessionRow& s, const ledger::TradeRun& r) {
        rows.push_back(runJson(s, r));
        return true;
      });
    }
    if (read) std::cout << rows.dump(2) << "\n";
  } else {
    const bool written = what == "sessions" ? ledger::WriteSessionsCsv(std::cout, db, filter)
                         : what == "trades" ? ledger::WriteTradesCsv(std::cout, db, filter)
                                            : ledger::WriteRunsCsv(std::cout, db, filter);
    // A failed output is told below; a failure with the output still good was the ledger's.
    read = written || !std::cout;
  }
  if (!read) {
    std::cerr << "orbitra-cli: " << path << ": cannot be read: " << db.lastError() << "\n";
    return ExitNotRead;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "orbitra-cli: cannot write the output\n";
    return ExitUsage;
  }
  return ExitOk;
}

}  // namespace orbitra::cli
