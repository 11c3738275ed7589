/*
 * Reads the game's export file into rGameDataRaw and derives the program's rData from it, and
 * holds the reference tables for commodities, hulls, classes and ranks. TryReadGameDataRaw reads
 * only the leading lines it needs (readLeadingLines), splits them with forEachLine and lets
 * fillLine store each line through LineFields, a table that gives every line index its member and
 * form. ProcessGameData reads into a local record first, then runs DeriveGameData, which turns the
 * raw texts into numbers, bays, flag groups and prices. The lookups at the end search the tables
 * ignoring ASCII case and fall back to -1, "" or the input when nothing matches.
 */
#include "gamedata/uGameData.h"

#include "files/NativeFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace orbitra {

// ---- conversions --------------------------------------------------------------------------------

namespace {

// Keeps messages readable whatever the game wrote: control and non-ASCII bytes are escaped and a
// long text is cut.
std::string printable(std::string_view text) {
  // At most 80 bytes are shown; a longer text gets "..." after them.
  constexpr size_t maxShown = 80;
  std::string out;
  for (size_t i = 0; i < text.size() && i < maxShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Backslash and quote are escaped as well, because the message wraps the text in quotes; a tab
    // shows as "\x09".
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (text.size() > maxShown) out += "...";
  return out;
}

inline bool isLeadingBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The line number in the message counts from 0, the index used by LineFields and fillLine.
ConversionError::ConversionError(int line, std::string text, std::string_view expected)
    : std::runtime_error("Line " + std::to_string(line) + " (counted from 0) of the game's export file: \"" +
                         printable(text) + "\" is not a valid " + std::string(expected)),
      fLine(line),
      fText(std::move(text)) {}

bool TryStrToInt(std::string_view text, int32_t& value) noexcept {
  size_t i = 0;
  while (i < text.size() && isLeadingBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Nothing left after the blanks and the sign is refused, so "", " " and "+" all give false.
  if (i == text.size()) return false;
  // Accumulate the magnitude in 64 bits; a limit check per digit keeps it from overflowing.
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    // Any byte that is not a digit is refused, trailing blanks included: "12 " gives false,
    // although " 12" is accepted.
    if (!isDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // The limit is 2,147,483,648; stopping as soon as it is passed keeps the 64-bit product far
    // from overflow.
    if (magnitude > limit) return false;
  }
  // Only a negative value may reach the limit, so "-2147483648" is accepted and "2147483648" is
  // refused.
  if (!negative && magnitude == limit) return false;
  // value is written only on success; on every false return the caller's value stays as it was.
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool TryStrToFloat(std::string_view text, float& value) noexcept {
  size_t i = 0;
  while (i < text.size() && isLeadingBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Validate the grammar here, so from_chars never sees what we do not accept (inf, nan, hex).
  char normal[64];
  size_t n = 0;
  size_t digits = 0;
  bool separator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      ++digits;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
    } else {
      break;
    }
    // The check keeps eight bytes free for the exponent part written below.
    if (n == sizeof normal - 8) return false;  // far longer than any float the game writes
    normal[n++] = c == ',' ? '.' : c;
  }
  // A separator alone is refused, while "5." and ".5" are accepted.
  if (digits == 0) return false;
  // An exponent needs at least one digit after its optional sign: "1e" and "1e+" give false.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normal[n++] = text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal[n++] = text[i++];
    size_t expDigits = 0;
    for (; i < text.size() && isDigit(text[i]) && n < sizeof normal; ++i, ++expDigits) normal[n++] = text[i];
    if (expDigits == 0) return false;
  }
  // Anything after the number, blanks included, makes it invalid.
  if (i != text.size()) return false;
  float parsed = 0;
  // The sign was taken off before, so from_chars sees a plain number such as "3.25e2"; a result
  // out of range sets ec and gives false.
  const auto [end, ec] = std::from_chars(normal, normal + n, parsed, std::chars_format::general);
  if (ec != std::errc() || end != normal + n) return false;
  // " -3,25e2" ends here as -325.
  value = negative ? -parsed : parsed;
  return true;
}

namespace {

int32_t toInt(std::string_view text, int line) {
  int32_t value = 0;
  // The two-argument call leaves the ConversionError's expected wording at its default.
  if (!TryStrToInt(text, value)) throw ConversionError(line, std::string(text));
  return value;
}

float toFloat(std::string_view text, int line) {
  float value = 0;
  if (!TryStrToFloat(text, value)) throw ConversionError(line, std::string(text), "number");
  return value;
}

// The same test as Trim, on a view, so fillLine can test for blank without copying.
std::string_view trimView(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return text.substr(b, e - b);
}

// ---- files --------------------------------------------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// errno can be 0 after a failed call, so EIO is used to keep the error code non-zero.
[[noreturn]] void throwFileError(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error ? error : EIO, std::generic_category(), what + " \"" + path + "\"");
}

// Opens a regular file for reading. Other kinds (folders, pipes, devices) are refused before
// opening: a pipe would block and a device could stream forever.
FilePtr openRegularFile(const std::string& path, const std::filesystem::file_status& status, std::error_code ec) {
  // ec is the one filled by the caller's status call: a status failure other than not-found ends
  // here as "Cannot read".
  if (ec) throwFileError(ec.value(), "Cannot read", path);
  // Refused from status alone, before opening, so a pipe or device is never read.
  if (!std::filesystem::is_regular_file(status)) throwFileError(EISDIR, "Not a regular file:", path);
  // Cleared first so the errno reported below comes from this open and not from an earlier call.
  errno = 0;
  FilePtr file(OpenForReading(path));
  if (!file) throwFileError(errno, "Cannot open", path);
  return file;
}

// Calls onLine(view) for each line of text; a line ends at CR, LF or CR LF and a final line break
// adds no empty line. Stops early when onLine returns false.
template <class OnLine>
void forEachLine(std::string_view text, OnLine onLine) {
  size_t start = 0;
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      if (!onLine(text.substr(start, i - start))) return;
      // CR LF moves past two bytes so it ends one line; "a\r\nb" gives "a" and "b", while "a\n\nb"
      // gives "a", "" and "b".
      i += (c == '\r' && i + 1 < size && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // Text after the last break is still a line; text ending in a break adds nothing here.
  if (start < size) onLine(text.substr(start));
}

// The game's file is a few kilobytes: 192 lines that take more than 1 MiB are not an export file
// (a hand-edited or runaway one), and are not read, so no text of megabytes reaches the window,
// the ledger or the second screen.
constexpr size_t MaxExportBytes = 1u << 20;

// Reads just enough of the file for its first `wanted` lines (or all of it when shorter).
// Returns false when the file cannot be read or is absurdly large before those lines end.
bool readLeadingLines(std::FILE* file, std::string& buffer, int wanted) {
  char chunk[16384];
  int lines = 0;
  // Kept across chunks, so a CR LF split between two reads still counts as one line end.
  bool lastWasCR = false;
  while (true) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    for (size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      // A CR always ends a line and an LF only when no CR came just before it, the same rule as
      // forEachLine.
      if (c == '\r' || (c == '\n' && !lastWasCR)) {
        if (++lines == wanted) {
          // Appends up to and including the wanted line end and stops reading; for CR LF only the
          // CR is taken, and forEachLine still ends the last line there.
          buffer.append(chunk, i + 1);
          return buffer.size() <= MaxExportBytes;
        }
      }
      lastWasCR = c == '\r';
    }
    buffer.append(chunk, n);
    // A short read means end of file or an error; ferror tells them apart.
    if (n < sizeof chunk) return !std::ferror(file) && buffer.size() <= MaxExportBytes;
    // Checked after each full chunk, so a huge file is given up after a little more than 1 MiB has
    // been read.
    if (buffer.size() > MaxExportBytes) return false;
  }
}

}  // namespace

void LoadTextFile(const std::string& path, std::optional<StringList>& list) {
  std::error_code ec;
  const auto status = std::filesystem::status(PathFromUtf8(path), ec);
  // A missing file leaves list as it was, unset or holding an earlier result.
  if (status.type() == std::filesystem::file_type::not_found) return;
  FilePtr file = openRegularFile(path, status, ec);
  std::string content;
  char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) content.append(chunk, n);
  // Read errors throw std::system_error, like the open failures in openRegularFile.
  if (std::ferror(file.get())) throwFileError(errno, "Cannot read", path);
  // The list is created only when the file was read completely, and its old lines are replaced.
  if (!list) list.emplace();
  list->clear();
  forEachLine(content, [&](std::string_view line) {
    list->emplace_back(line);
    return true;
  });
}

// ---- the raw record -----------------------------------------------------------------------------

namespace {

// Text stores the line as it is, Integer must parse, the Optional forms take a blank line as empty
// or 0, and Ignored stores nothing.
enum class Form : uint8_t { Text, Integer, OptionalText, OptionalInteger, OptionalNumber, Ignored };

// Only the member pointer that matches form is set; the other two stay null.
struct LineField {
  Form form = Form::Ignored;
  std::string rGameDataRaw::*text = nullptr;
  int32_t rGameDataRaw::*integer = nullptr;
  float rGameDataRaw::*number = nullptr;
};

using R = rGameDataRaw;
// The helpers below fill the matching member pointer for the LineFields table.
constexpr LineField text(std::string R::*f) { return {Form::Text, f, nullptr, nullptr}; }
constexpr LineField optionalText(std::string R::*f) { return {Form::OptionalText, f, nullptr, nullptr}; }
constexpr LineField integer(int32_t R::*f) { return {Form::Integer, nullptr, f, nullptr}; }
constexpr LineField optionalInteger(int32_t R::*f) { return {Form::OptionalInteger, nullptr, f, nullptr}; }
constexpr LineField optionalNumber(float R::*f) { return {Form::OptionalNumber, nullptr, nullptr, f}; }
constexpr LineField ignored() { return {}; }

// Index = line of savedata.txt.
// clang-format off
constexpr std::array<LineField, GameDataLineCount> LineFields{{
    /*   0 */ text(&R::PilotName), text(&R::FuelPair), text(&R::CashText), text(&R::Bay01),
    /*   4 */ text(&R::Bay02), text(&R::Bay03), text(&R::Bay04), text(&R::Bay05),
    /*   8 */ text(&R::Bay06), text(&R::Bay07), text(&R::Bay08), text(&R::Bay09),
    /*  12 */ text(&R::Bay10), integer(&R::Line13), integer(&R::Line14), integer(&R::Line15),
    /*  16 */ integer(&R::Line16), integer(&R::Line17), integer(&R::Line18), text(&R::Line19),
    /*  20 */ integer(&R::Line20), integer(&R::Line21), integer(&R::Line22), integer(&R::Line23),
    /*  24 */ integer(&R::Line24), integer(&R::Line25), integer(&R::Line26), integer(&R::Line27),
    /*  28 */ integer(&R::Line28), text(&R::Line29), text(&R::Line30), text(&R::Line31),
    /*  32 */ text(&R::Line32), text(&R::Line33), text(&R::Line34), text(&R::Line35),
    /*  36 */ text(&R::Line36), text(&R::Line37), text(&R::Line38), optionalNumber(&R::Line39),
    /*  40 */ optionalNumber(&R::Line40), optionalNumber(&R::Line41), optionalNumber(&R::Line42), text(&R::Line43),
    /*  44 */ text(&R::Line44), text(&R::Line45), text(&R::Line46), text(&R::Line47),
    /*  48 */ text(&R::Line48), text(&R::Line49), text(&R::Line50), text(&R::Line51),
    /*  52 */ text(&R::Line52), integer(&R::Line53), text(&R::ParticleWeapon), text(&R::BeamWeapon),
    /*  56 */ text(&R::SecWep01), text(&R::SecWep02), text(&R::SecWep03), text(&R::SecWep04),
    /*  60 */ text(&R::SecWep05), text(&R::SecWep06), text(&R::SecWep07), text(&R::SecWep08),
    /*  64 */ text(&R::Equip01), text(&R::Equip02), text(&R::Equip03), text(&R::Equip04),
    /*  68 */ text(&R::Equip05), text(&R::Equip06), text(&R::Equip07), text(&R::Equip08),
    /*  72 */ text(&R::Equip09), text(&R::Equip10), text(&R::Hull), integer(&R::EngineClass),
    /*  76 */ integer(&R::ShieldClass), integer(&R::CargoBayLimit), integer(&R::WingThrustClass), integer(&R::CrewLimit),
    /*  80 */ integer(&R::EquipmentLimit), integer(&R::CMLimit), integer(&R::HardpointLimit), integer(&R::ArmorLimit),
    /*  84 */ integer(&R::Kills), integer(&R::Contracts), integer(&R::CivilianRating), integer(&R::MilitaryRating),
    /*  88 */ integer(&R::Line88), integer(&R::Line89), optionalText(&R::Line90), optionalText(&R::Line91),
    /*  92 */ optionalInteger(&R::Line92), optionalInteger(&R::Line93), integer(&R::Line94), integer(&R::Line95),
    /*  96 */ integer(&R::Line96), integer(&R::Line97), text(&R::Line98), integer(&R::Line99),
    /* 100 */ integer(&R::Line100), integer(&R::Line101), integer(&R::Line102), integer(&R::Line103),
    /* 104 */ integer(&R::Line104), ignored(), integer(&R::Line106), integer(&R::Line107),
    /* 108 */ integer(&R::Line108), integer(&R::Line109), integer(&R::Line110), integer(&R::Line111),
    /* 112 */ integer(&R::Line112), integer(&R::Line113), integer(&R::Line114), integer(&R::Line115),
    /* 116 */ integer(&R::Line116), integer(&R::Line117), integer(&R::Line118), text(&R::Line119),
    /* 120 */ integer(&R::Line120), integer(&R::Line121), integer(&R::Line122), integer(&R::Line123),
    /* 124 */ integer(&R::Line124), text(&R::Line125), text(&R::Line126), text(&R::Line127),
    /* 128 */ text(&R::Line128), text(&R::Line129), integer(&R::Line130), text(&R::Line131),
    /* 132 */ text(&R::Line132), integer(&R::Line133), integer(&R::Line134), integer(&R::Line135),
    /* 136 */ integer(&R::Line136), integer(&R::Line137), integer(&R::Line138), integer(&R::Line139),
    /* 140 */ integer(&R::Line140), integer(&R::Line141), integer(&R::Line142), integer(&R::Line143),
    /* 144 */ integer(&R::Line144), integer(&R::Line145), integer(&R::Line146), integer(&R::Line147),
    /* 148 */ integer(&R::Line148), integer(&R::Line149), integer(&R::Line150), integer(&R::FactionIndex),
    /* 152 */ integer(&R::Line152), integer(&R::Line153), text(&R::FlagGroup01), text(&R::FlagGroup02),
    /* 156 */ text(&R::FlagGroup03), text(&R::FlagGroup04), text(&R::FlagGroup05), text(&R::FlagGroup06),
    /* 160 */ text(&R::FlagGroup07), text(&R::FlagGroup08), text(&R::FlagGroup09), text(&R::FlagGroup10),
    /* 164 */ text(&R::FlagGroup11), text(&R::FlagGroup12), text(&R::FlagGroup13), text(&R::Line167),
    /* 168 */ integer(&R::Line168), text(&R::Line169), text(&R::Line170), text(&R::Line171),
    /* 172 */ text(&R::Price01), text(&R::Price02), text(&R::Price03), text(&R::Price04),
    /* 176 */ text(&R::Price05), text(&R::Price06), text(&R::Price07), text(&R::Price08),
    /* 180 */ text(&R::Price09), text(&R::Price10), text(&R::Price11), text(&R::Price12),
    /* 184 */ text(&R::Price13), text(&R::Price14), text(&R::Price15), text(&R::Price16),
    /* 188 */ text(&R::Price17), text(&R::Price18), integer(&R::Line190), integer(&R::Line191),
}};
// clang-format on

void fillLine(rGameDataRaw& raw, int line, std::string_view value) {
  // line must be a valid index into LineFields; TryReadGameDataRaw calls this only with 0 up to
  // GameDataLineCount - 1.
  const LineField& field = LineFields[static_cast<size_t>(line)];
  switch (field.form) {
    case Form::Text:
      (raw.*field.text).assign(value);
      break;
    case Form::Integer:
      // Throws ConversionError naming this line; members of earlier lines already hold their new
      // values.
      raw.*field.integer = toInt(value, line);
      break;
    // An optional line that is blank after trimming stays empty; otherwise the whole, untrimmed
    // line is taken, as for the plain forms.
    case Form::OptionalText:
      if (trimView(value).empty())
        (raw.*field.text).clear();
      else
        (raw.*field.text).assign(value);
      break;
    case Form::OptionalInteger:
      // A blank line gives 0, but a value with trailing blanks still fails, because toInt gets the
      // untrimmed line.
      raw.*field.integer = trimView(value).empty() ? 0 : toInt(value, line);
      break;
    case Form::OptionalNumber:
      raw.*field.number = trimView(value).empty() ? 0.0f : toFloat(value, line);
      break;
    // The line is read but no member receives it.
    case Form::Ignored:
      break;
  }
}

}  // namespace

GameDataReadResult TryReadGameDataRaw(const std::string& path, rGameDataRaw& raw) {
  std::error_code ec;
  const auto status = std::filesystem::status(PathFromUtf8(path), ec);
  // Only "nothing there" counts as Missing; every other status problem goes through
  // openRegularFile and ends as Unreadable.
  if (status.type() == std::filesystem::file_type::not_found) return GameDataReadResult::Missing;

  // Anything that keeps us from reading the file (the game holding it locked, a folder in its
  // place, an I/O error) only means "not read this time".
  std::string buffer;
  try {
    FilePtr file = openRegularFile(path, status, ec);
    // At most the lines needed are read, so a longer file is accepted and what follows them is
    // never looked at.
    if (!readLeadingLines(file.get(), buffer, GameDataLineCount)) return GameDataReadResult::Unreadable;
  } catch (const std::system_error&) {
    return GameDataReadResult::Unreadable;
  }

  std::string_view content = buffer;
  // Three fixed leading bytes, when present, are dropped so they do not become part of the first
  // line's text.
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::array<std::string_view, GameDataLineCount> lines;
  int count = 0;
  // The callback stops at GameDataLineCount, so lines never takes more entries than it holds.
  forEachLine(content, [&](std::string_view line) {
    lines[static_cast<size_t>(count++)] = line;
    return count < GameDataLineCount;
  });
  // A short file returns before any member is set, so raw stays as it was.
  if (count < GameDataLineCount) return GameDataReadResult::TooShort;

  // fillLine can throw ConversionError here; raw then holds the lines before the bad one, and the
  // exception passes to the caller.
  for (int line = 0; line < GameDataLineCount; ++line) fillLine(raw, line, lines[static_cast<size_t>(line)]);
  return GameDataReadResult::Ok;
}

// Missing, TooShort and Unreadable all give false; a ConversionError from a bad line is not caught
// here.
bool ReadGameDataRaw(const std::string& path, rGameDataRaw& raw) {
  return TryReadGameDataRaw(path, raw) == GameDataReadResult::Ok;
}

// ---- the processed state ------------------------------------------------------------------------

std::string FactionName(int32_t factionIndex) {
  // Indices other than 0, 1 and 2 give "Unknown".
  switch (factionIndex) {
    case 0:
      return "Indepedant";
    case 1:
      return "Alliance";
    case 2:
      return "Federation";
    default:
      return "Unknown";
  }
}

// The targets are only written, field by field, so anything not assigned below keeps its earlier
// value, and a throw leaves data partly updated.
void DeriveGameData(const rGameDataRaw& raw, rData& data) {
  rPlayer& player = data.Player;
  rShipBuild& build = data.ShipBuild;
  // The steps run in this order on purpose: a bad value stops the work where it stands, and the
  // fields of the earlier steps keep their new values.
  player.PilotName = raw.PilotName;

  int32_t cash = 0;
  if (!TryStrToInt(ReplaceAll(raw.CashText, ",", ""), cash)) throw ConversionError(2, raw.CashText);
  player.Cash = cash;

  player.CivilianRating = raw.CivilianRating;
  player.MilitaryRating = raw.MilitaryRating;

  // Fuel pair "first/capacity". Without a "/" both numbers come from the whole line. A bad pair
  // is ignored: both fields keep their values.
  {
    const std::string& line = raw.FuelPair;
    const size_t slash = line.find('/');
    // p is the 1-based position of the slash, or 0 when there is none.
    const int p = slash == std::string::npos ? 0 : static_cast<int>(slash) + 1;
    // Without a slash this is CopyRange(line, 1, -1), the whole untrimmed line; with "100/5000"
    // the slash is at 4, giving "100".
    const std::string first = CopyRange(line, 1, p - 1);
    // With "100/5000" this takes positions 5 to 8, "5000"; without a slash it takes the whole
    // line, trimmed.
    const std::string second = CopyRange(line, p + 1, static_cast<int>(line.size()));
    int32_t firstValue = 0, secondValue = 0;
    if (TryStrToInt(first, firstValue) && TryStrToInt(second, secondValue)) {
      build.FuelPairFirst = firstValue;
      // Integer division: a capacity of 5000 gives a fuel limit of 20, and anything under 250
      // gives 0.
      build.FuelLimit = secondValue / 250;
    }
  }

  player.Faction = FactionName(raw.FactionIndex);
  player.Contracts = raw.Contracts;
  player.Kills = raw.Kills;
  player.CivilianRating = raw.CivilianRating;
  player.MilitaryRating = raw.MilitaryRating;

  player.Pos.Line16 = raw.Line16;
  player.Pos.Line17 = raw.Line17;
  player.Pos.Line18 = raw.Line18;
  player.Pos.Line13 = raw.Line13;
  player.Pos.Line14 = raw.Line14;
  player.Pos.Line15 = raw.Line15;
  player.Pos.Line19 = raw.Line19;

  build.Hull = raw.Hull;
  build.EngineClass = raw.EngineClass;
  build.ShieldClass = raw.ShieldClass;
  build.CargoBayLimit = raw.CargoBayLimit;
  build.WingThrustClass = raw.WingThrustClass;
  build.CrewLimit = raw.CrewLimit;
  build.EquipmentLimit = raw.EquipmentLimit;
  build.CMLimit = raw.CMLimit;
  build.HardpointLimit = raw.HardpointLimit;
  build.ArmorLimit = raw.ArmorLimit;
  build.ParticleWeapon = raw.ParticleWeapon;
  build.BeamWeapon = raw.BeamWeapon;
  const std::array<const std::string*, 8> secWep{&raw.SecWep01, &raw.SecWep02, &raw.SecWep03, &raw.SecWep04,
                                                 &raw.SecWep05, &raw.SecWep06, &raw.SecWep07, &raw.SecWep08};
  for (size_t i = 0; i < secWep.size(); ++i) build.SecWep[i] = *secWep[i];
  const std::array<const std::string*, 10> equip{&raw.Equip01, &raw.Equip02, &raw.Equip03, &raw.Equip04, &raw.Equip05,
                                                 &raw.Equip06, &raw.Equip07, &raw.Equip08, &raw.Equip09, &raw.Equip10};
  for (size_t i = 0; i < equip.size(); ++i) build.Equip[i] = *equip[i];

  {
    int32_t value = 0;
    // ReplaceAll ignores case, so both "250K" and "250k" give 250.
    if (!TryStrToInt(ReplaceAll(raw.Line167, "K", ""), value)) throw ConversionError(167, raw.Line167);
    data.Line167Value = value;
  }

  data.Line102 = raw.Line102;
  data.Line103 = raw.Line103;
  data.Line104 = raw.Line104;
  data.Line99 = raw.Line99;
  data.Line100 = raw.Line100;
  data.Line101 = raw.Line101;

  // The slot count follows the cargo bay limit from the game's line, independent of how many bay
  // lines hold goods.
  data.Cargo.SlotCount = raw.CargoBayLimit;

  // Bay lines "CODE - count", split at the first "-". A line starting with "-" keeps the whole
  // line as its code (a range ending at 0 is the whole text); a line without "-" is an empty bay.
  const std::array<const std::string*, 10> bays{&raw.Bay01, &raw.Bay02, &raw.Bay03, &raw.Bay04, &raw.Bay05,
                                                &raw.Bay06, &raw.Bay07, &raw.Bay08, &raw.Bay09, &raw.Bay10};
  for (size_t i = 0; i < bays.size(); ++i) {
    const std::string& line = *bays[i];
    rBay& bay = data.Cargo.Bays[i];
    // The first dash splits, so "FOOD - 12" gives the code "FOOD" and the text " 12" for the
    // count.
    const size_t dash = line.find('-');
    if (dash == std::string::npos) {
      bay.Code.clear();
      bay.Count = 0;
      continue;
    }
    const int p = static_cast<int>(dash) + 1;
    // p - 1 is the dash's 0-based index; for a line starting with "-" it is 0, and CopyRange
    // returns the whole line.
    bay.Code = Trim(CopyRange(line, 1, p - 1));
    bay.Count = toInt(CopyRange(line, p + 1, static_cast<int>(line.size())), 3 + static_cast<int>(i));
  }

  StringList items;
  items.reserve(8);
  const std::array<const std::string*, 13> flagGroups{
      &raw.FlagGroup01, &raw.FlagGroup02, &raw.FlagGroup03, &raw.FlagGroup04, &raw.FlagGroup05,
      &raw.FlagGroup06, &raw.FlagGroup07, &raw.FlagGroup08, &raw.FlagGroup09, &raw.FlagGroup10,
      &raw.FlagGroup11, &raw.FlagGroup12, &raw.FlagGroup13};
  for (size_t i = 0; i < flagGroups.size(); ++i) {
    const int line = 154 + static_cast<int>(i);
    items.clear();
    // SplitString replaces items, so clearing first only matters for an empty line, which
    // SplitString leaves untouched.
    SplitString(items, *flagGroups[i], '/');
    // Pieces past the fourth are ignored.
    if (items.size() < 4) continue;  // too few items: the group keeps its values
    rFlagGroup& group = data.FlagGroups[i];
    group.Flag = UpperCase(items[0]) == "1";  // untrimmed: " 1" is not set
    // Trimming lets the value pieces carry blanks around them, unlike the flag piece.
    group.Value1 = toInt(Trim(items[1]), line);
    group.Value2 = toInt(Trim(items[2]), line);
    group.Value3 = toInt(Trim(items[3]), line);
  }

  data.Economy.Line168 = raw.Line168;

  auto& slots = data.Economy.Prices.Items;
  const std::array<const std::string*, 18> prices{&raw.Price01, &raw.Price02, &raw.Price03, &raw.Price04, &raw.Price05,
                                                  &raw.Price06, &raw.Price07, &raw.Price08, &raw.Price09, &raw.Price10,
                                                  &raw.Price11, &raw.Price12, &raw.Price13, &raw.Price14, &raw.Price15,
                                                  &raw.Price16, &raw.Price17, &raw.Price18};
  for (size_t i = 0; i < prices.size(); ++i) {
    const int line = 172 + static_cast<int>(i);
    items.clear();
    SplitString(items, *prices[i], '/');
    // Items past the third are ignored; a slot left unchanged keeps the code and price of an
    // earlier cycle.
    if (items.size() < 3) continue;  // too few items: the slot keeps its values
    rCommodity& slot = slots[i];
    slot.Code = Trim(items[0]);
    slot.Price = toInt(Trim(items[1]), line);
    slot.Offset = toInt(Trim(items[2]), line);
  }

  // Runs after the price lines, so each good is priced from its base slot's price just read and
  // overwrites its own slot, whatever the file held there.
  for (const ManufacturedGood& good : ManufacturedGoods) {
    rCommodity& slot = slots[static_cast<size_t>(good.Slot)];
    // The product is taken in 64 bits and divided by 100: a base price of 200 with a factor of 480
    // gives 960.
    const int64_t price = int64_t{slots[static_cast<size_t>(good.BaseSlot)].Price} * good.Factor / 100;
    slot.Code = good.Code;
    // A base price near the 32-bit limit would wrap to a price of the wrong sign; hold it at the limit.
    slot.Price = static_cast<int32_t>(
        std::clamp<int64_t>(price, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    slot.Offset = 0;
  }
}

// Reads into a local record, so rawOut changes only after a complete read without a bad line.
bool ProcessGameData(rGameDataRaw& rawOut, const std::string& path, rData& data) {
  rGameDataRaw raw;
  try {
    // Every failure to read, including a bad number in a line, returns false with rawOut and data
    // untouched.
    if (!ReadGameDataRaw(path, raw)) return false;
  } catch (const std::exception&) {
    // A bad number in the file: this cycle simply has nothing new.
    return false;
  }
  // Outside the try, so a ConversionError from the derived values reaches the caller, with data
  // partly updated and rawOut unchanged.
  DeriveGameData(raw, data);
  rawOut = std::move(raw);
  return true;
}

// ---- reference tables ---------------------------------------------------------------------------

const std::array<CommodityInfo, 27> CommodityTable{{
    {"FOOD", "Food Supplies"},
    {"MEDS", "Medical Supplies"},
    {"HYDR", "Hydrogen Units"},
    {"ELEC", "Electonic Components"},
    {"SOLR", "Solar Components"},
    {"METL", "Metal Ore"},
    {"DIAM", "Diamonds"},
    {"ANTI", "Anitmatter Components"},
    {"FUSN", "Fusion Cells"},
    {"MACH", "Machinery Units"},
    {"TEXT", "Textiles"},
    {"PLAT", "Platinum Ore"},
    {"BIOL", "Biological Samples"},
    {"OXYG", "Oxygen Cells"},
    {"GOLD", "Gold Ore"},
    {"SILV", "Silver Ore"},
    {"WATR", "Water Cells"},
    {"ARMR", "Armor Units"},
    {"MEMR", "Memory Banks"},
    {"BATT", "Batteries"},
    {"EEMT", "Energy Emitters"},
    {"REFM", "Refelective Mirrors"},
    {"FCLM", "Focal Mirrors"},
    {"RADR", "Radio Recievers"},
    {"RADT", "Radio Transmitters"},
    {"PRTA", "Particle Accelerators"},
    {"LENS", "Lenses"},
}};

// The price record keeps RADT before RADR, the reverse of the commodity table.
const std::array<ManufacturedGood, 9> ManufacturedGoods{{
    {18, "MEMR", 3, 480},
    {19, "BATT", 3, 250},
    {20, "EEMT", 7, 75},
    {21, "REFM", 4, 800},
    {22, "FCLM", 4, 150},
    {23, "RADT", 3, 380},
    {24, "RADR", 3, 350},
    {25, "PRTA", 11, 150},
    {26, "LENS", 4, 880},
}};

// CommodityPrice looks at the price slots in this order, and the first slot whose code matches
// wins.
const std::array<int, 27> CommodityPriceSlotOrder{9,  7, 1,  17, 12, 6,  5,  11, 14, 15, 3,  0,  8, 2,
                                                  13, 4, 10, 16, 18, 19, 20, 21, 22, 24, 23, 25, 26};

// Pictures 0-9 are the first ten civilian frames, 10-21 the military frames, 22-31 the rest.
const std::array<HullInfo, 32> HullTable{{
    {"TALON", 0, false,
     "The Talon is a scout class frame that most new mercenaries start their careers in. It is cheap to buy and "
     "is the fastest and most maneuverable frame available, but its weapon capacity and its defenses are "
     "limited, so it is best suited to scouting and light duties."},
    {"OSPREY", 1, false,
     "The Osprey frame expands on the Talon frame with more assembly resources and much more armor. The added "
     "mass costs a little speed and agility, a small price for a frame that can survive far more punishment "
     "than the one it grew from."},
    {"SABER", 2, false,
     "The Saber is a fighter class frame for pilots who want a small but well protected ship. It serves as both "
     "a fighter and a scout, and it remains an affordable choice for mercenaries taking on light and medium "
     "combat work."},
    {"FALCON", 3, false,
     "The Falcon frame expands on the Saber design with a larger body that holds more assembly resources and "
     "more armor. Despite its size it performs much like the Saber, making it a natural step up for a growing "
     "combat pilot."},
    {"RAPTOR", 4, false,
     " The Raptor frame is a unique compact design that packs composite armor into a small profile. Its strong "
     "energy system gives the shields plenty of power, letting the Raptor hold its own in a fight despite its "
     "modest size."},
    {"PHOENIX", 5, false,
     "The Phoenix class frame is a revised version of the Raptor with a wider body. The extra width brings more "
     "assembly resources and more armor, at the cost of being slightly less agile than the compact design it "
     "came from."},
    {"EAGLE", 6, false,
     "Designed to survive intense large scale battles, the Eagle carries triple-layer armor and a generous "
     "supply of assembly resources. Its mass limits both agility and speed, so it rewards pilots who value "
     "staying power over maneuvering."},
    {"RENEGADE", 7, false,
     "The Renegade class frame was built as a combat oriented upgrade to the Eagle. It adds 25 more assembly "
     "points and another layer of armor, giving pilots room for heavier equipment while keeping the Eagle's "
     "proven layout."},
    {"CENTURION", 8, false,
     "Considered the battleship among mercenaries, the Centurion is expensive to buy and to equip. Its size and "
     "protection make it a fearsome combat platform, and with its capacity it can also serve as a very safe "
     "transport for valuable cargo."},
    {"LEVIATHAN", 9, false,
     "Several private mercenary groups pooled their resources to build a rival to the Centurion. The result is "
     "the Leviathan, a massive frame with unequalled assembly resources and armor that few opponents are willing "
     "to face head on."},
    {"ARROW", 22, false,
     "One of the first Federation frames offered to independent pilots, the Arrow is a very agile light frame. "
     "It is over 20% more maneuverable than the Talon, a favorite of pilots who rely on evasion rather than "
     "armor."},
    {"SCORPION", 23, false,
     "The Scorpion offers a robust platform for a light frame, with a high design capacity for its class. That "
     "flexibility lets it serve as a light transport, a combat ship or a racer, depending on how its owner "
     "equips it."},
    {"HUNTER", 24, false,
     "The Hunter is a sleek design built for speed. Its moderate assembly capacity still leaves room for cargo "
     "and defenses, making it a good choice for traders who need to move goods quickly through hostile space."},
    {"TYPHOON", 25, false,
     "The Typhoon frame is a very capable medium combat platform. A thick sub-frame gives it excellent "
     "structural strength, and its strong shield core keeps it in the fight long after lighter frames would "
     "have withdrawn."},
    {"VENTURE", 26, false,
     "The Venture was designed for moderate transport duties. It offers a high assembly capacity, a multi-coil "
     "shield core to protect its cargo and strong thrusters that keep it responsive even when its bays are "
     "full."},
    {"SENTINEL", 27, false,
     "Named after the defensive combat role it was built for, the Sentinel is an escort and support frame. It "
     "is designed to stay close to the ships it protects and to take a hit for them, trading speed for "
     "resilience."},
    {"GUARDIAN", 28, false,
     "The Guardian is based on the Sentinel's design but carries more armor, more assembly capacity and "
     "stronger shields. The extra protection makes it slower than the Sentinel, yet it remains a dependable "
     "escort in heavy fighting."},
    {"PALADIN", 29, false,
     "The Paladin frame is designed to provide a high cargo and weapon capacity without giving up performance. "
     "It is fast and agile for a heavy design, and mercenaries often choose it for heavy combat where both "
     "firepower and mobility count."},
    {"TITAN", 30, false,
     "Designed to be a heavy transport, the Titan can carry many advanced upgrades along with its cargo. Despite "
     "its size it is more maneuverable than a Centurion, which makes it popular with traders who work dangerous "
     "routes."},
    {"STARMASTER", 31, false,
     "Little is known about this frame. Only the wealthiest mercenaries have managed to acquire a Starmaster, "
     "and those who own one rarely share where it came from or what it is truly capable of."},
    {"PULSAR", 10, true,
     "The Pulsar is a lightweight scout spacecraft built for fast reconnaissance. It carries an 8-hardpoint "
     "missile rail, but its armor is minimal, so its pilots rely on speed to stay out of trouble."},
    {"SHADOW", 11, true,
     "The Shadow is the Navy's primary light attack fighter. It combines a high payload with strong shield "
     "output and handles well in atmosphere, so it can strike targets both in open space and near planets."},
    {"EVOCH", 12, true,
     "The Evoch was the benchmark of Alliance military fighter technology for many years. It is extremely agile "
     "and fast, and its reflective armor helps it shrug off energy weapons that would cripple other fighters of "
     "its size."},
    {"LAMPREY", 13, true,
     "The Lamprey is based on the Evoch platform and serves as its strike variant. It gives up some of the "
     "Evoch's speed in exchange for heavier armor and stronger shields, letting it press attacks against "
     "defended targets."},
    {"AVENGER", 14, true,
     "The Avenger is designed to be a heavy interceptor and strike spacecraft. It is the Navy's main craft for "
     "strike and intercept missions, able to chase down raiders and deliver heavy ordnance against larger "
     "targets."},
    {"PREDATOR", 15, true,
     "The Predator is generally regarded as the Navy's most powerful heavy attack spacecraft. It carries the "
     "heaviest armor of any military frame, but it is costly to build and to repair, so the Navy saves it for "
     "critical missions."},
    {"RAZOR", 16, true,
     "The Razor is categorized as a scout but is often flown as a light fighter. Its forgiving handling makes it "
     "the Navy's choice for training new pilots, and it is a common sight on patrols near military stations."},
    {"WRAITH", 17, true,
     "Considered to be the front line fighter of the Navy, the Wraith is a multi-purpose strike fighter. Its 8 "
     "hardpoints let it carry a wide mix of ordnance, so one squadron can handle escort, patrol and strike "
     "duties."},
    {"NIGHTHAWK", 18, true,
     "The Nighthawk is a heavily redesigned version of the Evoch. It improves on its ancestor in every area, "
     "from speed to armor to shields, but it burns more fuel and costs considerably more to build and "
     "maintain."},
    {"FIRESTAR", 19, true,
     "Considered by many to be the best overall strike spacecraft, the Firestar was built to replace the "
     "Avenger. It is faster and more agile than the craft it succeeds while keeping the striking power that "
     "made the Avenger famous."},
    {"SHRIKE", 20, true,
     "The Shrike is a major redesign of the Avenger platform. It is a heavy attack craft built to engage "
     "capital ships, with the armor and firepower needed to survive close runs against heavily defended "
     "targets."},
    {"CHIMERA", 21, true,
     "The Chimera is the result of numerous experiments with advanced military technology. It is the ultimate "
     "heavy attack craft, but its fuel burn is high and its cost enormous, so only a few squadrons ever fly "
     "it."},
}};

// Class numbers start at 1: className maps number n to entry n - 1.
const std::array<std::string_view, 10> ShieldClassNames{
    "1 Resistor Pack (+2%)",     "2 Resistor Packs (+4%)", "3 Resistor Packs (+8%)",  "4 Resistor Packs (+12%)",
    "5 Resistor Packs (+15%)",   "Titanium Hull Plating",  "Reflective Hull Plating", "Reactive Hull Plating",
    "Silica Fiber Hull Plating", "Composite Hull Plating"};

const std::array<std::string_view, 10> EngineClassNames{
    "Illumine MK I Engine",    "Illumine MK II Engine",   "Voyage MK I Engine",  "Voyage MK II Engine",
    "Richton Ion Engine",      "Richton MKII Ion Engine", "Neptune MK I Engine", "Neptune MK II Engine",
    "Quantum Ion MK I Engine", "Quantum Ion MK II Engine"};

const std::array<std::string_view, 12> WingThrustClassNames{
    "StarSail MK I", "StarSail MK II", "Archer MK I",  "Archer MK II",  "Elevon MK I",   "Elevon Mk II",
    "Ascent MK I",   "Ascent MK II",   "Mercury MK I", "Mercury MK II", "Aerovoch MK I", "Aerovoch MK II"};

// These open the lowest and the highest range, so the ends of a table cover every int32.
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

// The ranges follow one another without gaps from the lowest int32 to the highest, so every rating
// matches exactly one: 0 is Rookie and 500 is Skilled, index 3.
const std::array<RankRange, 10> CivilianRanks{{
    {"Rookie", Int32Min, 24},
    {"Novice", 25, 99},
    {"Competant", 100, 499},
    {"Skilled", 500, 999},
    {"Advanced", 1000, 1999},
    {"Expert", 2000, 2999},
    {"Master", 3000, 4999},
    {"Superior", 5000, 7499},
    {"Veteran", 7500, 9998},
    {"Legend", 9999, Int32Max},
}};

// Each military range ends 1,000,000 below the start of the next; a rating in the gap between two
// ranges (4,500,000, say) matches none and keeps the caller's start rank. Our own choices:
// - Lieutenant Junior Grade 25,000,000..49,000,000 and Lieutenant 50,000,000..149,000,000 follow
//   that rule from their fixed starts.
// - Commodore and Admiral split 750,000,000..998,000,000 into two equal steps of 125,000,000
//   (Commodore 750,000,000..874,000,000, Admiral 875,000,000..998,000,000), about the widening
//   steps of the ranks below them.
const std::array<RankRange, 10> MilitaryRanks{{
    {"Trainee", 0, 4'000'000},
    {"Ensign", 5'000'000, 24'000'000},
    {"Lieutenant Junior Grade", 25'000'000, 49'000'000},
    {"Lieutenant", 50'000'000, 149'000'000},
    {"Lieutenant Commander", 150'000'000, 249'000'000},
    {"Commander", 250'000'000, 499'000'000},
    {"Captain", 500'000'000, 749'000'000},
    {"Commodore", 750'000'000, 874'000'000},
    {"Admiral", 875'000'000, 998'000'000},
    {"Fleet Admiral", 999'000'000, Int32Max},
}};

// ---- lookups ------------------------------------------------------------------------------------

namespace {

// ASCII case-insensitive equality, no trimming.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are required first, so a code with a trailing blank never matches.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// A linear search over the table; the first entry with an equal code is returned, or null.
const CommodityInfo* findCommodity(std::string_view code) {
  for (const CommodityInfo& c : CommodityTable)
    if (sameIgnoringCase(code, c.Code)) return &c;
  return nullptr;
}

const HullInfo* findHull(std::string_view hull) {
  for (const HullInfo& h : HullTable)
    if (sameIgnoringCase(hull, h.Name)) return &h;
  return nullptr;
}

template <size_t N>
std::string className(const std::array<std::string_view, N>& names, int32_t number) {
  // Numbers outside 1..N come back as their decimal text: ShieldClassName(3) gives "3 Resistor
  // Packs (+8%)" and ShieldClassName(0) gives "0".
  if (number >= 1 && number <= static_cast<int32_t>(N)) return std::string(names[static_cast<size_t>(number - 1)]);
  return std::to_string(number);
}

int32_t classCost(int32_t number, int32_t lowest, int32_t highest) {
  // Inside the range the cost is the number times 1000, outside it a flat 1000: EngineClassCost(5)
  // is 5000, EngineClassCost(1) and (12) are 1000.
  return number >= lowest && number <= highest ? number * 1000 : 1000;
}

}  // namespace

std::string CommodityName(std::string_view code) {
  const CommodityInfo* c = findCommodity(code);
  // An unknown code is returned as it was given, so the caller always has something to show.
  return std::string(c ? c->Name : code);
}

int CommodityImageIndex(std::string_view code) {
  const CommodityInfo* c = findCommodity(code);
  // The index is the entry's position in CommodityTable, the same ignoring case: "food" gives 0,
  // an unknown code -1.
  return c ? static_cast<int>(c - CommodityTable.data()) : -1;
}

// Matches the codes stored in prices, not the commodity table; -1 when no slot has the code.
int32_t CommodityPrice(std::string_view code, const rPrices& prices) {
  for (int slot : CommodityPriceSlotOrder) {
    const rCommodity& item = prices.Items[static_cast<size_t>(slot)];
    if (sameIgnoringCase(code, item.Code)) return item.Price;
  }
  return -1;
}

int HullImageIndex(std::string_view hull) {
  const HullInfo* h = findHull(hull);
  return h ? h->Picture : -1;
}

std::string HullDescription(std::string_view hull) {
  const HullInfo* h = findHull(hull);
  // An unknown hull gives an empty description rather than an error.
  return h ? std::string(h->Description) : std::string();
}

// An unknown hull counts as not military.
bool IsMilitaryHull(std::string_view hull) {
  const HullInfo* h = findHull(hull);
  return h && h->Military;
}

std::string ShieldClassName(int32_t shieldClass) { return className(ShieldClassNames, shieldClass); }
std::string EngineClassName(int32_t engineClass) { return className(EngineClassNames, engineClass); }
std::string WingThrustClassName(int32_t wingThrustClass) { return className(WingThrustClassNames, wingThrustClass); }

int32_t EngineClassCost(int32_t engineClass) { return classCost(engineClass, 2, 11); }
int32_t ShieldClassCost(int32_t shieldClass) { return classCost(shieldClass, 2, 10); }
int32_t WingThrustClassCost(int32_t wingThrustClass) { return classCost(wingThrustClass, 2, 12); }

namespace {
// The first range holding the rating gives the name and its index in the table; a rating in none
// of them returns start unchanged.
RankInfo rankOf(const std::array<RankRange, 10>& ranks, int32_t rating, RankInfo start) {
  for (size_t i = 0; i < ranks.size(); ++i)
    if (rating >= ranks[i].Min && rating <= ranks[i].Max) return {std::string(ranks[i].Name), static_cast<int>(i)};
  return start;
}
}  // namespace

// Every rating matches a civilian range, so the result comes from the table.
RankInfo CivilianRankName(int32_t rating) { return rankOf(CivilianRanks, rating, {"Rookie", 0}); }

// A negative military rating or one in a gap, such as 4,500,000, returns the caller's start.
RankInfo MilitaryRankName(int32_t rating, RankInfo start) { return rankOf(MilitaryRanks, rating, std::move(start)); }

}  // namespace orbitra
