#pragma once
// The three live alerts (cash goal, cargo full, all bays used). Each is given once when its
// condition starts to hold and again only after the condition has stopped holding.

#include "monitor/PollFigures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbitra {

enum class AlertSound { SlotFull, CargoFull, CashGoalReached };

// One thing to do for the user, in order: a balloon or a sound.
struct AlertStep {
  enum class Kind { Balloon, Sound } kind;
  std::string title;
  std::string text;
  AlertSound sound = AlertSound::SlotFull;

  static AlertStep balloon(std::string text) { return {Kind::Balloon, "Orbitra", std::move(text), {}}; }
  static AlertStep play(AlertSound s) { return {Kind::Sound, {}, {}, s}; }
  bool operator==(const AlertStep&) const = default;
};

class AlertLatches {
public:
  bool fSlotsFullAlerted = false;
  bool fCargoFullAlerted = false;
  bool fCashGoalAlerted = true;  // a goal already met at start-up is not announced

  // The balloon comes before the sound for the cash goal.
  std::vector<AlertStep> CheckCashGoal(int64_t cash, int64_t goal);
  // Cargo full, then all slots used; their sounds come before their balloons.
  std::vector<AlertStep> CheckCargo(const CargoFigures& figures, int32_t slotCount);
};

}  // namespace orbitra
