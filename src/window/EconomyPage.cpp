#include "window/EconomyPage.h"

#include "monitor/PollFigures.h"
#include "resources/ImageLists.h"
#include "widgets/GameText.h"
#include "widgets/ListIcons.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"
#include "window/ReportList.h"

#include <QVBoxLayout>

namespace orbitra {

EconomyPage::EconomyPage(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = HeadedPageLayout(this, QStringLiteral("pgEconomy"), QStringLiteral("Economy"));
  fList = new ReportList(QStringLiteral("lvEcon"), this);
  fList->setColumns({{QStringLiteral("Commodity"), 200},
                     {QStringLiteral("Price"), 125, Qt::AlignHCenter},
                     {QStringLiteral("Offset"), 75, Qt::AlignHCenter}});
  layout->addWidget(fList, 1);
}

void EconomyPage::refill(const rData& data) {
  const int selected = fList->selectedRow();
  fList->clear();
  for (const ListRow& row : EconomyRows(data)) {
    QStringList sub;
    for (const std::string& s : row.subItems) sub << gameText(s);
    fList->addRow(gameText(row.caption), sub, listIcon(ilCommodity22(), row.imageIndex));
  }
  fList->selectRow(selected);
}

}  // namespace orbitra
