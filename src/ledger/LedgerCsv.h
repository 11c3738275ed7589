#pragma once
// The ledger as CSV (RFC 4180: fields with a comma, a quote or a line break quoted, quotes
// doubled, CR LF line ends; UTF-8; times in ISO 8601, UTC) for spreadsheets. The window's export
// and orbitra-cli write the same bytes.

#include "ledger/LedgerDb.h"

#include <cstdint>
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

extern const char* const kTradeCsvHeader;
extern const char* const kSessionCsvHeader;
void AppendTradeCsv(std::string& out, const TradeRow& t);
void AppendSessionCsv(std::string& out, const SessionRow& s);

// Every trade (session) of the filter, oldest first, with the header line. False when the query
// or the stream failed.
bool WriteTradesCsv(std::ostream& out, LedgerDb& db, const Filter& f);
bool WriteSessionsCsv(std::ostream& out, LedgerDb& db, const Filter& f);

}  // namespace orbitra::ledger
