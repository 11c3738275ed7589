#include "monitor/CashTracker.h"

#include <algorithm>

namespace orbitra {

int64_t CashTracker::DefaultGoal(int64_t cash) {
  if (fCashGoal == 0) fCashGoal = cash + kDefaultGoalStep;
  return fCashGoal;
}

std::optional<CashChange> CashTracker::Record(int64_t cash) {
  if (fLastCash == 0) {
    fLastCash = cash;
    fCashHistory.back() = cash;
    fTopCash = cash;
  }
  std::optional<CashChange> change;
  if (fLastCash != cash) {
    // The top value is taken before the new point enters the history. Cash is compared as the
    // signed amount the game reports, so a debt never counts as a fortune.
    fTopCash = std::max<int64_t>(0, *std::max_element(fCashHistory.begin(), fCashHistory.end()));
    std::move(fCashHistory.begin() + 1, fCashHistory.end(), fCashHistory.begin());
    fCashHistory.back() = cash;
    const bool loss = fLastCash > cash;
    change = CashChange{cash, loss, loss ? fLastCash - cash : cash - fLastCash};
  }
  fLastCash = cash;
  return change;
}

}  // namespace orbitra
