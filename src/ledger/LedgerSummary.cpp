/*
 * Works out the figures for today, for the week and for the latest session under a filter, and
 * writes them as JSON or CSV. Summarize() turns nowMs into the local calendar and finds local
 * midnight for today and for the week's Monday. It then asks the database for the two periods and
 * the latest session. SummaryJson() and SummaryCsv() format a Summary, rounding rates to whole
 * credits and writing a missing rate or session as null or as empty fields.
 */
#include "ledger/LedgerSummary.h"

#include <cmath>
#include <ctime>

namespace orbitra::ledger {

namespace {

// The local midnight `daysBack` days before the local day of `at` (its own offset from UTC, so a
// day of a daylight-saving change keeps its 23 or 25 hours).
int64_t LocalMidnightMs(const std::tm& at, int daysBack) {
  // A fresh tm carries no hour, minute or second from `at`, so mktime yields the start of the day.
  std::tm t{};
  t.tm_year = at.tm_year;
  t.tm_mon = at.tm_mon;
  t.tm_mday = at.tm_mday - daysBack;  // mktime brings a day out of range into its month
  // -1 lets mktime work out whether daylight saving applies on that date.
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

void AppendFigures(std::string& out, int64_t net, int64_t profit, std::optional<double> netPerHour,
                   std::optional<double> profitPerHour) {
  // llround rounds half away from zero, so 1234.5 per hour prints 1235.
  const auto rate = [](std::optional<double> v) { return v ? std::to_string(std::llround(*v)) : std::string("null"); };
  out += "{\"net\":" + std::to_string(net) + ",\"profit\":" + std::to_string(profit) +
         ",\"netPerHour\":" + rate(netPerHour) + ",\"profitPerHour\":" + rate(profitPerHour) + '}';
}

void AppendCsvRow(std::string& out, const char* period, int64_t net, int64_t profit, std::optional<double> netPerHour,
                  std::optional<double> profitPerHour) {
  // An absent rate becomes an empty field: a row with net 500, profit 300 and no rates reads
  // "today,500,300,,".
  const auto rate = [](std::optional<double> v) { return v ? std::to_string(std::llround(*v)) : std::string(); };
  out += std::string(period) + ',' + std::to_string(net) + ',' + std::to_string(profit) + ',' + rate(netPerHour) + ',' +
         rate(profitPerHour) + "\r\n";
}

}  // namespace

Summary Summarize(LedgerDb& db, const Filter& f, int64_t nowMs) {
  const std::time_t now = static_cast<std::time_t>(nowMs / 1000);
  std::tm local{};
  // If localtime fails, local stays value-initialised and the bounds are computed from that.
  if (const std::tm* t = std::localtime(&now)) local = *t;
  const int64_t dayStart = LocalMidnightMs(local, 0);
  // (tm_wday + 6) % 7 counts the days since Monday: Sunday (0) goes back 6, Monday (1) goes back 0
  // and Wednesday (3) goes back 2.
  const int64_t weekStart = LocalMidnightMs(local, (local.tm_wday + 6) % 7);  // back to Monday
  return {db.period(f, dayStart, nowMs + 1), db.period(f, weekStart, nowMs + 1), db.latestSession(f)};
}

std::string SummaryJson(const Summary& s) {
  std::string out = "{\"today\":";
  AppendFigures(out, s.today.net, s.today.profit, s.today.netPerHour(), s.today.profitPerHour());
  out += ",\"week\":";
  AppendFigures(out, s.week.net, s.week.profit, s.week.netPerHour(), s.week.profitPerHour());
  out += ",\"session\":";
  if (const auto& session = s.session)
    AppendFigures(out, session->net(), session->profit(), session->netPerHour(), session->profitPerHour());
  else
    out += "null";
  out += "}\n";
  return out;
}

const char* const kSummaryCsvHeader = "period,net,profit,net_per_hour,profit_per_hour\r\n";

std::string SummaryCsv(const Summary& s) {
  std::string out = kSummaryCsvHeader;
  AppendCsvRow(out, "today", s.today.net, s.today.profit, s.today.netPerHour(), s.today.profitPerHour());
  AppendCsvRow(out, "week", s.week.net, s.week.profit, s.week.netPerHour(), s.week.profitPerHour());
  if (const auto& session = s.session)
    AppendCsvRow(out, "session", session->net(), session->profit(), session->netPerHour(), session->profitPerHour());
  else
    out += "session,,,,\r\n";
  return out;
}

}  // namespace orbitra::ledger
