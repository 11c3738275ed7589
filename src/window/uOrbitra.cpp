#include "window/uOrbitra.h"

#include "builds/LoadOutPage.h"
#include "config/Settings.h"
#include "config/uBigIni.h"
#include "resources/ImageLists.h"
#include "widgets/OrbitraStyle.h"
#include "window/BackupsPage.h"
#include "window/CargoPage.h"
#include "window/EarningsPage.h"
#include "window/EconomyPage.h"
#include "window/NavigationPage.h"
#include "window/PilotManagerPage.h"
#include "window/ReportList.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbitra {

namespace {

struct PageInfo {
  const char* button;
  const char* hint;
  const char* page;
  const char* heading;
};

const PageInfo kPages[] = {
    {"btnBackup", "Backups", "pgBackups", "Backups"},
    {"btnEcon", "Current System Economy", "pgEconomy", "Economy"},
    {"btnCargo", "Cargo Display", "pgCargo", "Cargo"},
    {"btnPilotManager", "Pilot Manager", "pgPilotManager", "Pilot Manager"},
    {"btnAstroNavigation", "Astro-Navigation", "pgNavigation", "Astro-Navigation"},
    {"btnLoadOut", "View Load-Out", "pgLoadOut", "Ship Load-Out"},
    {"btnEarnLoss", "View Earnings/Losses", "pgEarnLosses", "Earnings and Losses"},
};

QToolButton* sideButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QString::fromLatin1(caption));
  b->setToolTip(QString::fromLatin1(hint));
  b->setIcon(QIcon(picture(QString::fromLatin1(name), QSize(32, 32))));
  b->setIconSize(QSize(32, 32));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setMinimumHeight(44);
  return b;
}

}  // namespace

TfrmOrbitra::TfrmOrbitra(Companion& core) : QWidget(nullptr), fCore(core) {
  setObjectName(QStringLiteral("frmOrbitra"));
  setWindowTitle(QStringLiteral("Orbitra"));
  setWindowIcon(appIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(1024, 803);
  applyOrbitraPalette(this);
  buildFrame();
  move(kDesignedLeft, kDesignedTop);

  fTmrUpdate = new QTimer(this);
  fTmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
  fTmrUpdate->setInterval(5000);
  connect(fTmrUpdate, &QTimer::timeout, this, &TfrmOrbitra::tmrUpdateTimer);
  fTmrUpdate->start();

  FormCreate();
}

void TfrmOrbitra::FormCreate() {
  showPage(PageBackups);
  try {
    fPilotManagerPage->ToolButton11Click();
  } catch (...) {
    // The list stays empty; the refresh button tries again.
  }
}

TfrmOrbitra::~TfrmOrbitra() { fCore.viewGone(this); }

void TfrmOrbitra::buildFrame() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* main = new QWidget(this);
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  auto* banner = new QLabel(main);
  banner->setObjectName(QStringLiteral("imgBanner"));
  banner->setPixmap(picture(QStringLiteral("banner"), QSize(846, 84)));
  banner->setFixedHeight(84);
  banner->setAlignment(Qt::AlignCenter);
  mainLayout->addWidget(banner);
  mainLayout->addWidget(buildPageBar());

  fNotebook = new QStackedWidget(main);
  fNotebook->setObjectName(QStringLiteral("nbOrbitra"));
  for (int i = 0; i < kPageCount; ++i) {
    QWidget* page = nullptr;
    switch (i) {
      case PageEconomy:
        page = fEconomyPage = new EconomyPage(fNotebook);
        break;
      case PageCargo:
        page = fCargoPage = new CargoPage(fNotebook);
        break;
      case PagePilotManager:
        page = fPilotManagerPage = new PilotManagerPage(
            fCore.platform(), [this] { return fCore.fOptions.LegacyProfile; },
            [this]() -> const rData& { return fCore.fData; }, fNotebook);
        break;
      case PageNavigation:
        page = fNavigationPage = new NavigationPage(fCore.platform(), fNotebook);
        break;
      case PageLoadOut:
        page = fLoadOutPage = new LoadOutPage(
            fCore.platform(), [this]() -> const rData& { return fCore.fData; },
            [this](const QString& title, const QString& text) { fCore.ShowNotifier(title, text); }, fNotebook);
        break;
      case PageEarnLoss:
        page = fEarningsPage = new EarningsPage(fNotebook);
        fEarningsPage->setGoalEdited([this](int32_t goal) { seCashGoalEditingDone(goal); });
        break;
      default: {
        page = new QWidget(fNotebook);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (i < static_cast<int>(std::size(kPages))) {
          page->setObjectName(QString::fromLatin1(kPages[i].page));
          layout->addWidget(new HeadingBar(QString::fromLatin1(kPages[i].heading), page));
          layout->addStretch(1);
        } else {
          page->setObjectName(QStringLiteral("pgSpare%1").arg(i));
        }
      }
    }
    fNotebook->addWidget(page);
  }
  mainLayout->addWidget(fNotebook, 1);
  fBackupsPage = new BackupsPage(fCore, page(PageBackups));

  root->addWidget(main, 1);
  root->addWidget(buildSideBar());
}

QWidget* TfrmOrbitra::buildPageBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("pnlPageButtons"));
  bar->setFixedHeight(50);
  bar->setAutoFillBackground(true);
  QPalette p = bar->palette();
  p.setColor(QPalette::Window, kPageBarColour);
  bar->setPalette(p);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fPageButtons.setExclusive(true);
  for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(kPages[i].button));
    b->setToolTip(QString::fromLatin1(kPages[i].hint));
    b->setIcon(QIcon(picture(QString::fromLatin1(kPages[i].button), QSize(50, 50))));
    b->setIconSize(QSize(46, 46));
    b->setFixedSize(50, 50);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setProperty("tag", i);
    fPageButtons.addButton(b, i);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  connect(&fPageButtons, &QButtonGroup::idClicked, this, &TfrmOrbitra::PageButtonClick);
  return bar;
}

QWidget* TfrmOrbitra::buildSideBar() {
  auto* side = new QFrame(this);
  side->setObjectName(QStringLiteral("pnlSideBar"));
  side->setFixedWidth(178);
  side->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(4, 8, 4, 8);
  auto* launch = sideButton(side, "btnClose1", "    &Legacy SE", "Launch Game");
  auto* pilot = sideButton(side, "btnClose2", "    &Select Pilot", "Select active Pilot profile");
  auto* osd = sideButton(side, "btnOrbitra", "    &Orbitra OSD", "Display the Orbitra OSD");
  osd->setEnabled(false);
  auto* settings = sideButton(side, "btnSettings", "    &Settings", "Edit Orbitra's Options");
  auto* about = sideButton(side, "btnAboutOrbitra", "    &About", "Display About Orbitra");
  auto* close = sideButton(side, "btnClose", "    &Close", "Closes the Orbitra window");
  layout->addWidget(launch);
  layout->addWidget(pilot);
  layout->addWidget(osd);
  layout->addStretch(1);
  layout->addWidget(settings);
  layout->addWidget(about);
  layout->addWidget(close);
  // The launch menu: the tray form's own game actions, opened at the mouse pointer.
  auto* popLaunch = new QMenu(this);
  popLaunch->setObjectName(QStringLiteral("popLaunch"));
  for (const char* entry :
       {"actLaunchEvochronLegacySE", "actLaunchLegacyViaSteam", "-", "actLaunchAlliance", "actLaunchRenegades",
        "actLaunchLegends", "actLaunchMercenary", "-", "actLaunchArvochConflict", "actLaunchArvochAllianceSE", "-",
        "actLaunchRiftSpace", "-", "actLaunchStarWraith2", "actLaunchStarWraith3"}) {
    if (entry[0] == '-')
      popLaunch->addSeparator();
    else if (QAction* a = fCore.action(QString::fromLatin1(entry)))
      popLaunch->addAction(a);
  }
  connect(launch, &QToolButton::clicked, this, [popLaunch] { popLaunch->popup(QCursor::pos()); });
  connect(settings, &QToolButton::clicked, this, [this] { trigger("actApplicationSettings"); });
  connect(about, &QToolButton::clicked, this, [this] { trigger("actHelpAbout"); });
  connect(close, &QToolButton::clicked, this, &TfrmOrbitra::btnCloseClick);
  connect(pilot, &QToolButton::clicked, this, &TfrmOrbitra::btnClose2Click);
  return side;
}

void TfrmOrbitra::trigger(const char* actionName) {
  if (QAction* a = fCore.action(QString::fromLatin1(actionName))) a->trigger();
}

QWidget* TfrmOrbitra::page(int index) const { return fNotebook->widget(index); }

void TfrmOrbitra::placeAt(int left, int top) {
  const QRect wanted(QPoint(left, top), frameGeometry().size());
  bool visible = false;
  for (QScreen* screen : QGuiApplication::screens()) {
    // Enough of the title bar must be on a screen to grab the window again.
    if (screen->availableGeometry().intersected(QRect(wanted.topLeft(), QSize(wanted.width(), 40))).width() >= 100) {
      visible = true;
      break;
    }
  }
  if (visible || QGuiApplication::primaryScreen() == nullptr) {
    move(left, top);
  } else {
    QRect r = frameGeometry();
    r.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    move(r.topLeft());
  }
}

void TfrmOrbitra::setStayOnTop(bool onTop) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (wasVisible) show();  // changing the flags hides a shown window
}

void TfrmOrbitra::showPage(int page) {
  const int index = page >= 0 && page < kPageCount ? page : 0;
  fNotebook->setCurrentIndex(index);
  QAbstractButton* button = fPageButtons.button(page >= 0 && page < static_cast<int>(std::size(kPages)) ? page : 0);
  button->setChecked(true);
}

int TfrmOrbitra::currentPage() const { return fNotebook->currentIndex(); }

void TfrmOrbitra::setCashGoal(int64_t goal) { fEarningsPage->setGoal(goal); }

void TfrmOrbitra::seCashGoalEditingDone(int32_t goal) {
  fCore.setCashGoal(goal);  // the alert's latch is left alone: the next poll compares afresh
  TBigIniFile ini(fCore.fOptions.ConfigFile);
  try {
    WriteConfigCash(ini, CfgKey::CashGoal, goal);
  } catch (...) {
    // Written again at close.
  }
  ini.Close();  // a file that cannot be written is reported by the exception handler
}

void TfrmOrbitra::btnClose2Click() {
  if (fPilotManagerPage->lvPilots()->rowCount() == 0) return;
  const std::optional<int32_t> pilot = fPilotManagerPage->selectedPilot();
  if (!pilot) {
    showPage(PagePilotManager);
    fCore.platform().showMessage(QStringLiteral("Select Pilot from list and then click again!"));
    return;
  }
  fCore.setCurrentPilot(*pilot);  // saved at close
}

void TfrmOrbitra::refreshLoadOutPage(const rData& data) { fLoadOutPage->refresh(data); }

void TfrmOrbitra::pollStarting() {
  // The cargo list is refilled by the poll; its selection is put back afterwards.
  fCargoSelected = fCargoPage->lvCargo()->selectedRow();
  fCargoPage->lvCargo()->clear();
}

void TfrmOrbitra::showGoalProgress(int64_t goal, int64_t cash) { fEarningsPage->setGoalProgress(goal, cash); }

void TfrmOrbitra::showCashChange(const std::array<int64_t, CashTracker::Points>& history, const CashChange& change,
                                 const QString& stamp) {
  fEarningsPage->rebuildChart(history);
  fEarningsPage->logChange(change, stamp);
}

void TfrmOrbitra::showCash(int64_t cash, int64_t topCash) { fEarningsPage->setCashTexts(cash, topCash); }

void TfrmOrbitra::showCargo(const rData& data, const CargoFigures& figures) {
  // A row that fails keeps the rows before it; the summary still follows.
  try {
    fCargoPage->fillRows(data);
  } catch (...) {
  }
  fCargoPage->showSummary(figures, data.Cargo.SlotCount, fCargoSelected);
}

void TfrmOrbitra::showRest(const rData& data) {
  // The 27 local prices, with the selection put back.
  fEconomyPage->refill(data);
  // The load-out and pilot pages never hold the poll up.
  try {
    refreshLoadOutPage(data);
  } catch (...) {
  }
  try {
    fPilotManagerPage->btnPilotRefreshClick();
  } catch (...) {
  }
}

void TfrmOrbitra::PageButtonClick(int tag) {
  fPageButtons.button(tag)->setChecked(true);
  fNotebook->setCurrentIndex(tag);
  fCore.backupsChanged(false);
}

void TfrmOrbitra::SavePlacement() {
  TBigIniFile ini(fCore.fOptions.ConfigFile);
  WriteConfigInteger(ini, CfgKey::OrbitraTop, y());
  WriteConfigInteger(ini, CfgKey::OrbitraLeft, x());
  WriteConfigInteger(ini, CfgKey::OrbitraPage, currentPage());
  ini.UpdateFile();
  ini.Close();
}

void TfrmOrbitra::tmrUpdateTimer() {
  // Work of a timer keeps its failures to itself: a configuration file that cannot be read or written
  // would otherwise open an "Error" every 5 seconds, each over the last. Closing the window saves
  // the placement too, and reports.
  try {
    SavePlacement();
  } catch (const std::exception&) {
  }
}

void TfrmOrbitra::closeEvent(QCloseEvent* event) {
  SavePlacement();
  hide();
  event->ignore();
}

}  // namespace orbitra
