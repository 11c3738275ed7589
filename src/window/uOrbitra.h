#pragma once
// The Orbitra window: the dashboard of the running game, one page per subject. Created hidden at
// start-up, kept current by the polling cycle whether shown or not, hidden when closed and freed
// only when the program ends.

#include <QButtonGroup>
#include <QWidget>

#include <cstdint>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace orbitra {

class BackupsPage;
class TfrmMain;
class LoadOutPage;
class CargoPage;
class EarningsPage;
class EconomyPage;
class NavigationPage;
class PilotManagerPage;
struct rData;

class TfrmOrbitra : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDesignedLeft = 2171;
  static constexpr int kDesignedTop = 234;
  static constexpr int kPageCount = 16;  // seven pages with buttons, nine spare ones
  enum Page { PageBackups, PageEconomy, PageCargo, PagePilotManager, PageNavigation, PageLoadOut, PageEarnLoss };

  explicit TfrmOrbitra(TfrmMain& main);
  ~TfrmOrbitra() override;

  // Places the window; a place where no screen would show it (a monitor since unplugged, or the
  // designed place on a smaller desktop) centres it on the primary screen instead.
  void placeAt(int left, int top);
  void setStayOnTop(bool onTop);
  // Shows a notebook page and presses its button (pages without a button press btnBackup).
  void showPage(int page);
  int currentPage() const;
  void setCashGoal(int64_t goal);
  void setCurrentPilot(int32_t pilot) { fCurrentPilot = pilot; }
  int32_t currentPilot() const { return fCurrentPilot; }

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
  void FormCreate();

  TfrmMain& fMain;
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
  int32_t fCurrentPilot = 0;
};

}  // namespace orbitra
