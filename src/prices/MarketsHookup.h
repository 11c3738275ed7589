#pragma once
// The price book's parts a player sees, hooked to the feature: the Markets window (Tools > Price
// Book, and the ledger window's "Markets..." button, which finds the same entry through the host),
// the settings page, and the second screen's two rows, published through the host.

#include <QObject>
#include <QPointer>

namespace orbitra {

class FeatureHost;
class MarketsWindow;
class PriceBook;

class MarketsHookup : public QObject {
  Q_OBJECT
 public:
  // The second screen's rows, under this group.
  static constexpr const char* kRowsGroup = "Price Book";
  static constexpr const char* kBestSaleRow = "Best sale for your hold";
  static constexpr const char* kBestBuyRow = "Best buy here";

  // A child of the book; adds the settings page to the host.
  MarketsHookup(PriceBook& book, FeatureHost& host);

  MarketsWindow* window() const;
  void showWindow();
  // The rows and an open window follow the book (queued after the poll, never inside it).
  void queueUpdate();
  void update();

 private:
  PriceBook& fBook;
  FeatureHost& fHost;
  QPointer<MarketsWindow> fWindow;
  bool fQueued = false;
};

// The price book and what the player sees of it (its Markets window, settings page and second-screen
// rows), made once, after the ledger, whose database it shares.
PriceBook* StartPriceBook(FeatureHost& host);

}  // namespace orbitra
