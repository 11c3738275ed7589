#pragma once
// The pilot's cash from poll to poll: the goal, the baseline, the 51-point history and the top value.
// The form keeps one of these and draws what it reports; nothing here knows about widgets or time.

#include "config/Settings.h"

#include <array>
#include <cstdint>
#include <optional>

namespace orbitra {

inline constexpr int64_t kDefaultGoalStep = 1000000;

// One row of the earnings log.
struct CashChange {
  int64_t cash = 0;
  bool loss = false;
  int64_t amount = 0;  // the larger minus the smaller
};

class CashTracker {
public:
  static constexpr int Points = kCashHistoryPoints;  // as many as the configuration keeps

  int64_t fCashGoal = 0;  // 0: not set, replaced by the current cash + 1,000,000
  int64_t fLastCash = 0;  // 0: no baseline yet
  int64_t fTopCash = 0;
  std::array<int64_t, Points> fCashHistory{};  // index 50 is the newest

  // A goal of 0 becomes cash + 1,000,000. Returns the goal in effect.
  int64_t DefaultGoal(int64_t cash);
  // Records the cash of a poll: baseline on the first non-zero cash, otherwise a change shifts the
  // history and moves the top value. Returns the change to log (and to redraw the chart for), or
  // nothing when the cash did not change. Always leaves fLastCash at cash.
  std::optional<CashChange> Record(int64_t cash);
};

}  // namespace orbitra
