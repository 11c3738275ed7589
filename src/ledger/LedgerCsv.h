#pragma once
// The ledger as CSV (RFC 4180: fields with a comma, a quote or a line break quoted, quotes
// doubled, CR LF line ends; UTF-8; times in ISO 8601, UTC) for spreadsheets. The window's export
// and orbitra-cli write the same bytes.

#include "ledger/LedgerDb.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace orbitra::ledger {

// One field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view field);
// "2026-12-16T23:47:56Z" (whole seconds, UTC).
std::string IsoTime(int64_t ms);
void AppendIsoTime(std::string& out, int64_t ms);
// Days since 1970-01-01 of an ISO date "YYYY-MM-DD"; false when it is not one.
bool ParseIsoDate(std::string_view text, int64_t& days);
// A point in time as a player writes it: a local date "YYYY-MM-DD" (its local midnight, with the
// offset from UTC that day has) or an ISO 8601 date-time with its offset ("2026-12-01T18:30+01:00",
// "...:05Z"); ms since the epoch, UTC. False when it is neither.
bool ParseSince(std::string_view text, int64_t& ms);
// The start of the local day `days` (since 1970-01-01) in ms UTC, with that day's own offset.
int64_t LocalDayStartMs(int64_t days);

extern const char* const kTradeCsvHeader;
extern const char* const kSessionCsvHeader;
void AppendTradeCsv(std::string& out, const TradeRow& t);
void AppendSessionCsv(std::string& out, const SessionRow& s);

// Every trade (session) of the filter, oldest first, with the header line. False when the query
// or the stream failed.
bool WriteTradesCsv(std::ostream& out, LedgerDb& db, const Filter& f);
bool WriteSessionsCsv(std::ostream& out, LedgerDb& db, const Filter& f);

// The trade runs of every session of the filter, oldest first.
extern const char* const kRunCsvHeader;
void AppendRunCsv(std::string& out, const SessionRow& s, const TradeRun& r);
bool ForEachRun(LedgerDb& db, const Filter& f, const std::function<bool(const SessionRow&, const TradeRun&)>& row);
bool WriteRunsCsv(std::ostream& out, LedgerDb& db, const Filter& f);

}  // namespace orbitra::ledger
