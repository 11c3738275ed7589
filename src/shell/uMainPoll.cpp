// The polling cycle: about once a second the game's export file is read into the game state, which
// is then pushed into the Orbitra window (shown or not) and checked for alerts.
#include "shell/uMain.h"

#include "config/SettingsPaths.h"
#include "gamedata/uStringUtils.h"
#include "monitor/PollFigures.h"
#include "window/CargoPage.h"
#include "window/EarningsPage.h"
#include "window/EconomyPage.h"
#include "window/PilotManagerPage.h"
#include "window/ReportList.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMetaMethod>
#include <QTimer>

namespace orbitra {

void TfrmMain::tmrMainTimer() {
  // The timer stays off while a poll runs, so a slow poll (a sound playing) delays the next one
  // instead of overlapping it.
  fTmrMain->stop();
  // "Read Enable" off: nothing is read and the Orbitra window keeps what it showed.
  if (!fOptions.ReadEnable) {
    fTmrMain->start();
    return;
  }
  const std::string path = AddTrailingPathDelimiter(fOptions.LegacyProfile) + "savedata.txt";
  if (!QFileInfo(fromStdPath(path)).isFile()) {
    fTmrMain->start();
    return;
  }
  bool read = true;
  bool fresh = false;  // a whole file read and derived, not only the state of an earlier poll
  try {
    fresh = ProcessGameData(fRawData, path, fData);
  } catch (...) {
    // A value the game wrote half-way: what was derived before it stays, nothing is shown this
    // time, and the next poll reads the file again.
    read = false;
  }
  if (!read) {
    fTmrMain->start();
    return;
  }
  fAlertsRaised.clear();
  if (fOrbitra) {
    // A failure in these steps leaves the timer off and reaches the exception handler; the
    // backup-list refresh starts the timer again within a second.
    PollDisplay();
  }
  if (fresh && isSignalConnected(QMetaMethod::fromSignal(&TfrmMain::polled))) {
    PollOutcome outcome{fData, path, fPlatform.now().toMSecsSinceEpoch(), 0, std::move(fAlertsRaised)};
    const QDateTime modified = QFileInfo(fromStdPath(path)).lastModified();
    if (modified.isValid()) outcome.fileModifiedMs = modified.toMSecsSinceEpoch();
    outcome.monotonicMs = fPlatform.monotonicMs();
    Q_EMIT polled(outcome);
  }
  fTmrMain->start();
}

void TfrmMain::PollDisplay() {
  CargoPage* cargo = fOrbitra->cargoPage();
  EarningsPage* earnings = fOrbitra->earningsPage();
  const int64_t cash = fData.Player.Cash;

  // The cargo list is refilled below; its selection is put back afterwards.
  const int cargoSelected = cargo->lvCargo()->selectedRow();
  cargo->lvCargo()->clear();

  // Cash goal and its alert.
  const int64_t goal = fCash.DefaultGoal(cash);
  earnings->setGoalProgress(goal, cash);
  RunAlertSteps(fAlerts.CheckCashGoal(cash, goal));

  // History, chart and log when the cash changed; the baseline moves on.
  if (const std::optional<CashChange> change = fCash.Record(cash)) {
    earnings->rebuildChart(fCash.fCashHistory);
    const QString stamp = QLocale().toString(fPlatform.now().time(), fPlatform.longTimeFormat());
    earnings->logChange(*change, stamp);
  }

  // The cash and top-cash figures.
  earnings->setCashTexts(cash, fCash.fTopCash);

  // The cargo rows: a row that fails keeps the rows before it; the summary still follows.
  const CargoFigures figures = ComputeCargoFigures(fData);
  try {
    cargo->fillRows(fData);
  } catch (...) {
  }

  // The cargo summary, with the selection put back, and the cargo alerts.
  cargo->showSummary(figures, fData.Cargo.SlotCount, cargoSelected);
  RunAlertSteps(fAlerts.CheckCargo(figures, fData.Cargo.SlotCount));

  // The 27 local prices, with the selection put back.
  fOrbitra->economyPage()->refill(fData);

  // The load-out and pilot pages never hold the poll up.
  try {
    fOrbitra->refreshLoadOutPage(fData);
  } catch (...) {
  }
  try {
    fOrbitra->pilotManagerPage()->btnPilotRefreshClick();
  } catch (...) {
  }
}

void TfrmMain::RunAlertSteps(const std::vector<AlertStep>& steps) {
  for (const AlertStep& step : steps) {
    // A balloon or a sound that fails is not worth a message; the alert counts as given.
    try {
      if (step.kind == AlertStep::Kind::Sound) fAlertsRaised.push_back(step.sound);
      if (step.kind == AlertStep::Kind::Balloon) {
        ShowNotifier(QString::fromStdString(step.title), QString::fromStdString(step.text));
        continue;
      }
      const std::string* file = nullptr;
      switch (step.sound) {
        case AlertSound::SlotFull:
          file = &fOptions.Sounds.SlotFull;
          break;
        case AlertSound::CargoFull:
          file = &fOptions.Sounds.CargoFull;
          break;
        case AlertSound::CashGoalReached:
          file = &fOptions.Sounds.CashGoalReached;
          break;
      }
      if (file && !file->empty()) fPlatform.playSoundFile(fromStdPath(*file));
    } catch (...) {
    }
  }
}

}  // namespace orbitra
