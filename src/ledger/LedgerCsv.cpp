#include "ledger/LedgerCsv.h"

#include "gamedata/uGameData.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace orbitra::ledger {

namespace {

// Howard Hinnant's civil calendar algorithms: no time zone database, no locale, any platform.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void AppendNumber(std::string& out, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Append2(std::string& out, unsigned v) {
  out += static_cast<char>('0' + v / 10);
  out += static_cast<char>('0' + v % 10);
}

// Two decimals, without the locale.
void AppendMoney(std::string& out, double v) {
  const auto hundredths = static_cast<int64_t>(std::llround(v * 100));
  if (hundredths < 0) out += '-';
  const int64_t a = hundredths < 0 ? -hundredths : hundredths;
  AppendNumber(out, a / 100);
  out += '.';
  Append2(out, static_cast<unsigned>(a % 100));
}

}  // namespace

const char* const kTradeCsvHeader =
    "time,pilot,kind,commodity,commodity_name,units,unit_price,local_price,value,profit,place\r\n";
const char* const kSessionCsvHeader =
    "start,end,pilot,duration_s,cash_start,cash_end,net,net_per_hour,trades,income,expenses,trade_profit,"
    "cargo_lost,profit,profit_per_hour,unknown_sales\r\n";

const char* const kRunCsvHeader =
    "session_start,pilot,commodity,commodity_name,start,end,duration_s,units,cost,proceeds,profit,profit_per_hour,"
    "open\r\n";

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendIsoTime(std::string& out, int64_t ms) {
  int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  AppendNumber(out, y);
  out += '-';
  Append2(out, m);
  out += '-';
  Append2(out, d);
  out += 'T';
  Append2(out, static_cast<unsigned>(rest / 3600));
  out += ':';
  Append2(out, static_cast<unsigned>(rest / 60 % 60));
  out += ':';
  Append2(out, static_cast<unsigned>(rest % 60));
  out += 'Z';
}

std::string IsoTime(int64_t ms) {
  std::string out;
  AppendIsoTime(out, ms);
  return out;
}

bool ParseIsoDate(std::string_view t, int64_t& days) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  int y = 0;
  unsigned m = 0, d = 0;
  if (std::from_chars(t.data(), t.data() + 4, y).ptr != t.data() + 4) return false;
  if (std::from_chars(t.data() + 5, t.data() + 7, m).ptr != t.data() + 7) return false;
  if (std::from_chars(t.data() + 8, t.data() + 10, d).ptr != t.data() + 10) return false;
  if (m < 1 || m > 12 || d < 1) return false;
  static const unsigned kLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kLength[m - 1] || (m == 2 && d == 29 && !leap)) return false;
  days = DaysFromCivil(y, m, d);
  return true;
}

int64_t LocalDayStartMs(int64_t days) {
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  std::tm t{};
  t.tm_year = static_cast<int>(y - 1900);
  t.tm_mon = static_cast<int>(m) - 1;
  t.tm_mday = static_cast<int>(d);
  t.tm_isdst = -1;  // the zone's rules say whether daylight saving holds that day
  const std::time_t start = std::mktime(&t);
  // A midnight that does not exist (a zone that springs forward at 00:00) is the day's first hour.
  return static_cast<int64_t>(start) * 1000;
}

bool ParseSince(std::string_view t, int64_t& ms) {
  int64_t days = 0;
  if (!ParseIsoDate(t.substr(0, 10), days)) return false;
  if (t.size() == 10) {
    ms = LocalDayStartMs(days);
    return true;
  }
  if (t[10] != 'T' && t[10] != ' ') return false;
  auto number = [&t](size_t at, size_t length, int& v) {
    return at + length <= t.size() &&
           std::from_chars(t.data() + at, t.data() + at + length, v).ptr == t.data() + at + length;
  };
  int hour = 0, minute = 0, second = 0;
  if (!number(11, 2, hour) || t.size() < 16 || t[13] != ':' || !number(14, 2, minute)) return false;
  size_t at = 16;
  if (at < t.size() && t[at] == ':') {
    if (!number(at + 1, 2, second)) return false;
    at += 3;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  int offset = 0;
  if (at < t.size() && t[at] == 'Z' && at + 1 == t.size()) {
    offset = 0;
  } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
    int oh = 0, om = 0;
    const bool colon = at + 3 < t.size() && t[at + 3] == ':';
    if (!number(at + 1, 2, oh) || !number(at + (colon ? 4 : 3), 2, om)) return false;
    if (at + (colon ? 6 : 5) != t.size() || oh > 23 || om > 59) return false;
    offset = (oh * 60 + om) * 60 * (t[at] == '-' ? -1 : 1);
  } else {
    return false;  // a time without its offset would be read against a guess
  }
  ms = ((days * 86400 + hour * 3600 + minute * 60 + second) - offset) * int64_t{1000};
  return true;
}

void AppendTradeCsv(std::string& out, const TradeRow& t) {
  AppendIsoTime(out, t.atMs);
  out += ',';
  AppendCsvField(out, t.pilot);
  out += ',';
  out += t.kind;
  out += ',';
  AppendCsvField(out, t.commodity);
  out += ',';
  AppendCsvField(out, CommodityName(t.commodity));
  out += ',';
  AppendNumber(out, t.units);
  out += ',';
  if (t.valueKnown) AppendMoney(out, t.unitPrice);
  out += ',';
  if (t.localPrice >= 0) AppendNumber(out, t.localPrice);
  out += ',';
  if (t.valueKnown) AppendNumber(out, t.value);
  out += ',';
  if (t.profit) AppendNumber(out, *t.profit);
  out += ',';
  AppendCsvField(out, t.place);
  out += "\r\n";
}

void AppendSessionCsv(std::string& out, const SessionRow& s) {
  AppendIsoTime(out, s.startMs);
  out += ',';
  AppendIsoTime(out, s.endMs);
  out += ',';
  AppendCsvField(out, s.pilot);
  out += ',';
  AppendNumber(out, s.durationMs() / 1000);
  out += ',';
  AppendNumber(out, s.cashStart);
  out += ',';
  AppendNumber(out, s.cashEnd);
  out += ',';
  AppendNumber(out, s.net());
  out += ',';
  if (const auto perHour = s.netPerHour()) AppendNumber(out, std::llround(*perHour));
  out += ',';
  AppendNumber(out, s.trades);
  out += ',';
  AppendNumber(out, s.income);
  out += ',';
  AppendNumber(out, s.expenses);
  out += ',';
  AppendNumber(out, s.tradeProfit);
  out += ',';
  AppendNumber(out, s.cargoLost);
  out += ',';
  AppendNumber(out, s.profit());
  out += ',';
  if (const auto perHour = s.profitPerHour()) AppendNumber(out, std::llround(*perHour));
  out += ',';
  AppendNumber(out, s.unknownSales);
  out += "\r\n";
}

void AppendRunCsv(std::string& out, const SessionRow& s, const TradeRun& r) {
  AppendIsoTime(out, s.startMs);
  out += ',';
  AppendCsvField(out, s.pilot);
  out += ',';
  AppendCsvField(out, r.commodity);
  out += ',';
  AppendCsvField(out, CommodityName(r.commodity));
  out += ',';
  AppendIsoTime(out, r.startMs);
  out += ',';
  AppendIsoTime(out, r.endMs);
  out += ',';
  AppendNumber(out, r.durationMs() / 1000);
  out += ',';
  AppendNumber(out, r.units);
  out += ',';
  AppendNumber(out, r.cost);
  out += ',';
  AppendNumber(out, r.proceeds);
  out += ',';
  if (r.profit) AppendNumber(out, *r.profit);
  out += ',';
  if (const auto perHour = r.profitPerHour()) AppendNumber(out, std::llround(*perHour));
  out += ',';
  out += r.open ? '1' : '0';
  out += "\r\n";
}

bool ForEachRun(LedgerDb& db, const Filter& f, const std::function<bool(const SessionRow&, const TradeRun&)>& row) {
  return db.forEachRun(f, row);
}

namespace {

template <typename Row, typename Each, typename Append>
bool WriteCsv(std::ostream& out, const char* header, Each each, Append append) {
  std::string buffer = header;
  buffer.reserve(1 << 16);
  bool written = true;
  const bool read = each([&](const Row& row) {
    append(buffer, row);
    if (buffer.size() >= (1 << 16) - 512) {
      written = static_cast<bool>(out.write(buffer.data(), static_cast<std::streamsize>(buffer.size())));
      buffer.clear();
    }
    return written;
  });
  if (written) written = static_cast<bool>(out.write(buffer.data(), static_cast<std::streamsize>(buffer.size())));
  return read && written && static_cast<bool>(out.flush());
}

}  // namespace

bool WriteTradesCsv(std::ostream& out, LedgerDb& db, const Filter& f) {
  return WriteCsv<TradeRow>(
      out, kTradeCsvHeader, [&](auto&& row) { return db.forEachTrade(f, row); }, AppendTradeCsv);
}

bool WriteRunsCsv(std::ostream& out, LedgerDb& db, const Filter& f) {
  std::string buffer = kRunCsvHeader;
  bool written = true;
  const bool read = ForEachRun(db, f, [&](const SessionRow& s, const TradeRun& r) {
    AppendRunCsv(buffer, s, r);
    if (buffer.size() >= (1 << 16) - 512) {
      written = static_cast<bool>(out.write(buffer.data(), static_cast<std::streamsize>(buffer.size())));
      buffer.clear();
    }
    return written;
  });
  if (written) written = static_cast<bool>(out.write(buffer.data(), static_cast<std::streamsize>(buffer.size())));
  return read && written && static_cast<bool>(out.flush());
}

bool WriteSessionsCsv(std::ostream& out, LedgerDb& db, const Filter& f) {
  return WriteCsv<SessionRow>(
      out, kSessionCsvHeader, [&](auto&& row) { return db.forEachSession(f, row); }, AppendSessionCsv);
}

}  // namespace orbitra::ledger
