// orbitra-gamesim: plays a pilot for Orbitra to watch. It fills a profile folder the way a running
// Evochron Legacy SE does (savedata.txt rewritten over and over, pilotnames.sw, a flight log, ship
// templates, key maps and quest files) and changes the pilot's situation as it goes: cash rises and
// falls, the hold fills up bay by bay until it is full, then is sold off, prices drift.
//
//   orbitra-gamesim PROFILE_DIR [--interval MS] [--seconds N] [--once] [--seed N]

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kCodes[18] = {"FOOD", "MEDS", "HYDR", "ELEC", "SOLR", "METL", "DIAM", "ANTI", "FUSN",
                                "MACH", "TEXT", "PLAT", "BIOL", "OXYG", "GOLD", "SILV", "WATR", "ARMR"};
const int kBasePrices[18] = {180, 420, 95, 120, 7, 60, 2400, 1350, 310, 540, 140, 980, 760, 85, 1800, 900, 45, 650};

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
};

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

std::string savedata(const Pilot& p) {
  std::vector<std::string> l(192, "0");
  l[0] = p.name;
  l[1] = "48000/120000";
  l[2] = withThousands(p.cash);
  for (int i = 0; i < 10; ++i)
    l[3 + i] = p.bays[i].code.empty() ? "" : p.bays[i].code + " - " + std::to_string(p.bays[i].count);
  const int pos[6] = {-12, 4, 37, 55120, -1830, 90412};
  for (int i = 0; i < 6; ++i) l[13 + i] = std::to_string(pos[i] + p.tick);
  l[19] = "Sector Sol";
  for (int i = 29; i <= 38; ++i) l[i] = "none";
  for (int i = 39; i <= 42; ++i) l[i] = i == 40 ? "" : "1.5";
  for (int i = 43; i <= 52; ++i) l[i] = "-";
  l[54] = "Plasma Cannon";
  l[55] = "Ion Beam";
  const char* sec[8] = {"Swarm Missile", "Swarm Missile", "Tracer Missile", "Tracer Missile",
                        "Nova Missile", "Mine", "", ""};
  for (int i = 0; i < 8; ++i) l[56 + i] = sec[i];
  const char* eq[10] = {"Shield Booster", "Fuel Processor", "Energy Converter", "Cloaking Device", "Tractor Beam",
                        "Repair System", "", "", "", ""};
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
  l[98] = "Alliance Station";
  l[105] = "(unused)";
  l[119] = "Vega";
  for (int i = 125; i <= 129; ++i) l[i] = "x";
  l[131] = "Tau";
  l[132] = "Ceti";
  l[151] = "1";
  for (int i = 0; i < 13; ++i) l[154 + i] = (i % 3 == 0 ? "1/" : "0/") + std::to_string(i * 10) + "/20/30";
  l[167] = "250K";
  l[168] = "3";
  for (int i = 169; i <= 171; ++i) l[i] = "-";
  for (int i = 0; i < 18; ++i)
    l[172 + i] = std::string(kCodes[i]) + "/" + std::to_string(p.prices[i]) + "/" + std::to_string(p.offsets[i]);
  std::string out;
  for (const auto& s : l) out += s + "\r\n";
  return out;
}

bool writeFile(const fs::path& path, const std::string& text, bool atomically) {
  // The game itself rewrites savedata.txt in place; atomically is for files a reader must never see torn.
  const fs::path target = atomically ? fs::path(path.string() + ".tmp") : path;
  {
    std::ofstream f(target, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    if (!f.flush()) return false;
  }
  if (atomically) {
    std::error_code ec;
    fs::rename(target, path, ec);
    return !ec;
  }
  return true;
}

void writeProfile(const fs::path& dir) {
  writeFile(dir / "pilotnames.sw", "0,Kestrel Vance,2026-11-02\r\n1,Wren Calder,2026-12-01\r\n", true);
  writeFile(dir / "pilot0se.sw", std::string(4096, 'P'), true);
  writeFile(dir / "maplog0.sw", "maplog\r\n", true);
  std::string log;
  const char* lines[] = {
      "[CONTRACT] (Day 3 12:00) <Deliver 20 units of Food Supplies> (Sol Station)",
      "[BUY] (Day 3 12:20) <Bought 25 Diamonds at 2,400> (Sol Station)",
      "[SELL] (Day 3 14:05) <Sold 25 Diamonds at 2,610> (Vega Outpost)",
      "[EVENT] (Day 4 08:00) <Federation patrol sighted> (Tau Ceti)",
      "[NOTICE] (Day 4 09:30) <Fuel prices rising in sector> (Vega Outpost)",
      "[Mission] (Day 5 10:00) <Escort convoy> (Arvoch)",
  };
  for (const char* s : lines) log += std::string(s) + "\r\n";
  writeFile(dir / "flightlog0.sw", log, true);
  for (int i = 0; i < 4; ++i) writeFile(dir / ("keymap" + std::to_string(i) + ".sw"), "keys\r\n", true);
  writeFile(dir / "shiptemplate0.sw", "Trader Mk1\r\nPALADIN\r\n", true);
  writeFile(dir / "shiptemplate3.sw", "Raider\r\nWRAITH\r\n", true);
  writeFile(dir / "weapontemplate0.sw", "w\r\n", true);
  writeFile(dir / "engineeringtemplate0.sw", "e\r\n", true);
  fs::create_directories(dir / "Quests" / "Vega");
  writeFile(dir / "Quests" / "quest1.txt", "The first quest\r\n", true);
  writeFile(dir / "Quests" / "Vega" / "quest2.txt", "A quest near Vega\r\n", true);
}

void step(Pilot& p, std::mt19937& rng) {
  ++p.tick;
  for (int i = 0; i < 18; ++i) {
    std::uniform_int_distribution<int> drift(-2, 2);
    p.offsets[i] = std::max(-40, std::min(40, p.offsets[i] + drift(rng)));
    p.prices[i] = std::max(1, kBasePrices[i] * (100 + p.offsets[i]) / 100);
  }
  // Fill the hold one purchase at a time; once full, sell everything.
  int occupied = 0, units = 0;
  for (int i = 0; i < 10; ++i) {
    if (!p.bays[i].code.empty()) ++occupied;
    units += p.bays[i].count;
  }
  if (p.tick % 3 == 0) {
    if (units >= p.slotCount * 25) {
      long long income = 0;
      for (auto& b : p.bays) {
        for (int i = 0; i < 18; ++i)
          if (b.code == kCodes[i]) income += static_cast<long long>(p.prices[i]) * b.count;
        b = Bay{};
      }
      p.cash += income;
      ++p.contracts;
      p.civ += 15;
    } else if (occupied < p.slotCount) {
      std::uniform_int_distribution<int> pick(0, 17);
      const int c = pick(rng);
      p.bays[occupied] = Bay{kCodes[c], 25};
      p.cash -= static_cast<long long>(p.prices[c]) * 25;
    }
  } else if (p.tick % 7 == 0) {
    p.cash += 3500;  // a bounty
    ++p.kills;
    p.mil += 250000;
  }
}

int usage() {
  std::cerr << "usage: orbitra-gamesim PROFILE_DIR [--interval MS] [--seconds N] [--once] [--seed N]\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  fs::path dir = argv[1];
  int intervalMs = 1000;
  double seconds = -1;
  bool once = false;
  unsigned seed = 7;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--interval") {
      const char* v = next();
      if (!v) return usage();
      intervalMs = std::max(10, std::atoi(v));
    } else if (a == "--seconds") {
      const char* v = next();
      if (!v) return usage();
      seconds = std::atof(v);
    } else if (a == "--seed") {
      const char* v = next();
      if (!v) return usage();
      seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (a == "--once") {
      once = true;
    } else {
      return usage();
    }
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "orbitra-gamesim: cannot create " << dir << ": " << ec.message() << "\n";
    return 2;
  }
  writeProfile(dir);
  Pilot p;
  std::mt19937 rng(seed);
  for (int i = 0; i < 18; ++i) {
    p.offsets[i] = 0;
    p.prices[i] = kBasePrices[i];
  }
  p.bays[0] = Bay{"FOOD", 25};
  p.bays[1] = Bay{"DIAM", 12};
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    if (!writeFile(dir / "savedata.txt", savedata(p), false)) {
      std::cerr << "orbitra-gamesim: cannot write " << (dir / "savedata.txt") << "\n";
      return 2;
    }
    if (once) return 0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds >= 0 && elapsed >= seconds) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    step(p, rng);
  }
}
