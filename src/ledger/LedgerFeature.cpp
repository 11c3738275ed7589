#include "ledger/LedgerFeature.h"

#include "config/uBigIni.h"
#include "gamedata/uGameData.h"
#include "files/uStringUtils.h"
#include "ledger/LedgerSummary.h"
#include "ledger/LedgerWindow.h"
#include "resources/ImageLists.h"

#include <QAction>
#include <QDir>
#include <QTimer>

namespace orbitra {

namespace {

bool sameCashAndHold(const ledger::Snapshot& s, const rData& d) {
  if (s.cash != d.Player.Cash) return false;
  for (size_t i = 0; i < s.bays.size(); ++i) {
    const rBay& b = d.Cargo.Bays[i];
    if (s.bays[i].count != b.Count || s.bays[i].code.size() != b.Code.size() || s.bays[i].code != UpperCase(b.Code))
      return false;
  }
  return true;
}

ledger::Snapshot snapshotOf(const PollOutcome& o) {
  const rData& d = o.data;
  ledger::Snapshot s;
  s.atMs = o.polledAtMs;
  s.monoMs = o.monotonicMs;
  s.fileModifiedMs = o.fileModifiedMs;
  s.pilot = Utf8FromGame(d.Player.PilotName);
  s.cash = d.Player.Cash;
  for (size_t i = 0; i < s.bays.size(); ++i) {
    const rBay& b = d.Cargo.Bays[i];
    if (!b.Code.empty() && b.Count > 0) s.bays[i] = ledger::Bay{UpperCase(b.Code), b.Count};
  }
  // The price the game's own lists show for each code: the first slot that holds it.
  for (const int slot : CommodityPriceSlotOrder) {
    const rCommodity& c = d.Economy.Prices.Items[static_cast<size_t>(slot)];
    if (!c.Code.empty()) s.localPrices.emplace(UpperCase(c.Code), c.Price);
  }
  const rPos& p = d.Player.Pos;
  s.sector = Utf8FromGame(p.Line19);
  s.position = std::to_string(p.Line16) + ' ' + std::to_string(p.Line17) + ' ' + std::to_string(p.Line18) + ' ' +
               std::to_string(p.Line13) + ' ' + std::to_string(p.Line14) + ' ' + std::to_string(p.Line15);
  return s;
}

}  // namespace

QString LedgerFeature::ledgerPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("Database/") + QLatin1String(ledger::kLedgerFileName));
}

LedgerFeature::LedgerFeature(FeatureHost& host) : QObject(&host), fHost(host) {
  setObjectName(QStringLiteral("ledgerFeature"));
  const QString path = ledgerPath(host.dataFolder());
  const QString stamp = host.platform().now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const ledger::OpenReport report = fDb.open(QDir::toNativeSeparators(path).toStdString(), stamp.toStdString());
  if (report.result == ledger::OpenReport::Result::SetAside) {
    host.showNotifier(QStringLiteral("Trading Ledger"),
                      QStringLiteral("The ledger was damaged and has been set aside as %1. A new ledger was started.")
                          .arg(QDir(host.dataFolder()).relativeFilePath(QString::fromStdString(report.setAsideTo))));
  } else if (report.result == ledger::OpenReport::Result::ReadOnly) {
    fWriteFailureShown = true;  // this balloon says it all for the run
    host.showNotifier(QStringLiteral("Trading Ledger"),
                      QStringLiteral("The ledger is read-only: it can be read, but trades are not recorded in this "
                                     "run until it can be written."));
  } else if (report.result == ledger::OpenReport::Result::Failed) {
    host.showNotifier(QStringLiteral("Trading Ledger"),
                      QStringLiteral("The ledger cannot be opened (%1): trades are not recorded in this run.")
                          .arg(QString::fromStdString(report.error)));
  }

  // The after-flight backup's idle time tells a run of the game from the next (taken at start; an
  // unreadable configuration leaves the default).
  if (host.gameIdleMs() > 0) fRecorder.setIdleMs(host.gameIdleMs());

  fQuiet = new QTimer(this);
  fQuiet->setSingleShot(true);
  fQuiet->setInterval(60 * 1000);
  connect(fQuiet, &QTimer::timeout, this, [this] { fDb.checkpoint(); });
  connect(&host, &FeatureHost::polled, this, &LedgerFeature::polled);
  connect(&host, &FeatureHost::closing, this, &LedgerFeature::finish);

  // The Tools sub-menu gets the entry after the ones it already has.
  fAction = new QAction(ilMain22().icon(36), QStringLiteral("Trading Ledger"), this);
  fAction->setObjectName(QStringLiteral("actToolsTradingLedger"));
  fAction->setIconVisibleInMenu(true);
  connect(fAction, &QAction::triggered, this, &LedgerFeature::showWindow);
  host.addToolsEntry(fAction);
}

LedgerFeature::~LedgerFeature() {
  finish();
  delete fWindow;
}

void LedgerFeature::polled(const PollOutcome& outcome) {
  // A ledger that could not be opened records nothing in this run (the player was told at start).
  if (fFinished || !fDb.isOpen()) return;
  // An unchanged poll matters only while half a trade waits for its other half or a change waits
  // to be written.
  // A rewrite of the file is the game at work: the session goes on while it lasts.
  const bool waiting = fRecorder.holding() || fRecorder.queued() > 0;
  const bool rewritten = fLastSeen && outcome.fileModifiedMs != fLastSeen->fileModifiedMs;
  if (!waiting && !rewritten && fLastSeen && fLastPilot == outcome.data.Player.PilotName &&
      sameCashAndHold(*fLastSeen, outcome.data))
    return;
  fLastSeen = snapshotOf(outcome);
  fLastPilot = outcome.data.Player.PilotName;
  fQueue.push_back(*fLastSeen);
  if (!fFlushScheduled) {
    fFlushScheduled = true;
    QTimer::singleShot(0, this, &LedgerFeature::flush);
  }
}

void LedgerFeature::flush() {
  fFlushScheduled = false;
  bool any = false;
  std::vector<ledger::Snapshot> queue;
  queue.swap(fQueue);
  bool queued = false;
  for (const ledger::Snapshot& s : queue) {
    const ledger::Recorder::Result r = fRecorder.observe(s);
    any = r == ledger::Recorder::Result::Recorded || any;
    queued = r == ledger::Recorder::Result::Queued || queued;
  }
  if (queued && !fWriteFailureShown) {
    // Once a run: the changes wait in memory and are written when the ledger can take them.
    fWriteFailureShown = true;
    fHost.showNotifier(QStringLiteral("Trading Ledger"),
                       QStringLiteral("The ledger cannot be written just now (%1). Changes are kept and written "
                                      "when it can be.")
                           .arg(QString::fromStdString(fDb.lastError())));
  }
  if (fWindow) {
    fWindow->setDropped(fRecorder.dropped());
    showHold();
  }
  if (!any) return;
  fQuiet->start();
  Q_EMIT recorded();
}

void LedgerFeature::finish() {
  if (fFinished) return;
  flush();
  fRecorder.end();
  fQuiet->stop();
  fFinished = true;
  if (fWindow) fWindow->hide();
  // The last connection's close copies the log into the file and removes the -wal and -shm files.
  // Closed here, at the end of the session, not in the destructor: Windows ends the process as
  // soon as the end of a Windows session is answered.
  fDb.close();
}

void LedgerFeature::showHold() {
  if (!fWindow) return;
  if (!fLastSeen) {
    fWindow->setHold(QString(), {});
    return;
  }
  fWindow->setHold(QString::fromStdString(fLastSeen->pilot),
                   ledger::HoldView(fLastSeen->bays, fRecorder.heldBy(fLastSeen->pilot), fLastSeen->localPrices));
}

void LedgerFeature::showWindow() {
  if (!fWindow) {
    fWindow = new LedgerWindow(fDb, fHost.platform());
    fWindow->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &LedgerFeature::recorded, fWindow, &LedgerWindow::refresh);
  }
  // The price book's window, when it is there: asked of the host, so neither room includes the other.
  fWindow->setMarketsAction(fHost.toolsEntry(QStringLiteral("actToolsPriceBook")));
  fWindow->setDropped(fRecorder.dropped());
  showHold();
  fWindow->show();
  fWindow->raise();
  fWindow->activateWindow();
}

}  // namespace orbitra

namespace orbitra {

std::optional<QByteArray> LedgerFeature::summaryJson() {
  if (!fDb.isOpen()) return std::nullopt;
  return QByteArray::fromStdString(
      ledger::SummaryJson(ledger::Summarize(fDb, {}, fHost.platform().now().toMSecsSinceEpoch())));
}

}  // namespace orbitra
