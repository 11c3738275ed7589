#pragma once
// orbitra-cli prices: the price book's places, where to sell the hold, the best buys from here and
// one commodity over the places, as text, CSV or JSON.

#include <string>
#include <vector>

namespace orbitra::cli {

// args: what follows "prices". Returns the exit code; messages go to standard error.
int RunPrices(const std::vector<std::string>& args);

}  // namespace orbitra::cli
