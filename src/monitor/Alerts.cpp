#include "monitor/Alerts.h"

#include "files/uStringUtils.h"

namespace orbitra {

std::vector<AlertStep> AlertLatches::CheckCashGoal(int64_t cash, int64_t goal) {
  // Signed comparison: a negative balance (debt) has not reached any goal.
  if (cash < goal) {
    fCashGoalAlerted = false;
    return {};
  }
  if (fCashGoalAlerted) return {};
  fCashGoalAlerted = true;
  return {AlertStep::balloon("Cash Goal Reached!" + FormatThousands(cash)),
          AlertStep::play(AlertSound::CashGoalReached)};
}

std::vector<AlertStep> AlertLatches::CheckCargo(const CargoFigures& figures, int32_t slotCount) {
  std::vector<AlertStep> steps;
  if (figures.totalUnits == figures.capacity) {
    if (!fCargoFullAlerted) {
      steps.push_back(AlertStep::play(AlertSound::CargoFull));
      steps.push_back(AlertStep::balloon("Cargo Full!"));
      fCargoFullAlerted = true;
    }
  } else {
    fCargoFullAlerted = false;
  }
  if (figures.occupiedBays == slotCount) {
    if (!fSlotsFullAlerted) {
      steps.push_back(AlertStep::play(AlertSound::SlotFull));
      steps.push_back(AlertStep::balloon("Cargo Slots Used Up!"));
      fSlotsFullAlerted = true;
    }
  } else {
    fSlotsFullAlerted = false;
  }
  return steps;
}

}  // namespace orbitra
