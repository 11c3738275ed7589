#include "builds/uDLGExportToEvochron.h"

#include "gamedata/uGameData.h"
#include "widgets/GameText.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace orbitra {

TfrmDLGExportToEvochron::TfrmDLGExportToEvochron(const QString& profileFolder, QWidget* parent)
    : QDialog(parent), fProfileFolder(QString::fromStdString(AddTrailingPathDelimiter(profileFolder.toStdString()))) {
  setObjectName(QStringLiteral("frmDLGExportToEvochron"));
  setWindowTitle(QStringLiteral("Export Build to Evochron"));
  setModal(true);

  lvExport = new QTreeWidget(this);
  lvExport->setObjectName(QStringLiteral("lvExport"));
  lvExport->setColumnCount(1);
  lvExport->setHeaderLabels({QStringLiteral("Title")});
  lvExport->setHeaderHidden(true);
  lvExport->setRootIsDecorated(false);
  lvExport->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvExport->setSelectionMode(QAbstractItemView::SingleSelection);
  lvExport->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvExport->setToolTip(QStringLiteral("Select Slot to Export to and press OK, or Cancel to exit without selection"));
  for (int i = 0; i < SlotCount; ++i)
    lvExport->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Slot %1").arg(i + 1, 2, 10, QLatin1Char('0'))}));
  // A double click picks the slot, as OK after selecting it would.
  connect(lvExport, &QTreeWidget::itemActivated, this, [this] { accept(); });

  fButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  fButtons->setObjectName(QStringLiteral("pnlButtons"));
  fButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  fButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(fButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(fButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QVBoxLayout(this);
  form->addWidget(lvExport, 1);
  form->addWidget(fButtons);

  const int rows = lvExport->sizeHintForRow(0) * SlotCount + 2 * lvExport->frameWidth() + 4;
  lvExport->setMinimumHeight(rows);
  setFixedSize(360, sizeHint().height());

  FormCreate();
}

void TfrmDLGExportToEvochron::FormCreate() {
  for (int i = 0; i < SlotCount; ++i) {
    std::optional<StringList> lines;
    LoadTextFile(templateFile(i).toStdString(), lines);
    if (lines && !lines->empty()) lvExport->topLevelItem(i)->setText(0, gameText(lines->front()));
  }
}

QString TfrmDLGExportToEvochron::templateFile(int slot) const {
  return fProfileFolder + QStringLiteral("shiptemplate") + QString::number(slot) + QStringLiteral(".sw");
}

int TfrmDLGExportToEvochron::selectedSlot() const {
  const QList<QTreeWidgetItem*> selected = lvExport->selectedItems();
  return selected.isEmpty() ? -1 : lvExport->indexOfTopLevelItem(selected.first());
}

}  // namespace orbitra
