#pragma once
// The price book in the tray program: records every market the pilot sees (after the poll, never
// inside it) in the ledger's database, and keeps what the Markets window and the second screen
// ask of it: the places, the pilot's situation and the cut-off.

#include "host/FeatureHost.h"
#include "ledger/LedgerDb.h"
#include "monitor/PollOutcome.h"
#include "prices/PriceAdvice.h"
#include "prices/PriceStore.h"

#include <QObject>

#include <optional>
#include <vector>

class QAction;
class QTimer;

namespace orbitra {

class PriceBook : public QObject {
  Q_OBJECT
 public:
  // Made once the data folder is known, after the ledger; a child of the host.
  explicit PriceBook(FeatureHost& host);
  ~PriceBook() override;

  // Its own connection to the ledger's database (open to read even when it cannot be written).
  ledger::LedgerDb& db() { return fDb; }
  QAction* action() const { return fAction; }

  // What the advice needs: every place (read from the database), the pilot as the latest poll
  // shows them, and the options as of now with the cut-off in effect.
  std::vector<prices::Place> places();
  prices::Situation situation();
  prices::Options options() const;
  int cutoffDays() const { return fCutoffDays; }
  void setCutoffDays(int days);  // the settings page applies a new value with it

  // The poll's outlet: keeps the sighting when the market or the place changed; never the disk.
  void polled(const orbitra::PollOutcome& outcome);
  // Writes what the polls kept (a zero-time timer calls it after the poll).
  void flush();
  void finish();

 Q_SIGNALS:
  // An observation was written (a market changed): the advice may have changed.
  void recorded();
  // The pilot's place, cash or hold changed (live rows follow it).
  void situationChanged();

 private:
  FeatureHost& fHost;
  ledger::LedgerDb fDb;
  prices::PriceRecorder fRecorder{fDb};
  std::optional<prices::Sighting> fLast;  // the latest poll's
  std::vector<prices::Sighting> fQueue;
  int64_t fShownAtMs = 0;  // the last sighting given to the recorder
  int fCutoffDays = prices::kDefaultCutoffDays;
  bool fFlushScheduled = false;
  bool fFinished = false;
  bool fWriteFailureShown = false;
  bool fReadOnly = false;
  bool fSituationChanged = false;
  QAction* fAction = nullptr;
};

}  // namespace orbitra
