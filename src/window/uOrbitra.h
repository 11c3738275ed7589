#pragma once
// The Orbitra window: the dashboard of the running game, one page per subject. Created hidden at
// start-up, kept current by the polling cycle whether shown or not, hidden when closed and freed
// only when the program ends.

#include "host/Companion.h"

#include <QButtonGroup>
#include <QWidget>

#include <cstdint>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace orbitra {

class BackupsPage;
class LoadOutPage;
class CargoPage;
class EarningsPage;
class EconomyPage;
class NavigationPage;
class PilotManagerPage;
struct rData;

class TfrmOrbitra : public QWidget, public PollView {
  Q_OBJECT
public:
  static constexpr int kDesignedLeft = Companion::kOrbitraDesignedLeft;
  static constexpr int kDesignedTop = Companion::kOrbitraDesignedTop;
  static constexpr int kPageCount = 16;  // seven pages with buttons, nine spare ones
  enum Page { PageBackups, PageEconomy, PageCargo, PagePilotManager, PageNavigation, PageLoadOut, PageEarnLoss };

  explicit TfrmOrbitra(Companion& core);
  ~TfrmOrbitra() override;

  // Places the window; a place where no screen would show it (a monitor since unplugged, or the
  // designed place on a smaller desktop) centres it on the primary screen instead.
  void placeAt(int left, int top);
  void setStayOnTop(bool onTop);
  // Shows a notebook page and presses its button (pages without a button press btnBackup).
  void showPage(int page);
  int currentPage() const;
  void setCashGoal(int64_t goal);
  int32_t currentPilot() const { return fCore.currentPilot(); }

  QWidget* page(int index) const;
  BackupsPage* backupsPage() const { return fBackupsPage; }
  QStackedWidget* nbOrbitra() const { return fNotebook; }
  LoadOutPage* loadOutPage() const { return fLoadOutPage; }
  EconomyPage* economyPage() const { return fEconomyPage; }
  CargoPage* cargoPage() const { return fCargoPage; }
  PilotManagerPage* pilotManagerPage() const { return fPilotManagerPage; }
  NavigationPage* navigationPage() const { return fNavigationPage; }
  EarningsPage* earningsPage() const { return fEarningsPage; }

  // The load-out page's share of a poll: shows the ship build of data.
  void refreshLoadOutPage(const rData& data);

  // The poll's display steps (see PollView).
  void pollStarting() override;
  void showGoalProgress(int64_t goal, int64_t cash) override;
  void showCashChange(const std::array<int64_t, CashTracker::Points>& history, const CashChange& change,
                      const QString& stamp) override;
  void showCash(int64_t cash, int64_t topCash) override;
  void showCargo(const rData& data, const CargoFigures& figures) override;
  void showRest(const rData& data) override;

public Q_SLOTS:
  void tmrUpdateTimer();  // saves the placement
  void PageButtonClick(int tag);
  void btnCloseClick() { close(); }
  // "Select Pilot": the pilot selected in the pilot list becomes the program's current pilot.
  void btnClose2Click();
  // The goal editor's value becomes the cash goal and is saved at once.
  void seCashGoalEditingDone(int32_t goal);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildFrame();
  QWidget* buildSideBar();
  QWidget* buildPageBar();
  void SavePlacement();
  // Runs the program's command of that name (the tray's action), when the program has one.
  void trigger(const char* actionName);
  void FormCreate();

  Companion& fCore;
  QStackedWidget* fNotebook = nullptr;
  QButtonGroup fPageButtons;
  QTimer* fTmrUpdate = nullptr;
  LoadOutPage* fLoadOutPage = nullptr;
  EconomyPage* fEconomyPage = nullptr;
  CargoPage* fCargoPage = nullptr;
  PilotManagerPage* fPilotManagerPage = nullptr;
  NavigationPage* fNavigationPage = nullptr;
  EarningsPage* fEarningsPage = nullptr;
  BackupsPage* fBackupsPage = nullptr;
  int fCargoSelected = -1;  // the cargo list's selection while a poll refills it
};

}  // namespace orbitra
