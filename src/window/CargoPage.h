#pragma once
// The Orbitra window's "Cargo" page: the ten bays with their local prices and worth, the slots and
// units in use, and the hold's approximate worth. Refilled by every poll.

#include "monitor/PollFigures.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace orbitra {

class ReportList;

class CargoPage : public QWidget {
  Q_OBJECT
 public:
  explicit CargoPage(QWidget* parent = nullptr);

  ReportList* lvCargo() const { return fList; }

  // The rows of a poll, bays 1 to 10 (the list was cleared before).
  void fillRows(const rData& data);
  // The texts and bars under the heading, in the order the page shows them; then the row that was
  // selected before the refill is selected again.
  void showSummary(const CargoFigures& figures, int32_t slotCount, int selectedRow);

 private:
  ReportList* fList = nullptr;
  QLabel* fSlots = nullptr;
  QLabel* fTotal = nullptr;
  QLabel* fWorth = nullptr;
  QProgressBar* fSlotsBar = nullptr;
  QProgressBar* fUnitsBar = nullptr;
};

// A progress bar on the window's colour with a bar of the given colour. The bar shows a position
// beyond its maximum as full and below its minimum as empty; a maximum under 1 is shown as an
// empty or full bar instead of Qt's busy indicator.
QProgressBar* makeOrbitraBar(const QString& objectName, const QColor& colour, QWidget* parent);
void setBar(QProgressBar* bar, int64_t maximum, int64_t position);

}  // namespace orbitra
