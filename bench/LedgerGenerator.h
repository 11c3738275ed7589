#pragma once
// A year of play in a ledger, for the benchmarks: about 1,000,000 changes in sessions of 50
// (purchases and sales of a few commodities, with now and then a bounty), one pilot of three per
// session, the last session ending now. Written straight into the tables in one transaction.

#include "ledger/LedgerDb.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace orbitra::bench {

inline int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Fills an empty, open ledger with `events` changes; the trades are about 90 % of them.
inline bool GenerateLedger(ledger::LedgerDb& db, int64_t events) {
  sqlite3* h = db.handle();
  if (sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt *session = nullptr, *event = nullptr, *trade = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO sessions(id, pilot, start_ms, end_ms, cash_start, cash_end, trades, income, expenses,"
                     " closed, trade_profit, play_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, 1, ?9, ?4 - ?3)",
                     -1, &session, nullptr);
  sqlite3_prepare_v2(h,
                     "INSERT INTO events(at_ms, session_id, pilot, kind, cash_before, cash_after, bays_before,"
                     " bays_after, sector, position, prices) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'Sector Sol',"
                     " '1 2 3 4 5 6', ?9)",
                     -1, &event, nullptr);
  sqlite3_prepare_v2(h,
                     "INSERT INTO trades(event_id, at_ms, pilot, kind, commodity, units, unit_price, local_price,"
                     " value, profit, place) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8, ?9, 'Sector Sol')",
                     -1, &trade, nullptr);
  const char* const pilots[3] = {"Kestrel Vance", "Wren Calder", "Vance, \"Kes\""};
  const char* const codes[6] = {"FOOD", "DIAM", "GOLD", "MEDS", "ARMR", "PLAT"};
  const int prices[6] = {180, 2400, 1800, 420, 650, 980};
  std::mt19937 rng(7);
  constexpr int64_t kPerSession = 50;
  const int64_t sessions = (events + kPerSession - 1) / kPerSession;
  // Sessions spread evenly over the last 365 days, the last one ending a minute ago.
  const int64_t end = nowMs() - 60000;
  const int64_t spacing = 365LL * 86400000 / sessions;
  int64_t cash = 1000000, eventId = 0;
  bool ok = true;
  for (int64_t s = 0; s < sessions && ok; ++s) {
    const int64_t start = end - (sessions - 1 - s) * spacing - kPerSession * 20000;
    const char* pilot = pilots[s % 3];
    const int64_t cashStart = cash;
    int64_t tradesInSession = 0, income = 0, profit = 0;
    for (int64_t e = 0; e < kPerSession && s * kPerSession + e < events; ++e) {
      const int64_t at = start + e * 20000;
      const int c = static_cast<int>(rng() % 6);
      const int units = 5 + static_cast<int>(rng() % 20);
      const bool bounty = e % 10 == 9;
      const bool sell = e % 2 == 1;
      const int price = prices[c] * (90 + static_cast<int>(rng() % 20)) / 100;
      const int64_t change = bounty ? 3500 : (sell ? 1 : -1) * int64_t{units} * price;
      sqlite3_reset(event);
      sqlite3_bind_int64(event, 1, at);
      sqlite3_bind_int64(event, 2, s + 1);
      sqlite3_bind_text(event, 3, pilot, -1, SQLITE_STATIC);
      sqlite3_bind_text(event, 4, bounty ? "income" : (sell ? "sale" : "purchase"), -1, SQLITE_STATIC);
      sqlite3_bind_int64(event, 5, cash);
      sqlite3_bind_int64(event, 6, cash + change);
      sqlite3_bind_text(event, 7, "FOOD:10,,,,,,,,,", -1, SQLITE_STATIC);
      sqlite3_bind_text(event, 8, "FOOD:20,,,,,,,,,", -1, SQLITE_STATIC);
      const std::string priceText = std::string(codes[c]) + "=" + std::to_string(price);
      sqlite3_bind_text(event, 9, priceText.c_str(), -1, SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(event) == SQLITE_DONE;
      ++eventId;
      cash += change;
      if (bounty) {
        income += change;
        continue;
      }
      ++tradesInSession;
      const int64_t p = sell ? int64_t{units} * price / 10 : 0;
      profit += p;
      sqlite3_reset(trade);
      sqlite3_bind_int64(trade, 1, eventId);
      sqlite3_bind_int64(trade, 2, at);
      sqlite3_bind_text(trade, 3, pilot, -1, SQLITE_STATIC);
      sqlite3_bind_text(trade, 4, sell ? "sell" : "buy", -1, SQLITE_STATIC);
      sqlite3_bind_text(trade, 5, codes[c], -1, SQLITE_STATIC);
      sqlite3_bind_int64(trade, 6, units);
      sqlite3_bind_int64(trade, 7, price);
      sqlite3_bind_int64(trade, 8, int64_t{units} * price);
      if (sell && e % 7 != 1)
        sqlite3_bind_int64(trade, 9, p);
      else
        sqlite3_bind_null(trade, 9);
      ok = ok && sqlite3_step(trade) == SQLITE_DONE;
    }
    sqlite3_reset(session);
    sqlite3_bind_int64(session, 1, s + 1);
    sqlite3_bind_text(session, 2, pilot, -1, SQLITE_STATIC);
    sqlite3_bind_int64(session, 3, start);
    sqlite3_bind_int64(session, 4, start + (kPerSession - 1) * 20000);
    sqlite3_bind_int64(session, 5, cashStart);
    sqlite3_bind_int64(session, 6, cash);
    sqlite3_bind_int64(session, 7, tradesInSession);
    sqlite3_bind_int64(session, 8, income);
    sqlite3_bind_int64(session, 9, profit);
    ok = ok && sqlite3_step(session) == SQLITE_DONE;
  }
  sqlite3_finalize(session);
  sqlite3_finalize(event);
  sqlite3_finalize(trade);
  return sqlite3_exec(h, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

}  // namespace orbitra::bench
