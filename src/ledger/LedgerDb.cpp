#include "ledger/LedgerDb.h"

#include "files/NativeFile.h"
#include "ledger/TradeRuns.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

namespace orbitra::ledger {

namespace {

// Each step brings the schema from version i to i + 1; a step runs in one transaction with the
// version it reaches, so a crash leaves a ledger at one version or the next, never between.
const char* const kMigrations[kSchemaVersion] = {
    // 1: the sessions, every recorded change, and the trades read from them.
    "CREATE TABLE sessions(id INTEGER PRIMARY KEY, pilot TEXT NOT NULL, start_ms INTEGER NOT NULL,"
    " end_ms INTEGER NOT NULL, cash_start INTEGER NOT NULL, cash_end INTEGER NOT NULL,"
    " trades INTEGER NOT NULL DEFAULT 0, income INTEGER NOT NULL DEFAULT 0, expenses INTEGER NOT NULL DEFAULT 0,"
    " closed INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX sessions_start ON sessions(start_ms);"
    "CREATE TABLE events(id INTEGER PRIMARY KEY, at_ms INTEGER NOT NULL, session_id INTEGER NOT NULL,"
    " pilot TEXT NOT NULL, kind TEXT NOT NULL, cash_before INTEGER NOT NULL, cash_after INTEGER NOT NULL,"
    " bays_before TEXT NOT NULL, bays_after TEXT NOT NULL, sector TEXT NOT NULL, position TEXT NOT NULL,"
    " prices TEXT NOT NULL);"
    "CREATE INDEX events_at ON events(at_ms);"
    "CREATE TABLE trades(id INTEGER PRIMARY KEY, event_id INTEGER NOT NULL, at_ms INTEGER NOT NULL,"
    " pilot TEXT NOT NULL, kind TEXT NOT NULL, commodity TEXT NOT NULL, units INTEGER NOT NULL,"
    " unit_price REAL NOT NULL, local_price INTEGER, value INTEGER NOT NULL, profit INTEGER, place TEXT NOT NULL);"
    "CREATE INDEX trades_at ON trades(at_ms);",
    // 2: the average cost of what is in each pilot's hold, so a sale has a profit; the sessions
    // keep the profit of their sales; lists of one pilot find their rows by index.
    "CREATE TABLE holdings(pilot TEXT NOT NULL, commodity TEXT NOT NULL, units INTEGER NOT NULL,"
    " cost INTEGER NOT NULL, PRIMARY KEY(pilot, commodity)) WITHOUT ROWID;"
    "ALTER TABLE sessions ADD COLUMN trade_profit INTEGER NOT NULL DEFAULT 0;"
    "UPDATE sessions SET trade_profit = (SELECT COALESCE(SUM(t.profit), 0) FROM trades t"
    " JOIN events e ON e.id = t.event_id WHERE e.session_id = sessions.id AND t.kind = 'sell');"
    "CREATE INDEX trades_pilot_at ON trades(pilot, at_ms);"
    "CREATE INDEX sessions_pilot_start ON sessions(pilot, start_ms);"
    // The summary and the charts sum a month of changes and of sales from the indexes alone.
    "DROP INDEX events_at;"
    "CREATE INDEX events_at_cash ON events(at_ms, cash_before, cash_after);"
    "CREATE INDEX events_pilot_at_cash ON events(pilot, at_ms, cash_before, cash_after);"
    "CREATE INDEX trades_sales ON trades(kind, at_ms, commodity, profit);",
    // 3: profit and cash net apart: cargo lost counts against profit, a sale of unknown cost is
    // counted; the play of a session by the monotonic clock; trades whose value is not known.
    "ALTER TABLE sessions ADD COLUMN cargo_lost INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE sessions ADD COLUMN unknown_sales INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE sessions ADD COLUMN play_ms INTEGER NOT NULL DEFAULT 0;"
    "UPDATE sessions SET play_ms = MAX(0, end_ms - start_ms), unknown_sales = (SELECT COUNT(*) FROM trades t"
    " JOIN events e ON e.id = t.event_id WHERE e.session_id = sessions.id AND t.kind = 'sell' AND t.profit IS NULL);"
    "ALTER TABLE trades ADD COLUMN value_known INTEGER NOT NULL DEFAULT 1;",
    // 4: trade runs that go on in a later session: each change keeps its session's play up to it,
    // so a run's play leaves out the time between sessions (an older change's is its wall-clock
    // distance from its session's start, within the session's play); a pilot's trades of one
    // commodity are found by index.
    "ALTER TABLE events ADD COLUMN play_ms INTEGER NOT NULL DEFAULT 0;"
    "UPDATE events SET play_ms = COALESCE((SELECT MIN(s.play_ms, MAX(0, events.at_ms - s.start_ms)) FROM sessions s"
    " WHERE s.id = events.session_id), 0);"
    "CREATE INDEX trades_pilot_commodity ON trades(pilot, commodity);",
    // 5: the price book: every place whose market the pilot saw (the six integers of its first
    // sighting), each market observation (when the prices or the place changed; last_seen_ms moves
    // while it stays the same) and its price lines by slot; a place keeps its latest observation.
    "CREATE TABLE places(id INTEGER PRIMARY KEY, name TEXT NOT NULL, pos1 INTEGER NOT NULL, pos2 INTEGER NOT NULL,"
    " pos3 INTEGER NOT NULL, pos4 INTEGER NOT NULL, pos5 INTEGER NOT NULL, pos6 INTEGER NOT NULL,"
    " first_seen_ms INTEGER NOT NULL, last_seen_ms INTEGER NOT NULL, last_observation INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX places_name ON places(name);"
    "CREATE TABLE market_observations(id INTEGER PRIMARY KEY, at_ms INTEGER NOT NULL, last_seen_ms INTEGER NOT NULL,"
    " pilot TEXT NOT NULL, place_id INTEGER NOT NULL, place TEXT NOT NULL, pos1 INTEGER NOT NULL,"
    " pos2 INTEGER NOT NULL, pos3 INTEGER NOT NULL, pos4 INTEGER NOT NULL, pos5 INTEGER NOT NULL,"
    " pos6 INTEGER NOT NULL, cash INTEGER NOT NULL, cargo_bays INTEGER NOT NULL, hold TEXT NOT NULL);"
    "CREATE INDEX market_observations_place ON market_observations(place_id, id);"
    "CREATE INDEX market_observations_pilot ON market_observations(pilot, id);"
    "CREATE TABLE market_prices(observation_id INTEGER NOT NULL, slot INTEGER NOT NULL, code TEXT NOT NULL,"
    " price INTEGER NOT NULL, price_offset INTEGER NOT NULL, PRIMARY KEY(observation_id, slot)) WITHOUT ROWID;",
};

// A prepared statement, finalized when it goes.
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &fStmt, nullptr); }
  // A statement the database keeps prepared: reset for its next use instead of finalized.
  explicit Stmt(sqlite3_stmt* kept) : fStmt(kept), fKept(true) {}
  ~Stmt() {
    if (!fKept) {
      sqlite3_finalize(fStmt);
    } else if (fStmt) {
      sqlite3_reset(fStmt);
      sqlite3_clear_bindings(fStmt);
    }
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return fStmt != nullptr; }
  Stmt& bind(int i, int64_t v) {
    sqlite3_bind_int64(fStmt, i, v);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) {
    sqlite3_bind_text(fStmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& bind(int i, double v) {
    sqlite3_bind_double(fStmt, i, v);
    return *this;
  }
  Stmt& bindNull(int i) {
    sqlite3_bind_null(fStmt, i);
    return *this;
  }
  void reset() {
    sqlite3_reset(fStmt);
    sqlite3_clear_bindings(fStmt);
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return fStmt ? sqlite3_step(fStmt) : SQLITE_ERROR; }
  bool run() { return step() == SQLITE_DONE; }
  int64_t i64(int c) const { return sqlite3_column_int64(fStmt, c); }
  double real(int c) const { return sqlite3_column_double(fStmt, c); }
  bool isNull(int c) const { return sqlite3_column_type(fStmt, c) == SQLITE_NULL; }
  std::string text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(fStmt, c));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(fStmt, c))) : std::string();
  }

 private:
  sqlite3_stmt* fStmt = nullptr;
  bool fKept = false;
};

std::string BaysText(const Bays& bays) {
  std::string out;
  for (size_t i = 0; i < bays.size(); ++i) {
    if (i) out += ',';
    if (!bays[i].code.empty()) out += bays[i].code + ':' + std::to_string(bays[i].count);
  }
  return out;
}

// The filter as SQL conditions on columns `pilot` and `time`, parameters ?1 (pilot), ?2 (since).
std::string Where(const Filter& f, const char* time) {
  std::string w = std::string(" WHERE ") + time + " >= ?2";
  if (!f.pilot.empty()) w += " AND pilot = ?1";
  return w;
}

void BindFilter(Stmt& s, const Filter& f) {
  if (!f.pilot.empty()) s.bind(1, f.pilot);
  s.bind(2, f.sinceMs);
}

SessionRow ReadSession(const Stmt& s) {
  SessionRow r;
  r.id = s.i64(0);
  r.pilot = s.text(1);
  r.startMs = s.i64(2);
  r.endMs = s.i64(3);
  r.cashStart = s.i64(4);
  r.cashEnd = s.i64(5);
  r.trades = s.i64(6);
  r.income = s.i64(7);
  r.expenses = s.i64(8);
  r.tradeProfit = s.i64(9);
  r.cargoLost = s.i64(10);
  r.unknownSales = s.i64(11);
  r.playMs = s.i64(12);
  return r;
}

TradeRow ReadTrade(const Stmt& s) {
  TradeRow r;
  r.id = s.i64(0);
  r.atMs = s.i64(1);
  r.pilot = s.text(2);
  r.kind = s.text(3);
  r.commodity = s.text(4);
  r.units = s.i64(5);
  r.unitPrice = s.real(6);
  r.localPrice = s.isNull(7) ? -1 : static_cast<int32_t>(s.i64(7));
  r.value = s.i64(8);
  if (!s.isNull(9)) r.profit = s.i64(9);
  r.place = s.text(10);
  r.valueKnown = s.i64(11) != 0;
  return r;
}

// A table the ledger lists page by page and walks in time order: sessions by their start, trades
// by their time.
template <typename Row>
struct Listing {
  const char* table;
  const char* columns;
  const char* time;
  Row (*read)(const Stmt&);
};

const Listing<SessionRow> kSessions{"sessions",
                                    "id, pilot, start_ms, end_ms, cash_start, cash_end, trades, income, expenses,"
                                    " trade_profit, cargo_lost, unknown_sales, play_ms",
                                    "start_ms", ReadSession};
const Listing<TradeRow> kTrades{
    "trades", "id, at_ms, pilot, kind, commodity, units, unit_price, local_price, value, profit, place, value_known",
    "at_ms", ReadTrade};

// "SELECT columns FROM table WHERE filter ORDER BY time order, id order".
template <typename Row>
std::string SelectOrdered(const Listing<Row>& l, const Filter& f, const char* order) {
  return std::string("SELECT ") + l.columns + " FROM " + l.table + Where(f, l.time) + " ORDER BY " + l.time + order +
         ", id" + order;
}

template <typename Row>
int64_t CountRows(sqlite3* db, const Listing<Row>& l, const Filter& f) {
  if (!db) return 0;
  Stmt s(db, std::string("SELECT COUNT(*) FROM ") + l.table + Where(f, l.time));
  BindFilter(s, f);
  return s.step() == SQLITE_ROW ? s.i64(0) : 0;
}

// The newest first, limit rows from offset.
template <typename Row>
std::vector<Row> PageOfRows(sqlite3* db, const Listing<Row>& l, const Filter& f, int64_t offset, int64_t limit) {
  std::vector<Row> out;
  if (!db) return out;
  Stmt s(db, SelectOrdered(l, f, " DESC") + " LIMIT ?3 OFFSET ?4");
  BindFilter(s, f);
  s.bind(3, limit).bind(4, offset);
  while (s.step() == SQLITE_ROW) out.push_back(l.read(s));
  return out;
}

// The oldest first, until row returns false (true then) or the rows end (true unless reading failed).
template <typename Row>
bool EachRow(sqlite3* db, const Listing<Row>& l, const Filter& f, const std::function<bool(const Row&)>& row) {
  if (!db) return false;
  Stmt s(db, SelectOrdered(l, f, ""));
  BindFilter(s, f);
  int code;
  while ((code = s.step()) == SQLITE_ROW)
    if (!row(l.read(s))) return true;
  return code == SQLITE_DONE;
}

// A path as a file: URI's path: percent-encoded where a URI would read it otherwise.
std::string UriPath(const std::string& path) {
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == ':';
    if (plain) {
      out += ch;
    } else if (c == '\\') {
      out += '/';
    } else {
      static const char* const kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // Windows: "C:/..." is written "/C:/..." in a URI.
  if (out.size() > 1 && out[1] == ':') out.insert(out.begin(), '/');
  return out;
}

bool Damaged(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

}  // namespace

std::optional<double> PerHour(int64_t amount, int64_t playMs) {
  if (playMs < kMinPerHourMs) return std::nullopt;
  return static_cast<double>(amount) * 3600000.0 / static_cast<double>(playMs);
}

std::optional<double> SessionRow::netPerHour() const { return PerHour(net(), playMs); }
std::optional<double> SessionRow::profitPerHour() const { return PerHour(profit(), playMs); }

LedgerDb::~LedgerDb() { close(); }

void LedgerDb::close() {
  for (auto& [sql, stmt] : fKept) sqlite3_finalize(stmt);
  fKept.clear();
  if (fDb) sqlite3_close_v2(fDb);
  fDb = nullptr;
}

std::string LedgerDb::lastError() const { return fDb ? sqlite3_errmsg(fDb) : "the ledger is not open"; }

sqlite3_stmt* LedgerDb::kept(const char* sql) {
  const auto it = fKept.find(sql);
  if (it != fKept.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(fDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) return nullptr;
  fKept.emplace(sql, stmt);
  return stmt;
}

bool LedgerDb::exec(const char* sql) { return fDb && sqlite3_exec(fDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool LedgerDb::migrate(sqlite3* db, int to, std::string& error) {
  int version = 0;
  {
    Stmt s(db, "PRAGMA user_version");
    if (s.step() != SQLITE_ROW) {
      error = sqlite3_errmsg(db);
      return false;
    }
    version = static_cast<int>(s.i64(0));
  }
  if (version > kSchemaVersion) {
    error = "the ledger was made by a newer Orbitra (schema version " + std::to_string(version) + ")";
    return false;
  }
  for (; version < to; ++version) {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                            "PRAGMA user_version = " + std::to_string(version + 1) + ";COMMIT;";
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      error = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  return true;
}

OpenReport LedgerDb::open(const std::string& path, const std::string& stamp, int busyMs) {
  namespace fs = std::filesystem;
  close();
  OpenReport report;
  std::error_code ec;
  const fs::path file = PathFromUtf8(path);
  const bool existed = fs::is_regular_file(file, ec);
  // A new ledger is the player's alone (SQLite would make it readable by everyone); its journal
  // files take its permissions. An empty file is a new database to SQLite.
  if (!existed && !fs::exists(file, ec)) {
    if (std::FILE* created = CreateNewForWriting(path, true)) std::fclose(created);
  }

  int code = sqlite3_open_v2(path.c_str(), &fDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code == SQLITE_OK && existed && sqlite3_db_readonly(fDb, "main") == 1) {
    // A file, folder or medium that cannot be written: read what there is (as orbitra-cli does,
    // leaving no file behind), write nothing.
    if (openReadOnly(path, report.error)) {
      report.result = OpenReport::Result::ReadOnly;
      report.error = "the ledger cannot be written (read-only)";
    } else {
      report.error = "the ledger cannot be written (read-only), nor read: " + report.error;
    }
    return report;
  }
  bool damaged = false;
  if (code == SQLITE_OK) {
    sqlite3_extended_result_codes(fDb, 1);
    sqlite3_busy_timeout(fDb, busyMs);
    Stmt check(fDb, "PRAGMA quick_check");
    code = check.ok() ? check.step() : sqlite3_errcode(fDb);
    if (code == SQLITE_ROW) {
      damaged = check.text(0) != "ok";
      if (damaged) report.error = "quick_check: " + check.text(0);
      code = SQLITE_OK;
    }
  }
  if (code == SQLITE_OK && !damaged) {
    // WAL: a reader (orbitra-cli, the window) never waits for the writer, and a commit costs no
    // sync of the whole file; NORMAL keeps it safe from corruption at a crash, losing at most the
    // last changes.
    {
      Stmt wal(fDb, "PRAGMA journal_mode=WAL");
      code = wal.step();
    }
    if (code == SQLITE_ROW) code = SQLITE_OK;
    if (code == SQLITE_OK && !exec("PRAGMA synchronous=NORMAL")) code = sqlite3_extended_errcode(fDb);
    // A checkpoint copies the log into the database and syncs it: tens of milliseconds. The
    // recorder runs it when play is quiet (checkpoint()); SQLite's own only past 16 MB of log.
    if (code == SQLITE_OK && !exec("PRAGMA wal_autocheckpoint=4000")) code = sqlite3_extended_errcode(fDb);
    if (code == SQLITE_OK && !migrate(fDb, kSchemaVersion, report.error)) {
      code = sqlite3_extended_errcode(fDb);
      if (code == SQLITE_OK) code = SQLITE_ERROR;
    }
  }
  if (code == SQLITE_OK && !damaged) {
    report.result = existed ? OpenReport::Result::Opened : OpenReport::Result::Created;
    return report;
  }
  if (report.error.empty()) report.error = fDb ? sqlite3_errmsg(fDb) : sqlite3_errstr(code);
  damaged = damaged || Damaged(code);
  close();
  if (!damaged || !existed) {
    report.result = OpenReport::Result::Failed;
    return report;
  }
  // Set aside with its journal files, under a name nothing else uses; then start afresh.
  std::string aside = path + ".damaged-" + stamp;
  for (int n = 2; fs::exists(PathFromUtf8(aside), ec); ++n)
    aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(file, PathFromUtf8(aside), ec);
  if (ec) {
    report.result = OpenReport::Result::Failed;
    report.error += "; it could not be set aside: " + ec.message();
    return report;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (fs::exists(PathFromUtf8(path + suffix), ignored))
      fs::rename(PathFromUtf8(path + suffix), PathFromUtf8(aside + suffix), ignored);
  }
  const std::string why = report.error;
  OpenReport fresh = open(path, stamp, busyMs);
  if (fresh.result == OpenReport::Result::Failed) return fresh;
  fresh.result = OpenReport::Result::SetAside;
  fresh.setAsideTo = aside;
  fresh.error = why;
  return fresh;
}

bool LedgerDb::openReadOnly(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  close();
  std::error_code ec;
  if (!fs::is_regular_file(PathFromUtf8(path), ec)) {
    error = "no ledger at " + path;
    return false;
  }
  // Without a write-ahead log nobody is writing the ledger and all of it is in the file: read it
  // as it is, so that no -wal or -shm file is made (and left behind: a reader cannot remove them).
  const bool logged = fs::exists(PathFromUtf8(path + "-wal"), ec);
  auto openAs = [&](bool immutable) {
    close();
    const std::string uri = "file:" + UriPath(path) + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
    if (sqlite3_open_v2(uri.c_str(), &fDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(fDb, 2000);
    Stmt s(fDb, "PRAGMA user_version");
    return s.step() == SQLITE_ROW;
  };
  // A log that is there but cannot be shared (a folder or medium that cannot be written): the
  // file as it is, without what the log holds.
  if (!openAs(!logged) && (!logged || !openAs(true))) {
    error = lastError();
    close();
    return false;
  }
  Stmt s(fDb, "PRAGMA user_version");
  if (s.step() != SQLITE_ROW) {
    error = lastError();
    close();
    return false;
  }
  const int64_t version = s.i64(0);
  if (version < 1 || version > kSchemaVersion) {
    error = version < 1 ? "not a ledger (no schema)" : "the ledger was made by a newer Orbitra";
    close();
    return false;
  }
  if (version < kSchemaVersion) {
    // An older ledger is read as it is; only Orbitra itself migrates it.
    error = "the ledger has an older schema; start Orbitra once to bring it up to date";
    close();
    return false;
  }
  return true;
}

int64_t LedgerDb::writeEvent(const EventRecord& e) {
  if (!fDb || !e.attribution) return 0;
  const Attribution& a = *e.attribution;
  if (!exec("BEGIN IMMEDIATE")) return 0;
  auto fail = [this]() -> int64_t {
    exec("ROLLBACK");
    return 0;
  };
  int64_t session = e.sessionId;
  if (session == 0) {
    if (e.closeSession && !closeSession(e.closeSession)) return fail();
    Stmt s(kept("INSERT INTO sessions(pilot, start_ms, end_ms, cash_start, cash_end) VALUES(?1, ?2, ?2, ?3, ?3)"));
    if (!s.bind(1, e.pilot).bind(2, e.atMs).bind(3, e.cashBefore).run()) return fail();
    session = sqlite3_last_insert_rowid(fDb);
  }
  int64_t trades = 0, profit = 0, lost = 0, unknownSales = 0;
  std::string prices;
  for (const CargoLine& l : a.lines) {
    if (l.kind == LineKind::Buy || l.kind == LineKind::Sell) ++trades;
    if (l.kind == LineKind::Sell && l.profit) profit += *l.profit;
    if (l.kind == LineKind::Sell && !l.profit) ++unknownSales;
    if (l.kind == LineKind::Lost && l.valueKnown) lost += l.value;
    if (!prices.empty()) prices += ',';
    prices += l.commodity + '=' + std::to_string(l.localPrice);
  }
  {
    Stmt s(
        kept("UPDATE sessions SET end_ms = ?2, cash_end = ?3, trades = trades + ?4, income = income + ?5,"
             " expenses = expenses + ?6, trade_profit = trade_profit + ?7, cargo_lost = cargo_lost + ?8,"
             " unknown_sales = unknown_sales + ?9, play_ms = play_ms + ?10 WHERE id = ?1"));
    s.bind(1, session).bind(2, e.atMs).bind(3, e.cashAfter).bind(4, trades).bind(5, a.income).bind(6, a.expenses);
    s.bind(7, profit).bind(8, lost).bind(9, unknownSales).bind(10, std::max<int64_t>(e.playMs, 0));
    if (!s.run()) return fail();
  }
  // The trades' part of the cash and what remains of it (a bounty, a repair in the same poll) are
  // two events: each figure adds up on its own.
  const bool split = !a.lines.empty() && a.tradeCash != a.cashChange;
  const int64_t tradeCashAfter = split ? e.cashBefore + a.tradeCash : e.cashAfter;
  auto insertEvent = [&](const char* kind, int64_t before, int64_t after) -> int64_t {
    Stmt s(
        kept("INSERT INTO events(at_ms, session_id, pilot, kind, cash_before, cash_after, bays_before, bays_after,"
             " sector, position, prices, play_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
             " (SELECT play_ms FROM sessions WHERE id = ?2))"));
    s.bind(1, e.atMs).bind(2, session).bind(3, e.pilot).bind(4, std::string(kind));
    s.bind(5, before).bind(6, after).bind(7, BaysText(e.baysBefore)).bind(8, BaysText(e.baysAfter));
    s.bind(9, e.sector).bind(10, e.position).bind(11, prices);
    return s.run() ? sqlite3_last_insert_rowid(fDb) : 0;
  };
  const int64_t event = insertEvent(EventKindName(a.kind), e.cashBefore, tradeCashAfter);
  if (event == 0) return fail();
  if (split && insertEvent(a.cashChange - a.tradeCash > 0 ? "income" : "expense", tradeCashAfter, e.cashAfter) == 0)
    return fail();
  for (const CargoLine& l : a.lines) {
    if (l.kind == LineKind::In) continue;
    Stmt s(kept(
        "INSERT INTO trades(event_id, at_ms, pilot, kind, commodity, units, unit_price, local_price, value, profit,"
        " place, value_known) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
    s.bind(1, event).bind(2, e.atMs).bind(3, e.pilot).bind(4, std::string(LineKindName(l.kind)));
    s.bind(5, l.commodity).bind(6, l.units).bind(7, l.unitPrice);
    if (l.localPrice >= 0)
      s.bind(8, static_cast<int64_t>(l.localPrice));
    else
      s.bindNull(8);
    s.bind(9, l.value);
    if (l.profit)
      s.bind(10, *l.profit);
    else
      s.bindNull(10);
    s.bind(11, e.sector).bind(12, static_cast<int64_t>(l.valueKnown ? 1 : 0));
    if (!s.run()) return fail();
  }
  for (const auto& [code, h] : a.holdings) {
    Stmt s(kept(h.units > 0
                    ? "INSERT INTO holdings(pilot, commodity, units, cost) VALUES(?1, ?2, ?3, ?4)"
                      " ON CONFLICT(pilot, commodity) DO UPDATE SET units = excluded.units, cost = excluded.cost"
                    : "DELETE FROM holdings WHERE pilot = ?1 AND commodity = ?2"));
    s.bind(1, e.pilot).bind(2, code);
    if (h.units > 0) s.bind(3, h.units).bind(4, h.cost);
    if (!s.run()) return fail();
  }
  if (!exec("COMMIT")) return fail();
  return session;
}

bool LedgerDb::checkpoint() {
  return fDb && sqlite3_wal_checkpoint_v2(fDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

bool LedgerDb::closeSession(int64_t sessionId) {
  if (!fDb) return false;
  Stmt s(fDb, "UPDATE sessions SET closed = 1 WHERE id = ?1");
  return s.bind(1, sessionId).run();
}

Holdings LedgerDb::holdings(const std::string& pilot) {
  Holdings out;
  if (!fDb) return out;
  Stmt s(fDb, "SELECT commodity, units, cost FROM holdings WHERE pilot = ?1");
  s.bind(1, pilot);
  while (s.step() == SQLITE_ROW) out[s.text(0)] = Holding{s.i64(1), s.i64(2)};
  return out;
}

std::vector<std::string> LedgerDb::pilots() {
  std::vector<std::string> out;
  if (!fDb) return out;
  Stmt s(fDb, "SELECT DISTINCT pilot FROM sessions ORDER BY pilot");
  while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
  return out;
}

int64_t LedgerDb::countSessions(const Filter& f) { return CountRows(fDb, kSessions, f); }

std::vector<SessionRow> LedgerDb::sessions(const Filter& f, int64_t offset, int64_t limit) {
  return PageOfRows(fDb, kSessions, f, offset, limit);
}

std::optional<SessionRow> LedgerDb::latestSession(const Filter& f) {
  const std::vector<SessionRow> rows = sessions(f, 0, 1);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

int64_t LedgerDb::countTrades(const Filter& f) { return CountRows(fDb, kTrades, f); }

std::vector<TradeRow> LedgerDb::trades(const Filter& f, int64_t offset, int64_t limit) {
  return PageOfRows(fDb, kTrades, f, offset, limit);
}

bool LedgerDb::forEachTrade(const Filter& f, const std::function<bool(const TradeRow&)>& row) {
  return EachRow(fDb, kTrades, f, row);
}

bool LedgerDb::forEachSession(const Filter& f, const std::function<bool(const SessionRow&)>& row) {
  return EachRow(fDb, kSessions, f, row);
}

Period LedgerDb::period(const Filter& f, int64_t fromMs, int64_t toMs) {
  Period p;
  if (!fDb) return p;
  std::string pilot = f.pilot.empty() ? "" : " AND pilot = ?1";
  {
    Stmt s(fDb,
           "SELECT COALESCE(SUM(cash_after - cash_before), 0) FROM events WHERE at_ms >= ?2 AND at_ms < ?3" + pilot);
    BindFilter(s, Filter{f.pilot, fromMs});
    s.bind(3, toMs);
    if (s.step() == SQLITE_ROW) p.net = s.i64(0);
  }
  {
    // Sales of known cost and cargo lost carry their profit (a loss: minus its cost).
    Stmt s(fDb,
           "SELECT COALESCE(SUM(profit), 0) FROM trades WHERE kind IN ('sell', 'lost') AND at_ms >= ?2 AND at_ms < ?3" +
               pilot);
    BindFilter(s, Filter{f.pilot, fromMs});
    s.bind(3, toMs);
    if (s.step() == SQLITE_ROW) p.profit = s.i64(0);
  }
  {
    // Sessions are found by their start; none lasts longer than a week of play in one piece.
    Stmt s(fDb,
           "SELECT COALESCE(SUM(MAX(0, MIN(end_ms, ?3) - MAX(start_ms, ?2))), 0) FROM sessions"
           " WHERE start_ms >= ?4 AND start_ms < ?3 AND end_ms > ?2" +
               pilot);
    BindFilter(s, Filter{f.pilot, fromMs});
    s.bind(3, toMs).bind(4, static_cast<int64_t>(fromMs - int64_t{7} * 86400000));
    if (s.step() == SQLITE_ROW) p.playMs = s.i64(0);
  }
  return p;
}

namespace {

// Units of one commodity in the bays as the events keep them ("FOOD:10,DIAM:5,,,...").
int64_t UnitsIn(const std::string& bays, const std::string& code) {
  int64_t units = 0;
  size_t at = 0;
  while (at <= bays.size()) {
    size_t end = bays.find(',', at);
    if (end == std::string::npos) end = bays.size();
    const size_t colon = bays.find(':', at);
    if (colon != std::string::npos && colon < end && bays.compare(at, colon - at, code) == 0 &&
        colon - at == code.size())
      units += std::strtoll(bays.c_str() + colon + 1, nullptr, 10);
    at = end + 1;
  }
  return units;
}

}  // namespace

bool LedgerDb::forEachRunTrade(const std::string& pilot, const std::string& commodity, int64_t fromId,
                               const std::function<bool(const RunTrade&)>& row) {
  if (!fDb) return false;
  std::string sql =
      "SELECT t.id, t.at_ms, t.pilot, t.commodity, t.kind, t.units, t.value, t.value_known, e.bays_before,"
      " e.session_id, e.play_ms, s.play_ms FROM trades t JOIN events e ON e.id = t.event_id"
      " JOIN sessions s ON s.id = e.session_id WHERE t.id >= ?3";
  if (!pilot.empty()) sql += " AND t.pilot = ?1";
  if (!commodity.empty()) sql += " AND t.commodity = ?2";
  Stmt s(fDb, sql + " ORDER BY t.id");
  if (!pilot.empty()) s.bind(1, pilot);
  if (!commodity.empty()) s.bind(2, commodity);
  s.bind(3, fromId);
  int code;
  while ((code = s.step()) == SQLITE_ROW) {
    RunTrade t;
    t.id = s.i64(0);
    t.atMs = s.i64(1);
    t.pilot = s.text(2);
    t.commodity = s.text(3);
    t.kind = s.text(4);
    t.units = s.i64(5);
    t.value = s.i64(6);
    t.valueKnown = s.i64(7) != 0;
    t.heldBefore = UnitsIn(s.text(8), t.commodity);
    t.sessionId = s.i64(9);
    t.playMs = s.i64(10);
    t.sessionPlayMs = s.i64(11);
    if (!row(t)) return true;
  }
  return code == SQLITE_DONE;
}

int64_t LedgerDb::playBetween(const std::string& pilot, int64_t afterSession, int64_t beforeSession) {
  if (!fDb || beforeSession - afterSession < 2) return 0;
  // By the sessions' ids (the order they were made in); "+pilot" keeps SQLite on that range.
  Stmt s(fDb, "SELECT COALESCE(SUM(play_ms), 0) FROM sessions WHERE id > ?2 AND id < ?3 AND +pilot = ?1");
  s.bind(1, pilot).bind(2, afterSession).bind(3, beforeSession);
  return s.step() == SQLITE_ROW ? s.i64(0) : 0;
}

namespace {

// How far back the window looks for the start of a run under way (trades of its commodity).
constexpr int64_t kRunReach = 2000;

}  // namespace

std::vector<TradeRun> LedgerDb::tradeRuns(const SessionRow& session) {
  std::vector<TradeRun> runs;
  if (!fDb) return runs;
  // The commodities the session traded, with its first and last trade of each.
  struct Traded {
    std::string commodity;
    int64_t first = 0, last = 0;
  };
  std::vector<Traded> traded;
  {
    Stmt s(fDb,
           "SELECT t.commodity, MIN(t.id), MAX(t.id) FROM trades t JOIN events e ON e.id = t.event_id"
           " WHERE t.pilot = ?1 AND t.at_ms >= ?2 AND t.at_ms <= ?3 AND e.session_id = ?4 GROUP BY t.commodity");
    s.bind(1, session.pilot).bind(2, session.startMs).bind(3, session.endMs).bind(4, session.id);
    while (s.step() == SQLITE_ROW) traded.push_back({s.text(0), s.i64(1), s.i64(2)});
  }
  const auto between = [this](const std::string& pilot, int64_t after, int64_t before) {
    return playBetween(pilot, after, before);
  };
  for (const Traded& c : traded) {
    // The units that are not a run's leave first, so a run ends only when the hold has none of
    // its commodity left: one under way when the session began started after the last such time
    // (a purchase into an empty hold, or a sale that emptied it), and the runs are read from there.
    // A hold never emptied of it is looked back on for kRunReach trades of it at most: the window
    // stays quick on a year of play, and such a run is shown from there (orbitra-cli reads all).
    int64_t from = 0;
    {
      Stmt s(fDb,
             "SELECT t.id, instr(',' || CASE t.kind WHEN 'buy' THEN e.bays_before ELSE e.bays_after END || ',',"
             " ',' || ?2 || ':') = 0 FROM trades t JOIN events e ON e.id = t.event_id WHERE t.pilot = ?1"
             " AND t.commodity = ?2 AND t.id < ?3 ORDER BY t.id DESC LIMIT ?4");
      s.bind(1, session.pilot).bind(2, c.commodity).bind(3, c.first).bind(4, kRunReach);
      int64_t rows = 0;
      bool emptied = false;
      while (!emptied && s.step() == SQLITE_ROW) {
        from = s.i64(0);
        ++rows;
        emptied = s.i64(1) != 0;
      }
      if (!emptied && rows < kRunReach) from = 0;
    }
    RunTracker tracker(between, [&runs, &session](TradeRun&& r) {
      if (std::find(r.sessions.begin(), r.sessions.end(), session.id) != r.sessions.end()) runs.push_back(std::move(r));
    });
    forEachRunTrade(session.pilot, c.commodity, from, [&tracker, &c](const RunTrade& t) {
      // Past the session, read on only until the run it left under way ends.
      if (t.id > c.last && !tracker.anyOpen()) return false;
      tracker.add(t);
      return true;
    });
    tracker.finish();
  }
  std::stable_sort(runs.begin(), runs.end(), [](const TradeRun& a, const TradeRun& b) {
    return std::tie(a.startMs, a.commodity) < std::tie(b.startMs, b.commodity);
  });
  return runs;
}

bool LedgerDb::forEachRun(const Filter& f, const std::function<bool(const SessionRow&, const TradeRun&)>& row) {
  if (!fDb) return false;
  // The filter's sessions, in their order; a run is listed under the session of its first purchase.
  std::vector<SessionRow> sessions;
  if (!forEachSession(f, [&sessions](const SessionRow& s) {
        sessions.push_back(s);
        return true;
      }))
    return false;
  std::map<int64_t, size_t> order;
  for (size_t i = 0; i < sessions.size(); ++i) order.emplace(sessions[i].id, i);
  // Every trade of the filter's pilots from the first: a run may have begun before the first
  // session listed.
  std::vector<std::pair<size_t, TradeRun>> runs;
  RunTracker tracker(
      [this](const std::string& pilot, int64_t after, int64_t before) { return playBetween(pilot, after, before); },
      [&runs, &order](TradeRun&& r) {
        const auto at = order.find(r.sessions.front());
        if (at != order.end()) runs.emplace_back(at->second, std::move(r));
      });
  if (!forEachRunTrade(f.pilot, {}, 0, [&tracker](const RunTrade& t) {
        tracker.add(t);
        return true;
      }))
    return false;
  tracker.finish();
  std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first, a.second.startMs, a.second.commodity) <
           std::tie(b.first, b.second.startMs, b.second.commodity);
  });
  for (const auto& [session, run] : runs)
    if (!row(sessions[session], run)) break;
  return true;
}

std::vector<LedgerDb::DayFigures> LedgerDb::perDay(const Filter& f, const std::vector<int64_t>& bounds) {
  std::vector<DayFigures> out;
  if (!fDb || bounds.size() < 2) return out;
  const std::string pilot = f.pilot.empty() ? "" : " AND pilot = ?1";
  Stmt net(fDb,
           "SELECT COALESCE(SUM(cash_after - cash_before), 0) FROM events WHERE at_ms >= ?2 AND at_ms < ?3" + pilot);
  Stmt profit(
      fDb, "SELECT COALESCE(SUM(profit), 0) FROM trades WHERE kind IN ('sell', 'lost') AND at_ms >= ?2 AND at_ms < ?3" +
               pilot);
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    DayFigures d;
    d.startMs = bounds[i];
    for (Stmt* s : {&net, &profit}) {
      BindFilter(*s, Filter{f.pilot, bounds[i]});
      s->bind(3, bounds[i + 1]);
      if (s->step() == SQLITE_ROW) (s == &net ? d.net : d.profit) = s->i64(0);
      s->reset();
    }
    out.push_back(d);
  }
  return out;
}

std::vector<std::pair<std::string, int64_t>> LedgerDb::profitByCommodity(const Filter& f, int64_t fromMs) {
  std::vector<std::pair<std::string, int64_t>> out;
  if (!fDb) return out;
  Stmt s(fDb, "SELECT commodity, SUM(profit) AS p FROM trades" + Where(f, "at_ms") +
                  " AND kind IN ('sell', 'lost') AND profit IS NOT NULL GROUP BY commodity ORDER BY p DESC, commodity");
  BindFilter(s, Filter{f.pilot, fromMs});
  while (s.step() == SQLITE_ROW) out.emplace_back(s.text(0), s.i64(1));
  return out;
}

}  // namespace orbitra::ledger
