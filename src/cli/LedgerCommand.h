#pragma once
// orbitra-cli ledger: the trading ledger's sessions or trades as CSV or JSON.

#include <filesystem>
#include <string>
#include <vector>

namespace orbitra::ledger {
class LedgerDb;
}

namespace orbitra::cli {

// What the commands that read the ledger end with, as orbitra-cli's own commands do.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 1;
inline constexpr int ExitNotRead = 2;

// The tray program's data folder: $ORBITRA_DATA_DIR, else the per-user application data folder.
std::filesystem::path DefaultDataDir();

// Opens the ledger of the data folder read-only (read-only media too), its file's path in path;
// false, with the reason on standard error, when it cannot be opened.
bool OpenLedgerReadOnly(const std::filesystem::path& dataDir, ledger::LedgerDb& db, std::string& path);

// args: what follows "ledger". Returns the exit code; messages go to standard error.
int RunLedger(const std::vector<std::string>& args);

}  // namespace orbitra::cli
