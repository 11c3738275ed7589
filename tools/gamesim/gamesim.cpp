// orbitra-gamesim: plays a pilot for Orbitra to watch. It fills a profile folder the way a running
// Evochron Legacy SE does (savedata.txt rewritten about once a second through a temporary file,
// pilotnames.sw, a flight log that grows as things happen, ten ship templates, key maps and quest
// files) and changes the pilot's situation as it goes: cash rises and falls, the hold fills up bay
// by bay until it is full, then is flown to the next station and sold off there, a bounty comes in
// and repairs are paid now and then, prices drift. Its four places each have a market of their own
// (what is cheap at one sells dearer at another), whose prices move every half minute. Some polls hold two things at once, as the game's
// file does: a purchase with repairs paid, a sale with a bounty; now and then cargo is jettisoned,
// and every third voyage is a long flight (11 minutes of game time) with the file still rewritten.
//
//   orbitra-gamesim PROFILE_DIR [--interval MS] [--speed FACTOR] [--seconds N] [--once] [--seed N]
//
// --interval is the time between two rewrites (1000 ms); --speed runs the game that many times
// faster (the interval divided by it); --seconds ends the run after that long; --once writes the
// files once and ends; --seed fixes the random course (7), so two runs with the same seed write
// the same files. SIGINT and SIGTERM end the run after the current rewrite.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t gStop = 0;
extern "C" void onSignal(int) { gStop = 1; }

const char* const kCodes[18] = {"FOOD", "MEDS", "HYDR", "ELEC", "SOLR", "METL", "DIAM", "ANTI", "FUSN",
                                "MACH", "TEXT", "PLAT", "BIOL", "OXYG", "GOLD", "SILV", "WATR", "ARMR"};
const char* const kNames[18] = {"Food Supplies",
                                "Medical Supplies",
                                "Hydrogen Fuel",
                                "Electronic Components",
                                "Solar Cells",
                                "Metal Ore",
                                "Diamonds",
                                "Antimatter",
                                "Fusion Cores",
                                "Machinery",
                                "Textiles",
                                "Platinum",
                                "Biological Samples",
                                "Oxygen",
                                "Gold",
                                "Silver",
                                "Water",
                                "Armor Plating"};
const int kBasePrices[18] = {180, 420, 95, 120, 7, 60, 2400, 1350, 310, 540, 140, 980, 760, 85, 1800, 900, 45, 650};
const char* const kStations[4] = {"Sol Station", "Vega Outpost", "Tau Ceti Yard", "Sapphire Hub"};
const char* const kSectors[4] = {"Sol", "Vega", "Tau Ceti", "Sapphire"};

struct Bay {
  std::string code;
  int count = 0;
};

struct Pilot {
  std::string name = "Kestrel Vance";
  long long cash = 1250000;
  int slotCount = 6;
  std::vector<Bay> bays = std::vector<Bay>(10);
  int prices[18];
  int offsets[18];
  int kills = 42, contracts = 17, civ = 1240, mil = 5200000;
  int tick = 0;
  int place = 0;         // index into kStations / kSectors
  bool arrived = false;  // a full hold was flown to the next station and waits to be sold
  int voyages = 0;
  int flightLeft = 0;     // game seconds of a long flight still to go
  bool longHaul = false;  // this voyage is a long one
  int purchases = 0;
};

// Joins texts. (GCC 12 warns falsely about "literal" + std::string at -O3.)
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string out;
  (out.append(parts), ...);
  return out;
}

std::string withThousands(long long v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  int n = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (n && n % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++n;
  }
  return v < 0 ? "-" + out : out;
}

// The game's own clock in the news log: one game minute per tick, from day 3 on.
std::string gameTime(int tick) {
  const int minutes = 8 * 60 + tick;
  char buf[48];
  std::snprintf(buf, sizeof buf, "Day %d %02d:%02d:%02d", 3 + minutes / (24 * 60), minutes / 60 % 24, minutes % 60,
                (tick * 17) % 60);
  return buf;
}

std::string savedata(const Pilot& p) {
  std::vector<std::string> l(192, "0");
  l[0] = p.name;
  l[1] = "48000/120000";
  l[2] = withThousands(p.cash);
  for (int i = 0; i < 10; ++i)
    l[3 + i] = p.bays[i].code.empty() ? "" : p.bays[i].code + " - " + std::to_string(p.bays[i].count);
  // Each place has its own spot; the pilot moves about it a little.
  const int pos[6] = {-12 + 40 * p.place, 4 - 15 * p.place, 37 + 22 * p.place,
                      55120 - 20000 * p.place, -1830 + 7000 * p.place, 90412 - 30000 * p.place};
  for (int i = 0; i < 6; ++i) l[13 + i] = std::to_string(pos[i] + p.tick % 7);
  l[19] = std::string("Sector ") + kSectors[p.place];
  const std::string none = "none", dash = "-", number = "1.5";
  std::fill(l.begin() + 29, l.begin() + 39, none);
  std::fill(l.begin() + 39, l.begin() + 43, number);
  l[40].clear();
  std::fill(l.begin() + 43, l.begin() + 53, dash);
  l[54] = "Plasma Cannon";
  l[55] = "Ion Beam";
  const char* sec[8] = {
      "Swarm Missile", "Swarm Missile", "Tracer Missile", "Tracer Missile", "Nova Missile", "Mine", "", ""};
  for (int i = 0; i < 8; ++i) l[56 + i] = sec[i];
  const char* eq[10] = {"Shield Booster",
                        "Fuel Processor",
                        "Energy Converter",
                        "Cloaking Device",
                        "Tractor Beam",
                        "Repair System",
                        "",
                        "",
                        "",
                        ""};
  for (int i = 0; i < 10; ++i) l[64 + i] = eq[i];
  l[74] = "Paladin";
  l[75] = "7";
  l[76] = "8";
  l[77] = std::to_string(p.slotCount);
  l[78] = "9";
  l[79] = "4";
  l[80] = "10";
  l[81] = "6";
  l[82] = "8";
  l[83] = "12";
  l[84] = std::to_string(p.kills);
  l[85] = std::to_string(p.contracts);
  l[86] = std::to_string(p.civ);
  l[87] = std::to_string(p.mil);
  l[90] = "";
  l[91] = "";
  l[92] = "";
  l[93] = "";
  l[98] = kStations[p.place];
  l[105] = "(unused)";
  l[119] = kSectors[(p.place + 1) % 4];
  for (int i = 125; i <= 129; ++i) l[i] = "x";
  l[131] = "Tau";
  l[132] = "Ceti";
  l[151] = "1";
  for (int i = 0; i < 13; ++i) l[154 + i] = (i % 3 == 0 ? "1/" : "0/") + std::to_string(i * 10) + "/20/30";
  l[167] = "250K";
  l[168] = "3";
  std::fill(l.begin() + 169, l.begin() + 172, dash);
  for (int i = 0; i < 18; ++i)
    l[172 + i] = std::string(kCodes[i]) + "/" + std::to_string(p.prices[i]) + "/" + std::to_string(p.offsets[i]);
  std::string out;
  for (const auto& s : l) out += s + "\r\n";
  return out;
}

// Written to a temporary name beside the file and renamed over it, so a reader never sees half a
// file, and the folder never holds a truncated one.
bool writeFile(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    if (!f.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

bool appendLine(const fs::path& path, const std::string& line) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  f << line << "\r\n";
  return static_cast<bool>(f.flush());
}

bool writeProfile(const fs::path& dir) {
  bool ok = writeFile(dir / "pilotnames.sw", "0,Kestrel Vance,2026-11-02\r\n1,Wren Calder,2026-12-01\r\n");
  ok = ok && writeFile(dir / "pilot0se.sw", std::string(4096, 'P'));
  ok = ok && writeFile(dir / "pilot1se.sw", std::string(4096, 'W'));
  ok = ok && writeFile(dir / "maplog0.sw", "maplog\r\n");
  std::string log;
  const char* lines[] = {
      "[CONTRACT] (Day 3 07:00:12) <Deliver 20 units of Food Supplies to Vega Outpost, pays 9,500 cr> (Sol)",
      "[EVENT] (Day 3 07:20:40) <Jump drive engaged, arrived at Sol Gate> (Sol)",
      "[NOTICE] (Day 3 07:45:03) <Fuel prices rising in sector> (Sol)",
  };
  for (const char* s : lines) log += std::string(s) + "\r\n";
  ok = ok && writeFile(dir / "flightlog0.sw", log);
  ok = ok && writeFile(dir / "flightlog1.sw", "[EVENT] (Day 1 09:00:00) <First flight> (Sol)\r\n");
  for (int i = 0; i < 4; ++i) ok = ok && writeFile(dir / ("keymap" + std::to_string(i) + ".sw"), "keys\r\n");
  const char* templates[10][2] = {{"Trader Mk1", "PALADIN"}, {"Scout", "TALON"},   {"Escort", "OSPREY"},
                                  {"Raider", "SABER"},       {"Hunter", "FALCON"}, {"Courier", "RAPTOR"},
                                  {"Lancer", "PHOENIX"},     {"Warden", "EAGLE"},  {"Outlaw", "RENEGADE"},
                                  {"Flagship", "CENTURION"}};
  for (int i = 0; i < 10; ++i)
    ok = ok && writeFile(dir / ("shiptemplate" + std::to_string(i) + ".sw"),
                         std::string(templates[i][0]) + "\r\n" + templates[i][1] + "\r\n");
  ok = ok && writeFile(dir / "weapontemplate0.sw", "w\r\n");
  ok = ok && writeFile(dir / "engineeringtemplate0.sw", "e\r\n");
  std::error_code ec;
  fs::create_directories(dir / "Quests" / "Vega", ec);
  ok = ok && !ec;
  ok = ok && writeFile(dir / "Quests" / "quest1.txt", "The first quest\r\n");
  ok = ok && writeFile(dir / "Quests" / "Vega" / "quest2.txt", "A quest near Vega\r\n");
  return ok;
}

// Each place's market: its own lean on each commodity, in percent (-30 to 30), so what is cheap at
// one place sells dearer at another.
int placeLean(int place, int commodity) { return (commodity * 37 + place * 53) % 61 - 30; }

// The prices the market shows, from the drift and the place.
void setPrices(Pilot& p) {
  for (int i = 0; i < 18; ++i)
    p.prices[i] = std::max(1, kBasePrices[i] * (100 + p.offsets[i] + placeLean(p.place, i)) / 100);
}

// How often, in game seconds, a market's prices move.
constexpr int kMarketTicks = 30;

// One game second. Returns the news line it made, if any.
std::optional<std::string> step(Pilot& p, std::mt19937& rng) {
  ++p.tick;
  for (int i = 0; i < 18; ++i) {
    std::uniform_int_distribution<int> drift(-2, 2);
    p.offsets[i] = std::max(-40, std::min(40, p.offsets[i] + drift(rng)));
  }
  // A market keeps its prices for a while: an unchanged market is rewritten many times.
  if (p.tick % kMarketTicks == 0) setPrices(p);
  const std::string when = cat("(", gameTime(p.tick), ")");
  const std::string where = cat("(", kSectors[p.place], ")");
  // Fill the hold one purchase at a time, topping up a part-filled bay before opening the next;
  // once every unit is taken, fly on and sell everything.
  int units = 0;
  for (int i = 0; i < p.slotCount; ++i) units += p.bays[i].count;
  if (p.flightLeft > 0) {
    // A long flight: nothing is bought or sold, the game keeps writing its file.
    if (--p.flightLeft > 0) return std::nullopt;
  }
  if (p.tick % 3 == 0) {
    // A full hold is flown to the next station first and sold there, as a trader does.
    if (units >= p.slotCount * 25 && !p.arrived) {
      if (p.voyages % 3 == 2 && !p.longHaul) {
        p.longHaul = true;
        p.flightLeft = 11 * 60;
        return cat("[EVENT] ", when, " <Long haul to ", kStations[(p.place + 1) % 4], " started> ", where);
      }
      p.longHaul = false;
      ++p.voyages;
      p.place = (p.place + 1) % 4;
      setPrices(p);
      p.arrived = true;
      return cat("[EVENT] ", when, " <Docked at ", kStations[p.place], "> (", kSectors[p.place], ")");
    }
    if (units >= p.slotCount * 25) {
      p.arrived = false;
      long long income = 0;
      for (auto& b : p.bays) {
        for (int i = 0; i < 18; ++i)
          if (b.code == kCodes[i]) income += static_cast<long long>(p.prices[i]) * b.count;
        b = Bay{};
      }
      p.cash += income;
      ++p.contracts;
      p.civ += 15;
      if (p.contracts % 2 == 0) {
        // A bounty paid out in the same moment as the sale.
        p.cash += 3500;
        ++p.kills;
        return cat("[SELL] ", when, " <Sold the whole hold for ", withThousands(income),
                   " cr; bounty of 3,500 cr collected> (", kSectors[p.place], ")");
      }
      return cat("[SELL] ", when, " <Sold the whole hold for ", withThousands(income), " cr> (", kSectors[p.place],
                 ")");
    }
    for (int i = 0; i < p.slotCount; ++i) {
      Bay& bay = p.bays[i];
      if (bay.count >= 25) continue;
      int c = 0;
      if (bay.code.empty()) {
        std::uniform_int_distribution<int> pick(0, 17);
        c = pick(rng);
        bay.code = kCodes[c];
      } else {
        while (c < 17 && bay.code != kCodes[c]) ++c;
      }
      std::uniform_int_distribution<int> amount(8, 25);
      const int n = std::min(25 - bay.count, amount(rng));
      bay.count += n;
      p.cash -= static_cast<long long>(p.prices[c]) * n;
      if (++p.purchases % 4 == 0) {
        // Repairs paid in the same moment as the purchase.
        p.cash -= 1200;
        return cat("[BUY] ", when, " <Bought ", std::to_string(n), " ", kNames[c], " at ", withThousands(p.prices[c]),
                   " cr each; hull repairs paid, 1,200 cr> ", where);
      }
      return cat("[BUY] ", when, " <Bought ", std::to_string(n), " ", kNames[c], " at ", withThousands(p.prices[c]),
                 " cr each> ", where);
    }
  } else if (p.tick % 7 == 0) {
    p.cash += 3500;  // a bounty
    ++p.kills;
    p.mil += 250000;
    return cat("[EVENT] ", when, " <Bounty of 3,500 cr collected> ", where);
  } else if (p.tick % 11 == 0) {
    p.cash -= 1200;  // repairs
    return cat("[NOTICE] ", when, " <Hull repairs paid, 1,200 cr> ", where);
  } else if (p.tick % 53 == 0) {
    // Cargo jettisoned: a few units of the fullest bay go overboard, no money changes hands.
    auto fullest = std::max_element(p.bays.begin(), p.bays.begin() + p.slotCount,
                                    [](const Bay& a, const Bay& b) { return a.count < b.count; });
    if (fullest->count > 0) {
      const int n = std::min(fullest->count, 3);
      int c = 0;
      while (c < 17 && fullest->code != kCodes[c]) ++c;
      fullest->count -= n;
      if (fullest->count == 0) *fullest = Bay{};
      return cat("[NOTICE] ", when, " <Jettisoned ", std::to_string(n), " ", kNames[c], "> ", where);
    }
  }
  return std::nullopt;
}

int usage() {
  std::cerr << "usage: orbitra-gamesim PROFILE_DIR [--interval MS] [--speed FACTOR] [--seconds N] [--once] "
               "[--seed N]\n";
  return 1;
}

// The whole text must be the number.
template <typename T>
bool parse(const char* text, T& value) {
  if (!text || !*text) return false;
  std::istringstream in(text);
  in >> value;
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return usage();
  const fs::path dir = argv[1];
  int intervalMs = 1000;
  double speed = 1;
  double seconds = -1;
  bool once = false;
  unsigned seed = 7;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (a == "--interval") {
      ok = parse(value, intervalMs) && intervalMs > 0;
      ++i;
    } else if (a == "--speed") {
      ok = parse(value, speed) && speed > 0;
      ++i;
    } else if (a == "--seconds") {
      ok = parse(value, seconds) && seconds >= 0;
      ++i;
    } else if (a == "--seed") {
      ok = parse(value, seed);
      ++i;
    } else if (a == "--once") {
      once = true;
    } else {
      ok = false;
    }
    if (!ok) return usage();
  }
  const auto pause = std::chrono::milliseconds(std::max(10, static_cast<int>(intervalMs / speed)));

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "orbitra-gamesim: cannot create " << dir << ": " << ec.message() << "\n";
    return 2;
  }
  if (!writeProfile(dir)) {
    std::cerr << "orbitra-gamesim: cannot write the profile files in " << dir << "\n";
    return 2;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  Pilot p;
  std::mt19937 rng(seed);
  for (int i = 0; i < 18; ++i) p.offsets[i] = 0;
  setPrices(p);
  p.bays[0] = Bay{"FOOD", 25};
  p.bays[1] = Bay{"DIAM", 12};
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    if (!writeFile(dir / "savedata.txt", savedata(p))) {
      std::cerr << "orbitra-gamesim: cannot write " << (dir / "savedata.txt") << "\n";
      return 2;
    }
    if (once || gStop) return 0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds >= 0 && elapsed >= seconds) return 0;
    // Sleep in short steps so a signal ends the run promptly.
    const auto wake = std::chrono::steady_clock::now() + pause;
    while (!gStop && std::chrono::steady_clock::now() < wake)
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(wake - std::chrono::steady_clock::now(),
                                                                                std::chrono::milliseconds(50)));
    if (gStop) return 0;
    if (const auto news = step(p, rng)) {
      if (!appendLine(dir / "flightlog0.sw", *news)) {
        std::cerr << "orbitra-gamesim: cannot append to " << (dir / "flightlog0.sw") << "\n";
        return 2;
      }
    }
  }
}
