#include "ledger/LedgerCsv.h"

#include "gamedata/uGameData.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <optional>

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

namespace {

// One line of CSV: a comma before every field but the first, texts quoted when they must be, an
// unknown value left empty, CR LF at the end.
class CsvLine {
 public:
  explicit CsvLine(std::string& out) : fOut(out) {}
  CsvLine& text(std::string_view v) { return next(), AppendCsvField(fOut, v), *this; }
  CsvLine& number(int64_t v) { return next(), AppendNumber(fOut, v), *this; }
  CsvLine& number(std::optional<int64_t> v) {
    next();
    if (v) AppendNumber(fOut, *v);
    return *this;
  }
  CsvLine& rounded(std::optional<double> v) {
    next();
    if (v) AppendNumber(fOut, std::llround(*v));
    return *this;
  }
  CsvLine& money(std::optional<double> v) {
    next();
    if (v) AppendMoney(fOut, *v);
    return *this;
  }
  CsvLine& time(int64_t ms) { return next(), AppendIsoTime(fOut, ms), *this; }
  void end() { fOut += "\r\n"; }

 private:
  void next() {
    if (fFields++ > 0) fOut += ',';
  }
  std::string& fOut;
  int fFields = 0;
};

}  // namespace

void AppendTradeCsv(std::string& out, const TradeRow& t) {
  CsvLine(out)
      .time(t.atMs)
      .text(t.pilot)
      .text(t.kind)
      .text(t.commodity)
      .text(CommodityName(t.commodity))
      .number(t.units)
      .money(t.valueKnown ? std::optional<double>(t.unitPrice) : std::nullopt)
      .number(t.localPrice >= 0 ? std::optional<int64_t>(t.localPrice) : std::nullopt)
      .number(t.valueKnown ? std::optional<int64_t>(t.value) : std::nullopt)
      .number(t.profit)
      .text(t.place)
      .end();
}

void AppendSessionCsv(std::string& out, const SessionRow& s) {
  CsvLine(out)
      .time(s.startMs)
      .time(s.endMs)
      .text(s.pilot)
      .number(s.durationMs() / 1000)
      .number(s.cashStart)
      .number(s.cashEnd)
      .number(s.net())
      .rounded(s.netPerHour())
      .number(s.trades)
      .number(s.income)
      .number(s.expenses)
      .number(s.tradeProfit)
      .number(s.cargoLost)
      .number(s.profit())
      .rounded(s.profitPerHour())
      .number(s.unknownSales)
      .end();
}

void AppendRunCsv(std::string& out, const SessionRow& s, const TradeRun& r) {
  CsvLine(out)
      .time(s.startMs)
      .text(s.pilot)
      .text(r.commodity)
      .text(CommodityName(r.commodity))
      .time(r.startMs)
      .time(r.endMs)
      .number(r.durationMs() / 1000)
      .number(r.units)
      .number(r.cost)
      .number(r.proceeds)
      .number(r.profit)
      .rounded(r.profitPerHour())
      .number(r.open ? 1 : 0)
      .end();
}

bool ForEachRun(LedgerDb& db, const Filter& f, const std::function<bool(const SessionRow&, const TradeRun&)>& row) {
  return db.forEachRun(f, row);
}

namespace {

// The header, then the lines fill appends to the buffer it is given, written out in blocks of
// about 64 KiB; fill calls written() after each line and stops when it says false.
template <typename Fill>
bool WriteCsv(std::ostream& out, const char* header, Fill fill) {
  std::string buffer = header;
  buffer.reserve(1 << 16);
  bool written = true;
  auto flushed = [&] {
    if (buffer.size() >= (1 << 16) - 512) {
      written = static_cast<bool>(out.write(buffer.data(), static_cast<std::streamsize>(buffer.size())));
      buffer.clear();
    }
    return written;
  };
  const bool read = fill(buffer, flushed);
  if (written) written = static_cast<bool>(out.write(buffer.data(), static_cast<std::streamsize>(buffer.size())));
  return read && written && static_cast<bool>(out.flush());
}

}  // namespace

bool WriteTradesCsv(std::ostream& out, LedgerDb& db, const Filter& f) {
  return WriteCsv(out, kTradeCsvHeader, [&](std::string& buffer, auto& written) {
    return db.forEachTrade(f, [&](const TradeRow& t) { return AppendTradeCsv(buffer, t), written(); });
  });
}

bool WriteRunsCsv(std::ostream& out, LedgerDb& db, const Filter& f) {
  return WriteCsv(out, kRunCsvHeader, [&](std::string& buffer, auto& written) {
    return ForEachRun(db, f, [&](const SessionRow& s, const TradeRun& r) { return AppendRunCsv(buffer, s, r), written(); });
  });
}

bool WriteSessionsCsv(std::ostream& out, LedgerDb& db, const Filter& f) {
  return WriteCsv(out, kSessionCsvHeader, [&](std::string& buffer, auto& written) {
    return db.forEachSession(f, [&](const SessionRow& s) { return AppendSessionCsv(buffer, s), written(); });
  });
}

}  // namespace orbitra::ledger
