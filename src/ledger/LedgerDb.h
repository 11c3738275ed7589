#pragma once
// The ledger's SQLite database: its schema and migrations, the one transaction a recorded change
// is written in, and the queries the window, the CSV export and orbitra-cli read it through.
// Times are milliseconds since the epoch, UTC; money is whole credits.

#include "ledger/Attribution.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orbitra::ledger {

inline constexpr int kSchemaVersion = 5;
inline constexpr const char* kLedgerFileName = "Ledger.sqlite";

struct OpenReport {
  // ReadOnly: open to read, but nothing can be written (a read-only file, folder or medium).
  enum class Result { Opened, Created, SetAside, ReadOnly, Failed };
  Result result = Result::Failed;
  std::string setAsideTo;  // SetAside: where the damaged file went
  std::string error;       // Failed or SetAside: what was wrong
};

struct SessionRow {
  int64_t id = 0;
  std::string pilot;
  int64_t startMs = 0, endMs = 0;
  int64_t cashStart = 0, cashEnd = 0;
  int64_t trades = 0, income = 0, expenses = 0;
  int64_t tradeProfit = 0;   // the profit of the sales whose cost was known
  int64_t cargoLost = 0;     // what the cargo lost without money had cost
  int64_t unknownSales = 0;  // sales whose profit is not known
  int64_t playMs = 0;        // by the monotonic clock: never negative, whatever the wall clock did
  // Cash net: what the cash did. Profit: sales minus the cost of what was sold minus cargo lost.
  int64_t net() const { return cashEnd - cashStart; }
  int64_t profit() const { return tradeProfit - cargoLost; }
  int64_t durationMs() const { return playMs; }
  // Per hour only over kMinPerHourMs of play or more; none below.
  std::optional<double> netPerHour() const;
  std::optional<double> profitPerHour() const;
};

// A figure per hour over less play than this says nothing (a lucky minute is not a rate).
inline constexpr int64_t kMinPerHourMs = 10 * 60 * 1000;
std::optional<double> PerHour(int64_t amount, int64_t playMs);

struct TradeRow {
  int64_t id = 0;
  int64_t atMs = 0;
  std::string pilot;
  std::string kind;  // "buy", "sell" or "lost" (units gone without money, at their average cost)
  std::string commodity;
  int64_t units = 0;
  double unitPrice = 0;
  int32_t localPrice = -1;
  int64_t value = 0;
  bool valueKnown = true;  // false: the poll's cash could not be told apart between its trades
  std::optional<int64_t> profit;
  std::string place;
};

// A trade run: from the purchase of a cargo to the sale (or loss) of its own last unit, across
// sessions. Units of the commodity aboard that are not the run's (of unknown cost, aboard before
// its first purchase) leave first, as the ledger reads every sale.
struct TradeRun {
  std::string commodity;
  int64_t startMs = 0, endMs = 0;  // the first purchase, the last sale
  int64_t units = 0;               // bought
  int64_t cost = 0;                // paid for them (the purchases of known value)
  int64_t proceeds = 0;            // got for them: a sale that took other units too, by its units' share
  std::optional<int64_t> profit;   // proceeds less cost; none while open or when any value is unknown
  bool open = false;               // not all sold yet
  int64_t playMs = 0;              // the play of every session it spans, none of the time between
  std::vector<int64_t> sessions;   // the sessions it has a trade in, the first purchase's first
  int64_t durationMs() const { return playMs; }
  std::optional<double> profitPerHour() const;
};

// One trade as the trade runs read it.
struct RunTrade {
  int64_t id = 0, atMs = 0;
  std::string pilot, commodity, kind;  // kind: "buy", "sell" or "lost"
  int64_t units = 0, value = 0;
  bool valueKnown = true;
  int64_t heldBefore = 0;  // units of the commodity aboard before it
  int64_t sessionId = 0;
  int64_t playMs = 0;         // its session's play at this change
  int64_t sessionPlayMs = 0;  // its session's whole play
};

// What a list shows: one pilot or all (empty), from a time on.
struct Filter {
  std::string pilot;
  int64_t sinceMs = INT64_MIN;
};

struct Period {
  int64_t net = 0;
  int64_t profit = 0;  // the known profit of the sales, minus the cargo lost
  int64_t playMs = 0;  // the part of the sessions inside the period
  std::optional<double> netPerHour() const { return PerHour(net, playMs); }
  std::optional<double> profitPerHour() const { return PerHour(profit, playMs); }
};

// One recorded change, as the recorder writes it.
struct EventRecord {
  int64_t atMs = 0;
  std::string pilot;
  int64_t cashBefore = 0, cashAfter = 0;
  Bays baysBefore, baysAfter;
  std::string sector, position;
  const Attribution* attribution = nullptr;
  // The session it belongs to: 0 starts a new one (and closes closeSession, when not 0).
  int64_t sessionId = 0;
  int64_t closeSession = 0;
  int64_t playMs = 0;  // the play it adds to its session, by the monotonic clock
};

class LedgerDb {
 public:
  LedgerDb() = default;
  ~LedgerDb();
  LedgerDb(const LedgerDb&) = delete;
  LedgerDb& operator=(const LedgerDb&) = delete;

  // Opens or creates the database, migrates an older schema and checks it. A file that is not a
  // database or fails its check is renamed aside (path + ".damaged-" + stamp) and a new one is
  // started; nothing is ever deleted. busyMs: how long a write may wait for a lock.
  OpenReport open(const std::string& path, const std::string& stamp, int busyMs = 5);
  // Opens an existing database to read only (orbitra-cli): false with error when it cannot. It
  // leaves no file behind: a ledger without a write-ahead log (no Orbitra writing it) is read as
  // an immutable file, and so is one whose journal files cannot be made (read-only media).
  bool openReadOnly(const std::string& path, std::string& error);
  bool isOpen() const { return fDb != nullptr; }
  void close();
  sqlite3* handle() const { return fDb; }
  std::string lastError() const;

  // Writes one change in one transaction; the session id it went to, or 0 when it failed (and
  // nothing was written).
  int64_t writeEvent(const EventRecord& e);
  // Copies the write-ahead log into the database, without waiting for readers; for quiet moments.
  bool checkpoint();
  // Marks a session as ended (Orbitra ends, or ten minutes passed).
  bool closeSession(int64_t sessionId);
  Holdings holdings(const std::string& pilot);

  // Reading.
  std::vector<std::string> pilots();
  int64_t countSessions(const Filter& f);
  std::vector<SessionRow> sessions(const Filter& f, int64_t offset, int64_t limit);  // newest first
  std::optional<SessionRow> latestSession(const Filter& f);
  int64_t countTrades(const Filter& f);
  std::vector<TradeRow> trades(const Filter& f, int64_t offset, int64_t limit);  // newest first
  // Every row, oldest first; the callback returns false to stop. False when the query failed.
  bool forEachTrade(const Filter& f, const std::function<bool(const TradeRow&)>& row);
  bool forEachSession(const Filter& f, const std::function<bool(const SessionRow&)>& row);
  Period period(const Filter& f, int64_t fromMs, int64_t toMs);
  // The trade runs with a trade in a session, each whole (from the session it began in to the one
  // it ended in), by their start.
  std::vector<TradeRun> tradeRuns(const SessionRow& session);
  // Every trade run that began in one of the filter's sessions, by the session's start, then its
  // own; false when the ledger could not be read.
  bool forEachRun(const Filter& f, const std::function<bool(const SessionRow&, const TradeRun&)>& row);
  // Net and profit of each of the days given by their bounds (ms UTC, each day's own start, the
  // last bound the end of the last day): local days, each with its own offset from UTC.
  struct DayFigures {
    int64_t startMs = 0;
    int64_t net = 0;
    int64_t profit = 0;
  };
  std::vector<DayFigures> perDay(const Filter& f, const std::vector<int64_t>& bounds);
  // The profit of the sales from fromMs on whose cost was known, less the cargo lost (at its cost),
  // by commodity, largest first.
  std::vector<std::pair<std::string, int64_t>> profitByCommodity(const Filter& f, int64_t fromMs);

  // Brings a database to version `to` (test hook: an older ledger is made with it).
  static bool migrate(sqlite3* db, int to, std::string& error);

 private:
  bool exec(const char* sql);
  // The statements of the write, prepared once per connection (by their text's address).
  sqlite3_stmt* kept(const char* sql);
  // Trades as the runs read them, oldest first, from the trade fromId on: one pilot's (or every
  // pilot's: empty), of one commodity (or all: empty). The callback returns false to stop.
  bool forEachRunTrade(const std::string& pilot, const std::string& commodity, int64_t fromId,
                       const std::function<bool(const RunTrade&)>& row);
  // The play of a pilot's sessions after one session and before another.
  int64_t playBetween(const std::string& pilot, int64_t afterSession, int64_t beforeSession);
  sqlite3* fDb = nullptr;
  std::map<const char*, sqlite3_stmt*> fKept;
};

}  // namespace orbitra::ledger
