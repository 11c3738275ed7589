#pragma once
// The Orbitra window's "Economy" page: the 27 local prices of the system the pilot is in, with
// their offsets. Refilled by every poll.

#include "gamedata/uGameData.h"

#include <QWidget>

namespace orbitra {

class ReportList;

class EconomyPage : public QWidget {
  Q_OBJECT
 public:
  explicit EconomyPage(QWidget* parent = nullptr);

  ReportList* lvEcon() const { return fList; }

  // Clears the list, adds the 27 prices and selects again the row that was selected.
  void refill(const rData& data);

 private:
  ReportList* fList = nullptr;
};

}  // namespace orbitra
