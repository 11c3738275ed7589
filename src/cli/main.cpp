// orbitra-cli: prints the game state from the export file as JSON, and the trading ledger.
//   orbitra-cli state PATH    PATH: a savedata.txt or the pilot profile folder that holds it
//   orbitra-cli ledger sessions|trades|runs|summary [--data-dir DIR] [--pilot NAME] [--since WHEN] [--csv|--json]
//   orbitra-cli prices places|hold|here|commodity CODE [--data-dir DIR] [--pilot NAME] [--days N] [--csv|--json]
// Exit codes: 0 read, 1 usage error, 2 file missing / unreadable / shorter than 192 lines,
// 3 a value in the file is not the number its line must hold.

#include "state/StateJson.h"
#ifdef ORBITRA_HAVE_LEDGER
#include "cli/LedgerCommand.h"
#endif
#ifdef ORBITRA_HAVE_PRICES
#include "cli/PricesCommand.h"
#endif
#include "files/NativeFile.h"
#include "gamedata/uGameData.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUsage = 1;
constexpr int ExitNotRead = 2;
constexpr int ExitBadValue = 3;

const char* const Usage =
    "Usage: orbitra-cli state PATH\n"
    "       orbitra-cli ledger sessions|trades|runs|summary [--data-dir DIR] [--pilot NAME] [--since WHEN]\n"
    "                          [--csv|--json]\n"
    "       orbitra-cli prices places|hold|here|commodity CODE [--data-dir DIR] [--pilot NAME] [--days N]\n"
    "                          [--csv|--json]\n"
    "       orbitra-cli --help | --version\n";

const char* const Help =
    "orbitra-cli reads the export file Evochron Legacy SE writes while it runs and prints the game\n"
    "state as JSON (the same figures the Orbitra window shows).\n"
    "\n"
    "Commands:\n"
    "  state PATH   PATH is a savedata.txt, or a pilot profile folder holding one\n"
    "  ledger sessions|trades|runs|summary\n"
    "               the trading ledger's sessions, trades or trade runs, oldest first, or its summary\n"
    "               (today, this week, the latest session), as CSV (or --json); see orbitra-cli ledger --help\n"
    "  prices places|hold|here|commodity CODE\n"
    "               the price book: every market seen, where to sell the hold, the best buys from the\n"
    "               place the pilot was last at, one commodity over the places; as text, CSV or JSON;\n"
    "               see orbitra-cli prices --help\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "\n"
    "Exit codes: 0 read; 1 usage error; 2 file missing, unreadable or shorter than 192 lines (ledger:\n"
    "no ledger, or one that cannot be read);\n"
    "3 a line does not hold the number it must (the message names the 0-based line and its text).\n";

int usageError(const std::string& message) {
  std::cerr << "orbitra-cli: " << message << "\n" << Usage;
  return ExitUsage;
}

int runState(const std::string& argument) {
  namespace fs = std::filesystem;
  std::string path = argument;
  std::error_code ec;
  if (fs::is_directory(orbitra::PathFromUtf8(path), ec))
    path = orbitra::Utf8FromPath(orbitra::PathFromUtf8(path) / "savedata.txt");
  const std::string shown = orbitra::Utf8FromGame(path);

  orbitra::rGameDataRaw raw;
  orbitra::rData data;
  try {
    switch (orbitra::TryReadGameDataRaw(path, raw)) {
      case orbitra::GameDataReadResult::Ok:
        break;
      case orbitra::GameDataReadResult::Missing:
        std::cerr << "orbitra-cli: " << shown << ": file not found\n";
        return ExitNotRead;
      case orbitra::GameDataReadResult::Unreadable:
        std::cerr << "orbitra-cli: " << shown << ": cannot be read (locked, not a regular file or too large)\n";
        return ExitNotRead;
      case orbitra::GameDataReadResult::TooShort:
        std::cerr << "orbitra-cli: " << shown << ": shorter than " << orbitra::GameDataLineCount
                  << " lines, not a complete export file\n";
        return ExitNotRead;
    }
    orbitra::DeriveGameData(raw, data);
  } catch (const orbitra::ConversionError& e) {
    std::cerr << "orbitra-cli: " << shown << ": " << e.what() << "\n";
    return ExitBadValue;
  }

  std::cout << orbitra::state::StateToJson(data, path).dump(2) << "\n";
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "orbitra-cli: cannot write the output\n";
    return ExitUsage;
  }
  return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Text mode would turn every line end into CR LF: the output is the same bytes on every system,
  // so a script or overlay that reads it needs no case for Windows.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // On Windows argv is in the ANSI code page, which cannot hold most non-English folder names.
  const std::vector<std::string> args = orbitra::Utf8Arguments(argc, argv);
  if (args.empty()) return usageError("missing command");
  const std::string& command = args[0];
  if (command == "-h" || command == "--help") {
    std::cout << Usage << "\n" << Help;
    return ExitOk;
  }
  if (command == "--version") {
    std::cout << "orbitra-cli " << ORBITRA_VERSION << "\n";
    return ExitOk;
  }
  if (command == "state") {
    if (args.size() == 2 && (args[1] == "-h" || args[1] == "--help")) {
      std::cout << Usage << "\n" << Help;
      return ExitOk;
    }
    // "--" lets a path that starts with "-" through.
    const size_t first = args.size() > 1 && args[1] == "--" ? 2 : 1;
    if (args.size() == first) return usageError("state: missing PATH");
    if (args.size() > first + 1) return usageError("state: too many arguments");
    if (first == 1 && args[1].starts_with("-")) return usageError("state: unknown option " + args[1]);
    return runState(args[first]);
  }
  if (command == "ledger") {
#ifdef ORBITRA_HAVE_LEDGER
    return orbitra::cli::RunLedger(std::vector<std::string>(args.begin() + 1, args.end()));
#else
    return usageError("ledger: this build has no trading ledger (built without SQLite)");
#endif
  }
  if (command == "prices") {
#ifdef ORBITRA_HAVE_PRICES
    return orbitra::cli::RunPrices(std::vector<std::string>(args.begin() + 1, args.end()));
#else
    return usageError("prices: this build has no price book (built without SQLite)");
#endif
  }
  if (command.starts_with("-")) return usageError("unknown option " + command);
  return usageError("unknown command " + command);
}
