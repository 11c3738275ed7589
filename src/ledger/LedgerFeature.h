#pragma once
// The trading ledger in the tray program: listens to every poll, queues what changed and writes
// it after the poll, and opens the "Trading Ledger" window from the tray menu's Tools entry.

#include "host/FeatureHost.h"
#include "ledger/LedgerDb.h"
#include "ledger/LedgerWindow.h"
#include "ledger/Recorder.h"
#include "monitor/PollOutcome.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QTimer;

namespace orbitra {

class LedgerFeature : public QObject {
  Q_OBJECT
 public:
  // Made once the data folder is known; a child of the host.
  explicit LedgerFeature(FeatureHost& host);
  ~LedgerFeature() override;

  ledger::LedgerDb& db() { return fDb; }
  QAction* action() const { return fAction; }
  LedgerWindow* window() const { return fWindow; }
  static QString ledgerPath(const QString& dataFolder);

  // The poll's outlet: keeps only what changed, and never touches the disk.
  void polled(const orbitra::PollOutcome& outcome);
  // Writes what the polls queued (a zero-time timer calls it after the poll).
  void flush();
  // Orbitra ends: the queue is written and the session ends.
  void finish();
  void showWindow();
  // Today, this week and the latest session as the second screen's page reads them:
  // {"today":{"profit":N,"profitPerHour":N|null},"week":{...},"session":{...}|null}; none while
  // the ledger is not open.
  std::optional<QByteArray> summaryJson();

 Q_SIGNALS:
  void recorded();

 private:
  FeatureHost& fHost;
  ledger::LedgerDb fDb;
  ledger::Recorder fRecorder{fDb};
  std::vector<ledger::Snapshot> fQueue;
  std::optional<ledger::Snapshot> fLastSeen;
  std::string fLastPilot;  // as the game wrote it
  bool fFlushScheduled = false;
  bool fFinished = false;
  QTimer* fQuiet = nullptr;  // a minute without a change: the log is checkpointed
  QAction* fAction = nullptr;
  QPointer<LedgerWindow> fWindow;
};

}  // namespace orbitra
