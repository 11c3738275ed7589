#include "prices/PriceBook.h"

#include "ledger/LedgerFeature.h"
#include "resources/ImageLists.h"

#include <QAction>
#include <QDir>
#include <QTimer>

namespace orbitra {

PriceBook::PriceBook(FeatureHost& host) : QObject(&host), fHost(host) {
  setObjectName(QStringLiteral("priceBook"));
  // The ledger's database: the ledger (made before) has set a damaged file aside and migrated it.
  const QString path = LedgerFeature::ledgerPath(host.dataFolder());
  const QString stamp = host.platform().now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const ledger::OpenReport report = fDb.open(QDir::toNativeSeparators(path).toStdString(), stamp.toStdString());
  // A ledger that cannot be opened or written at start is the ledger's to tell (the same file, the
  // same balloon): the book records nothing in this run and reads what there is.
  fReadOnly = report.result == ledger::OpenReport::Result::ReadOnly;
  // An unreadable configuration leaves the default (the start reports it).
  try {
    host.useSettings(prices::kSettingsSection, [this](FeatureSettings& s) {
      fCutoffDays = s.readInteger(prices::kCutoffDaysKey, prices::kDefaultCutoffDays);
    });
  } catch (const std::exception&) {
    fCutoffDays = prices::kDefaultCutoffDays;
  }
  connect(&host, &FeatureHost::polled, this, &PriceBook::polled);
  connect(&host, &FeatureHost::closing, this, &PriceBook::finish);

  fAction = new QAction(ilMain22().icon(36), QStringLiteral("Price Book"), this);
  fAction->setObjectName(QStringLiteral("actToolsPriceBook"));
  fAction->setIconVisibleInMenu(true);
  // What it opens (the Markets window) is hooked to it by the part the player sees.
  host.addToolsEntry(fAction);
}

PriceBook::~PriceBook() { finish(); }

void PriceBook::setCutoffDays(int days) {
  if (days == fCutoffDays) return;
  fCutoffDays = days;
  Q_EMIT recorded();
}

prices::Options PriceBook::options() const {
  prices::Options o;
  o.nowMs = fHost.platform().now().toMSecsSinceEpoch();
  o.cutoffDays = fCutoffDays;
  return o;
}

std::vector<prices::Place> PriceBook::places() {
  std::vector<prices::Place> out;
  if (fDb.isOpen()) prices::ReadPlaces(fDb, out);
  return out;
}

prices::Situation PriceBook::situation() {
  prices::Situation s;
  if (!fLast) return s;
  s.pilot = fLast->pilot;
  // Away from any place (no place in the file) the pilot is at none.
  s.placeId = fLast->place.empty() ? 0 : fRecorder.placeId();
  s.cash = fLast->cash;
  s.cargoBays = fLast->cargoBays;
  s.hold = fLast->hold;
  if (fDb.isOpen()) s.costs = fDb.holdings(s.pilot);
  return s;
}

void PriceBook::polled(const PollOutcome& outcome) {
  if (fFinished) return;
  prices::Sighting s = prices::SightingOf(outcome.data, outcome.polledAtMs);
  const bool moved = !fLast || fLast->pilot != s.pilot || fLast->place != s.place || fLast->cash != s.cash ||
                     fLast->hold != s.hold || fLast->cargoBays != s.cargoBays;
  const bool market = !fLast || fLast->place != s.place || fLast->position != s.position || fLast->lines != s.lines;
  fSituationChanged = fSituationChanged || moved;
  // An unchanged market is shown to the recorder now and then, so its "last seen" moves.
  const bool due = outcome.polledAtMs - fShownAtMs >= prices::kLastSeenEveryMs;
  const bool record = fDb.isOpen() && !fReadOnly && !s.place.empty() && (market || due);
  fLast = std::move(s);
  if (record) {
    fQueue.push_back(*fLast);
    fShownAtMs = outcome.polledAtMs;
  }
  if ((record || fSituationChanged) && !fFlushScheduled) {
    fFlushScheduled = true;
    QTimer::singleShot(0, this, &PriceBook::flush);
  }
}

void PriceBook::flush() {
  fFlushScheduled = false;
  std::vector<prices::Sighting> queue;
  queue.swap(fQueue);
  bool any = false, waiting = false;
  for (const prices::Sighting& s : queue) {
    const prices::PriceRecorder::Result r = fRecorder.observe(s);
    any = r == prices::PriceRecorder::Result::Recorded || any;
    waiting = r == prices::PriceRecorder::Result::Waiting || waiting;
  }
  if (waiting && !fWriteFailureShown) {
    fWriteFailureShown = true;
    fHost.showNotifier(QStringLiteral("Price Book"),
                       QStringLiteral("The ledger cannot be written just now (%1). The markets seen are kept and "
                                      "written when it can be.")
                           .arg(QString::fromStdString(fDb.lastError())));
  }
  if (any) Q_EMIT recorded();
  if (fSituationChanged || any) {
    fSituationChanged = false;
    Q_EMIT situationChanged();
  }
}

void PriceBook::finish() {
  if (fFinished) return;
  flush();
  fRecorder.flush();
  fFinished = true;
  fRecorder.release();
  fDb.close();
}

}  // namespace orbitra
