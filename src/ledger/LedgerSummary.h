#pragma once
// Today, this week and the latest session: the ledger window's summary strip, the second screen's
// /api/ledger/summary and `orbitra-cli ledger summary` all read these figures from here.

#include "ledger/LedgerDb.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbitra::ledger {

struct Summary {
  Period today, week;                 // local days; the week starts on Monday
  std::optional<SessionRow> session;  // the latest one
};

// The figures as of nowMs (ms UTC), in the player's local calendar.
Summary Summarize(LedgerDb& db, const Filter& f, int64_t nowMs);

// {"today":{"net":N,"profit":N,"netPerHour":N|null,"profitPerHour":N|null},"week":{...},
// "session":{...}|null} and a line break: net is the cash's change, profit what the sales made over
// their cost, less cargo lost; a figure per hour is null under ten minutes of play.
std::string SummaryJson(const Summary& s);

// The same figures as CSV: a header line, then the rows today, week and session (its fields empty
// when there is none yet).
extern const char* const kSummaryCsvHeader;
std::string SummaryCsv(const Summary& s);

}  // namespace orbitra::ledger
