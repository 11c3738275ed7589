#pragma once
// orbitra-cli ledger: the trading ledger's sessions or trades as CSV or JSON.

#include <string>
#include <vector>

namespace orbitra::cli {

// args: what follows "ledger". Returns the exit code; messages go to standard error.
int RunLedger(const std::vector<std::string>& args);

}  // namespace orbitra::cli
