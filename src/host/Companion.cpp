// The poll: about once a second the game's export file is read into the game state, which is then
// shown (the Orbitra window, made or not shown) and checked for alerts, and handed to the listeners.
#include "host/Companion.h"

#include "platform/SettingsPaths.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMetaMethod>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orbitra {

Companion::Companion(Platform& platform, QObject* parent) : QObject(parent), fPlatform(platform) {
  setObjectName(QStringLiteral("companion"));
}

DefaultContext Companion::defaultContext() {
  return makeDefaultContext(fPlatform, fDataFolder, kOrbitraDesignedTop, kOrbitraDesignedLeft);
}

void Companion::setCurrentPilot(int32_t pilot) {
  if (pilot == fCurrentPilot) return;
  fCurrentPilot = pilot;
  Q_EMIT currentPilotChanged(pilot);
}

void Companion::addAction(QAction* action) { fActions[action->objectName()] = action; }

QAction* Companion::action(const QString& name) const {
  const auto it = fActions.find(name);
  return it == fActions.end() ? nullptr : it->second;
}

bool Companion::Poll() {
  // "Read Enable" off: nothing is read and the Orbitra window keeps what it showed.
  if (!fOptions.ReadEnable) return false;
  const std::string path = AddTrailingPathDelimiter(fOptions.LegacyProfile) + "savedata.txt";
  if (!QFileInfo(fromStdPath(path)).isFile()) return false;
  bool fresh = false;  // a whole file read and derived, not only the state of an earlier poll
  try {
    fresh = ProcessGameData(fRawData, path, fData);
  } catch (...) {
    // A value the game wrote half-way: what was derived before it stays, nothing is shown this
    // time, and the next poll reads the file again.
    return false;
  }
  fAlertsRaised.clear();
  // A failure in the display steps reaches the caller (the tray form's timer stays off; the
  // backup-list refresh starts it again within a second).
  if (fView) PollDisplay();
  if (fresh && isSignalConnected(QMetaMethod::fromSignal(&Companion::polled))) {
    PollOutcome outcome{fData, path, fPlatform.now().toMSecsSinceEpoch(), 0, std::move(fAlertsRaised),
                        std::exchange(fFeatureAlerts, {})};
    const QDateTime modified = QFileInfo(fromStdPath(path)).lastModified();
    if (modified.isValid()) outcome.fileModifiedMs = modified.toMSecsSinceEpoch();
    outcome.monotonicMs = fPlatform.monotonicMs();
    outcome.featureRows = fFeatureRows;
    Q_EMIT polled(outcome);
  } else if (fresh) {
    fFeatureAlerts.clear();  // nobody listens: no outcome to list them in
  }
  return true;
}

void Companion::PollDisplay() {
  const int64_t cash = fData.Player.Cash;
  fView->pollStarting();

  // Cash goal and its alert.
  const int64_t goal = fCash.DefaultGoal(cash);
  fView->showGoalProgress(goal, cash);
  RunAlertSteps(fAlerts.CheckCashGoal(cash, goal));

  // History, chart and log when the cash changed; the baseline moves on.
  if (const std::optional<CashChange> change = fCash.Record(cash)) {
    const QString stamp = QLocale().toString(fPlatform.now().time(), fPlatform.longTimeFormat());
    fView->showCashChange(fCash.fCashHistory, *change, stamp);
  }

  // The cash and top-cash figures.
  fView->showCash(cash, fCash.fTopCash);

  // The cargo rows and summary, then the cargo alerts.
  const CargoFigures figures = ComputeCargoFigures(fData);
  fView->showCargo(fData, figures);
  RunAlertSteps(fAlerts.CheckCargo(figures, fData.Cargo.SlotCount));

  fView->showRest(fData);
}

void Companion::ShowNotifier(const QString& title, const QString& text) {
  if (!fOptions.DoNotifiers) return;
  fPlatform.showBalloon(fTray, title, text, 750);
}

void Companion::publishRow(const QString& group, const QString& caption, const QString& text) {
  const std::string g = group.toStdString();
  const std::string c = caption.toStdString();
  const auto it = std::find_if(fFeatureRows.begin(), fFeatureRows.end(),
                               [&](const FeatureRow& r) { return r.group == g && r.caption == c; });
  if (text.isEmpty()) {
    if (it != fFeatureRows.end()) fFeatureRows.erase(it);
  } else if (it != fFeatureRows.end()) {
    it->text = text.toStdString();
  } else {
    fFeatureRows.push_back({g, c, text.toStdString()});
  }
}

void Companion::raiseAlert(const QString& title, const QString& text, const QString& soundFile) {
  // As RunAlertSteps: a balloon or a sound that fails is not worth a message.
  try {
    ShowNotifier(title, text);
  } catch (...) {
  }
  fFeatureAlerts.push_back({title.toStdString(), text.toStdString()});
  if (soundFile.isEmpty()) return;
  // A sound plays to its end: after the poll under way, never inside it.
  QTimer::singleShot(0, this, [this, soundFile] {
    try {
      fPlatform.playSoundFile(soundFile);
    } catch (...) {
    }
  });
}

void Companion::RunAlertSteps(const std::vector<AlertStep>& steps) {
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
