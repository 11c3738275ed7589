#include "prices/MarketsHookup.h"

#include "host/FeatureHost.h"
#include "prices/MarketsWindow.h"
#include "prices/PriceBook.h"
#include "prices/PriceBookPage.h"

#include <QAction>
#include <QTimer>

namespace orbitra {

MarketsHookup::MarketsHookup(PriceBook& book, FeatureHost& host) : QObject(&book), fBook(book), fHost(host) {
  setObjectName(QStringLiteral("marketsHookup"));
  if (QAction* action = book.action()) connect(action, &QAction::triggered, this, &MarketsHookup::showWindow);
  connect(&book, &PriceBook::recorded, this, &MarketsHookup::queueUpdate);
  connect(&book, &PriceBook::situationChanged, this, &MarketsHookup::queueUpdate);
  host.addSettingsPage(PriceBookSettingsPage([this](int days) {
    if (days == fBook.cutoffDays()) return;
    fBook.setCutoffDays(days);
    queueUpdate();
  }));
}

MarketsWindow* MarketsHookup::window() const { return fWindow; }

void MarketsHookup::showWindow() {
  if (!fWindow) {
    MarketsSource source;
    PriceBook* book = &fBook;
    source.places = [book] { return book->places(); };
    source.situation = [book] { return book->situation(); };
    source.options = [book] { return book->options(); };
    fWindow = new MarketsWindow(std::move(source));
    fWindow->setAttribute(Qt::WA_DeleteOnClose);
  } else {
    fWindow->refresh();
  }
  fWindow->show();
  fWindow->raise();
  fWindow->activateWindow();
}

void MarketsHookup::queueUpdate() {
  if (fQueued) return;
  fQueued = true;
  QTimer::singleShot(0, this, &MarketsHookup::update);
}

void MarketsHookup::update() {
  fQueued = false;
  const std::vector<prices::Place> places = fBook.places();
  const prices::Situation situation = fBook.situation();
  const prices::Options options = fBook.options();

  const auto hold = prices::SellMyHold(places, situation, options);
  const std::optional<prices::HoldAdvice> sale = prices::BestSale(hold);
  QString saleText = sale ? QString::fromStdString(prices::SaleText(*sale)) : QString();
  if (saleText.isEmpty())
    saleText = situation.hold.empty() ? QStringLiteral("the hold is empty")
                                      : QStringLiteral("no market seen pays for what you carry");
  const auto buys = prices::BestBuys(places, situation, options);
  QString buyText = buys.empty() ? QString() : QString::fromStdString(prices::BuyText(buys.front()));
  if (buyText.isEmpty())
    buyText = situation.placeId == 0 ? QStringLiteral("not at a market seen yet")
                                     : QStringLiteral("nothing here sells for more at a market seen");
  const QString group = QString::fromLatin1(kRowsGroup);
  fHost.publishRow(group, QString::fromLatin1(kBestSaleRow), saleText);
  fHost.publishRow(group, QString::fromLatin1(kBestBuyRow), buyText);

  if (fWindow && fWindow->isVisible()) fWindow->refresh();
}

PriceBook* StartPriceBook(FeatureHost& host) {
  auto* book = new PriceBook(host);
  new MarketsHookup(*book, host);
  return book;
}

}  // namespace orbitra
