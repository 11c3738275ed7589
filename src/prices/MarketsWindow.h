#pragma once
// The "Markets" window: where to sell the hold, what to buy here to sell elsewhere, every place
// seen with its prices, and one commodity over the places, each figure with its age. It draws what
// the price book's advice computes (prices/PriceAdvice), so it agrees with orbitra-cli and the
// second screen to the credit.

#include "prices/PriceAdvice.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

class QChart;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace orbitra {

// Where the window's figures come from: the places seen, the pilot now, and the options (now and
// the cut-off). The price book gives its own; a test gives a fixture's.
struct MarketsSource {
  std::function<std::vector<prices::Place>()> places;
  std::function<prices::Situation()> situation;
  std::function<prices::Options()> options;
};

class MarketsWindow : public QWidget {
  Q_OBJECT
 public:
  enum Tab { TabHold, TabBuys, TabPlaces, TabCommodity };

  explicit MarketsWindow(MarketsSource source, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return fTabs; }
  QStandardItemModel* holdModel() const { return fHold; }
  QStandardItemModel* buysModel() const { return fBuys; }
  QStandardItemModel* placesModel() const { return fPlaces; }
  QStandardItemModel* placePricesModel() const { return fPlacePrices; }
  QStandardItemModel* commodityModel() const { return fCommodity; }
  QComboBox* commodityBox() const { return fCommodityBox; }
  QChart* commodityChart() const { return fChart; }
  QLabel* hereLabel() const { return fHere; }

  // Shows a place's prices in the Places tab (its row in the places list).
  void showPlace(int row);
  // Shows a commodity (its code) in the By Commodity tab.
  void showCommodity(const QString& code);

 public Q_SLOTS:
  // Reads the places and the pilot again and fills every tab (a market was recorded, the pilot
  // moved or traded, the cut-off changed).
  void refresh();

 private:
  void fillHold();
  void fillBuys();
  void fillPlaces();
  void fillCommodity();
  // A place's name as the player reads it: with its number where two places share the name (as
  // orbitra-cli names it).
  QString placeName(int64_t id, const std::string& name) const;

  MarketsSource fSource;
  std::vector<prices::Place> fPlacesSeen;
  std::vector<prices::PlaceRow> fPlaceRows;
  prices::Situation fSituation;
  prices::Options fOptions;
  std::set<std::string> fSharedNames;  // names more than one place has
  QLabel* fHere = nullptr;
  QTabWidget* fTabs = nullptr;
  QStandardItemModel* fHold = nullptr;
  QStandardItemModel* fBuys = nullptr;
  QStandardItemModel* fPlaces = nullptr;
  QStandardItemModel* fPlacePrices = nullptr;
  QLabel* fPlaceDetails = nullptr;
  QTableView* fPlacesView = nullptr;
  QComboBox* fCommodityBox = nullptr;
  QLabel* fCommodityRange = nullptr;
  QStandardItemModel* fCommodity = nullptr;
  QChart* fChart = nullptr;
  int64_t fShownPlace = 0;  // the place whose prices the Places tab shows
};

}  // namespace orbitra
