#pragma once
// orbitra-cli ledger: the trading ledger's sessions or trades as CSV or JSON.

#include <filesystem>
#include <string>
#include <vector>

namespace orbitra::cli {

// The tray program's data folder: $ORBITRA_DATA_DIR, else the per-user application data folder.
std::filesystem::path DefaultDataDir();

// args: what follows "ledger". Returns the exit code; messages go to standard error.
int RunLedger(const std::vector<std::string>& args);

}  // namespace orbitra::cli
