#include "window/PilotManagerPage.h"

#include "platform/Platform.h"
#include "resources/ImageLists.h"
#include "widgets/GameText.h"
#include "widgets/ListIcons.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"
#include "window/PageToolBar.h"
#include "window/ReportList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>
#include <system_error>

namespace orbitra {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int pixelSize) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  l->setFont(f);
  return l;
}

// A caption and a read-only, centred box beside it.
QLineEdit* captionedBox(QWidget* parent, QVBoxLayout* layout, const QString& caption, const char* name) {
  auto* row = new QHBoxLayout;
  auto* text = new QLabel(caption, parent);
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEnabled(false);
  box->setAlignment(Qt::AlignCenter);
  row->addWidget(text);
  row->addWidget(box, 1);
  layout->addLayout(row);
  return box;
}

}  // namespace

int32_t StrToIntOrThrow(const QString& text) {
  int32_t value = 0;
  if (!TryStrToInt(text.toStdString(), value))
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

PilotManagerPage::PilotManagerPage(Platform& platform, ProfileFolder profileFolder, DataSource data, QWidget* parent)
    : QWidget(parent), fPlatform(platform), fProfileFolder(std::move(profileFolder)), fData(std::move(data)) {
  QVBoxLayout* layout = HeadedPageLayout(this, QStringLiteral("pgPilotManager"), QStringLiteral("Pilot Manager"));

  fToolBar = createPageToolBar(this, QStringLiteral("tbBackups1"));
  QToolButton* refreshButton =
      addPageToolButton(fToolBar, "ToolButton11", OrbitraImage::Refresh, QStringLiteral("Refresh"));
  connect(refreshButton, &QToolButton::clicked, this, &PilotManagerPage::ToolButton11Click);
  // The other pilot tools are placed on the bar and do nothing yet.
  fToolBar->addSeparator();
  addPageToolButton(fToolBar, "btnPilotAdd", OrbitraImage::PilotAdd, QString());
  addPageToolButton(fToolBar, "btnPilotEdit", OrbitraImage::PilotEdit, QString());
  fToolBar->addSeparator();
  addPageToolButton(fToolBar, "btnPilotDelete", OrbitraImage::PilotDelete, QString());
  fToolBar->addSeparator();
  addPageToolButton(fToolBar, "btnPilotImport", OrbitraImage::Import, QString());
  addPageToolButton(fToolBar, "btnPilotExport", OrbitraImage::Export, QString());
  layout->addWidget(fToolBar);

  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  fList = new ReportList(QStringLiteral("lvPilots"), this);
  fList->setColumns({{QStringLiteral("Name"), 400}, {QStringLiteral("Date"), 259, Qt::AlignHCenter}});
  fList->setLastColumnFills(true);
  body->addWidget(fList, 1);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlPilot"));
  panel->setFixedWidth(187);
  auto* side = new QVBoxLayout(panel);
  side->setContentsMargins(6, 6, 6, 6);
  fName = label(panel, "lblPilotName", QStringLiteral("Pilot"), 21);
  fName->setAlignment(Qt::AlignCenter);
  fName->setWordWrap(true);
  side->addWidget(fName);
  fFaction = label(panel, "lblFaction", QStringLiteral("Faction : "), 16);
  side->addWidget(fFaction);
  fCash = label(panel, "lblCash", QStringLiteral("Cash : "), 16);
  side->addWidget(fCash);
  fKills = captionedBox(panel, side, QStringLiteral("Kills : "), "txtPilotKills");
  fContracts = captionedBox(panel, side, QStringLiteral("Contracts : "), "txtPilotContracts");
  fCivRating = label(panel, "lblRatingCiv", QStringLiteral("Civilian Rating"), 19);
  fCivRating->setWordWrap(true);
  side->addWidget(fCivRating);
  fCivRank = new QLabel(panel);
  fCivRank->setObjectName(QStringLiteral("imgCivRank"));
  fCivRank->setFixedSize(ilCivRank().size());
  side->addWidget(fCivRank, 0, Qt::AlignHCenter);
  fMilRating = label(panel, "lblRatingMilitary", QStringLiteral("Military Rating"), 19);
  fMilRating->setWordWrap(true);
  side->addWidget(fMilRating);
  fMilRank = new QLabel(panel);
  fMilRank->setObjectName(QStringLiteral("imgMilitaryRank"));
  fMilRank->setFixedSize(ilMilRank().size());
  side->addWidget(fMilRank, 0, Qt::AlignHCenter);
  side->addStretch(1);
  auto* hiddenRefresh = new QPushButton(QStringLiteral("Refresh"), panel);
  hiddenRefresh->setObjectName(QStringLiteral("btnPilotRefresh"));
  hiddenRefresh->setEnabled(false);
  hiddenRefresh->hide();
  connect(hiddenRefresh, &QPushButton::clicked, this, &PilotManagerPage::btnPilotRefreshClick);
  side->addWidget(hiddenRefresh);
  body->addWidget(panel);
  layout->addLayout(body, 1);
}

void PilotManagerPage::ToolButton11Click() {
  std::optional<StringList> lines = StringList{};
  const std::string path = AddTrailingPathDelimiter(fProfileFolder()) + "pilotnames.sw";
  try {
    LoadTextFile(path, lines);
  } catch (const std::system_error&) {
    fPlatform.showWarning(QStringLiteral("Orbitra"),
                          QStringLiteral("Unable to operate on the pilot list at this time\n\rGame might be open!"));
    lines = StringList{};
  }
  if (lines && !lines->empty()) {
    fList->clear();
    for (const std::string& line : *lines) {
      StringList parts;  // fresh for every line: a short line must not show its neighbour's fields
      SplitString(parts, line, ',');
      if (parts.size() >= 3)
        fList->addRow(gameText(parts[1]), {gameText(parts[2]), gameText(parts[0])},
                      listIcon(ilMain22(), MainImage::Pilot));
      else
        fList->addEmptyRow();
    }
  }
  btnPilotRefreshClick();
}

void PilotManagerPage::btnPilotRefreshClick() { refresh(fData()); }

void PilotManagerPage::refresh(const rData& data) {
  const rPlayer& p = data.Player;
  fName->setText(gameText(p.PilotName));
  fKills->setText(QString::number(p.Kills));
  fContracts->setText(QString::number(p.Contracts));
  fFaction->setText(QStringLiteral("Faction : ") + gameText(p.Faction));
  fCash->setText(QStringLiteral("Cash : ") + QString::fromStdString(FormatThousands(p.Cash)));
  const RankInfo civ = CivilianRankName(p.CivilianRating);
  fCivRating->setText(QStringLiteral("Civilian Rating : ") + QString::fromStdString(civ.name));
  fCivRank->setPixmap(ilCivRank().pixmap(civ.index));
  const RankInfo mil = MilitaryRankName(p.MilitaryRating, {"Trainee", 0});
  fMilRating->setText(QStringLiteral("Military Rating : ") + QString::fromStdString(mil.name));
  fMilRank->setPixmap(ilMilRank().pixmap(mil.index));
}

std::optional<int32_t> PilotManagerPage::selectedPilot() const {
  const int row = fList->selectedRow();
  if (row < 0) return std::nullopt;
  QTreeWidgetItem* item = fList->row(row);
  if (item->columnCount() < 3) throw std::runtime_error("List index out of bounds (2)");
  return StrToIntOrThrow(item->text(2));
}

}  // namespace orbitra
