#include "window/NavigationPage.h"

#include "platform/Platform.h"
#include "resources/ImageLists.h"
#include "widgets/FormHelpers.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"
#include "window/PageToolBar.h"
#include "window/ReportList.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbitra {

const QString NavigationPage::SpoilerHint = QStringLiteral(
    "SPOILER data import!\r\nClicking this button will import spoiler \r\ninformation and cannot be undone!");

namespace {

// A gap between groups of buttons, without a line (the bar's own separator draws one).
void addGap(QToolBar* bar) {
  auto* gap = new QWidget(bar);
  gap->setFixedWidth(8);
  bar->addWidget(gap);
}

}  // namespace

NavigationPage::NavigationPage(Platform& platform, QWidget* parent) : QWidget(parent), fPlatform(platform) {
  QVBoxLayout* layout = HeadedPageLayout(this, QStringLiteral("pgNavigation"), QStringLiteral("Astro-Navigation"));

  fToolBar = createPageToolBar(this, QStringLiteral("tbNavigation"));
  // A hint may break its lines with CR/LF pairs; the tool tip shows each pair as one line break.
  auto addButton = [this](const char* name, int image, const QString& hint) {
    return addPageToolButton(fToolBar, name, image, toDisplayLines(hint));
  };
  addButton("btnNavigationAdd", OrbitraImage::AddEntry, QStringLiteral("Add an entry manually"));
  fToolBar->addSeparator();
  addButton("btnNavigationDelete", OrbitraImage::DeleteEntry, QStringLiteral("Delete entry"));
  addButton("btnNavigationSave", OrbitraImage::Database, QStringLiteral("Save's the Astro-Navigation Database"));
  addGap(fToolBar);
  QToolButton* spoiler = addButton("ToolButton18", OrbitraImage::SpoilerImport, SpoilerHint);
  connect(spoiler, &QToolButton::clicked, this, &NavigationPage::ToolButton18Click);
  fToolBar->addSeparator();
  addGap(fToolBar);
  fAutoCollect = addButton("btnAutoCollect", OrbitraImage::AutoCollect,
                           QStringLiteral("When down this enables auto collection of navigation data from the game"));
  fAutoCollect->setCheckable(true);
  fAutoCollect->setChecked(true);
  layout->addWidget(fToolBar);

  fList = new ReportList(QStringLiteral("lvNavigation"), this);
  fList->setColumns({{QStringLiteral("SX"), 75, Qt::AlignHCenter},
                     {QStringLiteral("SY"), 75, Qt::AlignHCenter},
                     {QStringLiteral("SZ"), 75, Qt::AlignHCenter},
                     {QStringLiteral("X"), 75, Qt::AlignHCenter},
                     {QStringLiteral("Y"), 75, Qt::AlignHCenter},
                     {QStringLiteral("Z"), 75, Qt::AlignHCenter},
                     {QStringLiteral("Object"), 1024},
                     {QStringLiteral("Type"), 255},
                     {QStringLiteral("Source"), 255, Qt::AlignHCenter}});
  layout->addWidget(fList, 1);
}

void NavigationPage::ToolButton18Click() {
  if (fPlatform.ask(QStringLiteral("This includes SPOILER information, are you sure you wish to proceed?")) ==
      Platform::Answer::No)
    return;
  fPlatform.ask(QStringLiteral("The information about to be imported is spoiler information and cannot be undone!"));
  // There is no navigation database to import into yet, whatever the answers.
}

}  // namespace orbitra
