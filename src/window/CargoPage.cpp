#include "window/CargoPage.h"

#include "resources/ImageLists.h"
#include "widgets/FormHelpers.h"
#include "widgets/GameText.h"
#include "widgets/ListIcons.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"
#include "window/ReportList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace orbitra {

QProgressBar* makeOrbitraBar(const QString& objectName, const QColor& colour, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(objectName);
  bar->setTextVisible(false);
  bar->setRange(0, 1);
  bar->setValue(0);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: 1px solid %2; }"
                                    "QProgressBar::chunk { background: %3; }")
                         .arg(kOrbitraColour.name(), kHeadingEndColour.name(), colour.name()));
  return bar;
}

void setBar(QProgressBar* bar, int64_t maximum, int64_t position) {
  constexpr int64_t top = std::numeric_limits<int>::max();
  if (maximum < 1) {
    // Qt draws a range of 0..0 as a busy indicator; nothing is busy here.
    bar->setRange(0, 1);
    bar->setValue(position > 0 ? 1 : 0);
    return;
  }
  const int max = static_cast<int>(std::min(maximum, top));
  bar->setRange(0, max);
  // Qt ignores a value outside the range; a cash above its goal fills the bar.
  bar->setValue(static_cast<int>(std::clamp<int64_t>(position, 0, max)));
}

CargoPage::CargoPage(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = HeadedPageLayout(this, QStringLiteral("pgCargo"), QStringLiteral("Cargo"));

  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("pnlCargoSummary"));
  strip->setFixedHeight(50);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 4, 0);
  stripLayout->setSpacing(6);
  auto* picture = new QLabel(strip);
  picture->setObjectName(QStringLiteral("imgCargo"));
  picture->setFixedSize(48, 50);
  picture->setScaledContents(true);
  picture->setPixmap(orbitra::picture(QStringLiteral("cargo"), QSize(48, 50)));
  stripLayout->addWidget(picture);

  auto* rows = new QVBoxLayout;
  rows->setSpacing(2);
  auto addBarRow = [&](QLabel*& text, const char* textName, QProgressBar*& bar, const char* barName,
                       const QColor& colour, const QString& designed) {
    auto* row = new QHBoxLayout;
    text = new QLabel(designed, strip);
    text->setObjectName(QString::fromLatin1(textName));
    text->setFixedWidth(118);
    bar = makeOrbitraBar(QString::fromLatin1(barName), colour, strip);
    row->addWidget(text);
    row->addWidget(bar, 1);
    rows->addLayout(row);
  };
  addBarRow(fSlots, "stSlots", fSlotsBar, "pbarCargoSlots", QColor(0, 128, 0), QStringLiteral("Slots : "));
  addBarRow(fTotal, "stTotal", fUnitsBar, "pbarCargo", QColor(200, 0, 0), QStringLiteral("Total : "));
  stripLayout->addLayout(rows, 1);

  fWorth = new QLabel(QStringLiteral("Approx. Worth : "), strip);
  fWorth->setObjectName(QStringLiteral("lblWorth"));
  fWorth->setFixedWidth(170);
  fWorth->setAlignment(Qt::AlignCenter);
  QFont big = fWorth->font();
  big.setPixelSize(16);
  fWorth->setFont(big);
  stripLayout->addWidget(fWorth);
  layout->addWidget(strip);

  fList = new ReportList(QStringLiteral("lvCargo"), this);
  fList->setColumns({{QStringLiteral("Bay"), 75},
                     {QStringLiteral("Contents"), 125},
                     {QStringLiteral("Count"), 75, Qt::AlignHCenter},
                     {QStringLiteral("Local Price"), 125, Qt::AlignHCenter},
                     {QStringLiteral("Worth"), 100, Qt::AlignHCenter}});
  fList->setSortable(false);  // the bays always show in bay order
  layout->addWidget(fList, 1);
}

void CargoPage::fillRows(const rData& data) {
  for (const ListRow& row : CargoRows(data)) {
    QStringList sub;
    for (const std::string& s : row.subItems) sub << gameText(s);
    fList->addRow(gameText(row.caption), sub, listIcon(ilCommodity22(), row.imageIndex));
  }
}

void CargoPage::showSummary(const CargoFigures& figures, int32_t slotCount, int selectedRow) {
  fSlots->setText(gameText(SlotsText(figures, slotCount)));
  fWorth->setText(toDisplayLines(gameText(WorthText(figures))));  // its two lines
  fList->selectRow(selectedRow);
  setBar(fSlotsBar, slotCount, figures.occupiedBays);
  setBar(fUnitsBar, figures.capacity, figures.totalUnits);
  fTotal->setText(gameText(TotalText(figures)));
}

}  // namespace orbitra
