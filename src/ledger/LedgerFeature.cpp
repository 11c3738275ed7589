#include "ledger/LedgerFeature.h"

#include "gamedata/uGameData.h"
#include "ledger/LedgerWindow.h"
#include "resources/ImageLists.h"

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cmath>

namespace orbitra {

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool sameCashAndHold(const ledger::Snapshot& s, const rData& d) {
  if (s.cash != d.Player.Cash) return false;
  for (size_t i = 0; i < s.bays.size(); ++i) {
    const rBay& b = d.Cargo.Bays[i];
    if (s.bays[i].count != b.Count || s.bays[i].code.size() != b.Code.size() || s.bays[i].code != upper(b.Code))
      return false;
  }
  return true;
}

ledger::Snapshot snapshotOf(const PollOutcome& o) {
  const rData& d = o.data;
  ledger::Snapshot s;
  s.atMs = o.polledAtMs;
  s.pilot = Utf8FromGame(d.Player.PilotName);
  s.cash = d.Player.Cash;
  for (size_t i = 0; i < s.bays.size(); ++i) {
    const rBay& b = d.Cargo.Bays[i];
    if (!b.Code.empty() && b.Count > 0) s.bays[i] = ledger::Bay{upper(b.Code), b.Count};
  }
  // The price the game's own lists show for each code: the first slot that holds it.
  for (const int slot : CommodityPriceSlotOrder) {
    const rCommodity& c = d.Economy.Prices.Items[static_cast<size_t>(slot)];
    if (!c.Code.empty()) s.localPrices.emplace(upper(c.Code), c.Price);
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
  } else if (report.result == ledger::OpenReport::Result::Failed) {
    host.showNotifier(QStringLiteral("Trading Ledger"),
                      QStringLiteral("The ledger cannot be opened (%1): trades are not recorded in this run.")
                          .arg(QString::fromStdString(report.error)));
  }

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
  if (fFinished) return;
  if (fLastSeen && fLastPilot == outcome.data.Player.PilotName && sameCashAndHold(*fLastSeen, outcome.data)) return;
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
  for (const ledger::Snapshot& s : queue) any = fRecorder.observe(s) == ledger::Recorder::Result::Recorded || any;
  if (!any) return;
  fQuiet->start();
  Q_EMIT recorded();
}

void LedgerFeature::finish() {
  if (fFinished) return;
  flush();
  fRecorder.end();
  fDb.checkpoint();
  // Closed here, at the end of the session, not in the destructor: Windows ends the process as
  // soon as the end of a Windows session is answered, and an unclosed database leaves its -wal
  // and -shm files behind.
  fDb.close();
  fQuiet->stop();
  fFinished = true;
  if (fWindow) fWindow->hide();
}

void LedgerFeature::showWindow() {
  if (!fWindow) {
    fWindow = new LedgerWindow(fDb, fHost.platform());
    fWindow->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &LedgerFeature::recorded, fWindow, &LedgerWindow::refresh);
  }
  fWindow->show();
  fWindow->raise();
  fWindow->activateWindow();
}

}  // namespace orbitra

namespace orbitra {

std::optional<QByteArray> LedgerFeature::summaryJson() {
  if (!fDb.isOpen()) return std::nullopt;
  const LedgerSummary summary = SummarizeLedger(fDb, {}, fHost.platform().now());
  const auto figures = [](int64_t net, std::optional<double> perHour) {
    QJsonObject o{{QStringLiteral("profit"), static_cast<double>(net)}};
    o.insert(QStringLiteral("profitPerHour"), perHour ? QJsonValue(std::round(*perHour)) : QJsonValue());
    return o;
  };
  QJsonObject root{{QStringLiteral("today"), figures(summary.today.net, summary.today.netPerHour())},
                   {QStringLiteral("week"), figures(summary.week.net, summary.week.netPerHour())}};
  root.insert(
      QStringLiteral("session"),
      summary.session ? QJsonValue(figures(summary.session->net(), summary.session->netPerHour())) : QJsonValue());
  return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace orbitra
