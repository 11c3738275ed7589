#pragma once
// The second screen as the program runs it: its server, started and stopped as the settings say,
// fed by the poll's outcome and the backups, and telling when it cannot listen.

#include "dashboard/DashboardServer.h"
#include "dashboard/SecondScreenSettings.h"
#include "monitor/PollOutcome.h"

#include <QObject>
#include <QTimer>
#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace orbitra {

class Platform;

class SecondScreen : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRecentAlerts = 10;
  static constexpr int kTickMs = 5000;
  // The most any one text of the state takes as JSON: longer ones are cut, ending in "…".
  static constexpr size_t kMaxTextBytes = 1024;

  explicit SecondScreen(Platform& platform, QObject* parent = nullptr);

  // How to receive the poll's outcome; asked for only while the server listens, so a program with
  // the second screen off does not even copy the poll's state.
  void setPollFeed(std::function<QMetaObject::Connection(SecondScreen*)> connect) { fPollFeed = std::move(connect); }

  // The cash goal the Orbitra window shows, for the page's progress bar.
  void setCashGoalSource(std::function<int64_t()> source) { fCashGoal = std::move(source); }

  // Starts, restarts or stops the server as settings say. A failure to listen (a port in use) is
  // kept for status() and told through failed().
  void apply(const SecondScreenSettings& settings);
  const SecondScreenSettings& settings() const { return fSettings; }
  // One line for the settings page: off, where it listens, or why it does not.
  QString status() const;
  bool hasFailed() const { return !fError.isEmpty(); }

  DashboardServer& server() { return fServer; }
  // A new single-use code for the address the settings page shows (see DashboardServer).
  QByteArray newPairingCode() const { return fServer.newPairingCode(); }
  // /api/state: exactly what `orbitra-cli state` prints for the file the last poll read, but for
  // texts over kMaxTextBytes: cut, and listed under "CutTexts".
  std::optional<QByteArray> stateJson() const;
  static nlohmann::ordered_json screenState(const PollOutcome& outcome);
  // The features' rows of the last poll (the "rows" event): [{"group","caption","text"}, ...].
  QByteArray rowsJson() const;

 public Q_SLOTS:
  void polled(const orbitra::PollOutcome& outcome);
  void backupMade(const QString& archive);
  // Sends what the polls since the last push brought; queued after the poll, never inside it.
  void pushNow();

 Q_SIGNALS:
  void failed(const QString& message);

 private:
  void queueAlert(const char* kind, const QString& text);
  void queuePush();
  QByteArray statusEvent() const;
  QByteArray greeting() const;
  void streamsChanged(int count);

  Platform& fPlatform;
  DashboardServer fServer;
  SecondScreenSettings fSettings;
  QString fError;
  std::function<QMetaObject::Connection(SecondScreen*)> fPollFeed;
  QMetaObject::Connection fPollConnection;
  std::function<int64_t()> fCashGoal;
  std::optional<PollOutcome> fLast;
  std::string fLastSentState;
  QByteArray fLastSentRows;
  QByteArray fPendingAlerts;
  std::deque<QByteArray> fRecentAlerts;  // event blocks, oldest first
  bool fPushQueued = false;
  bool fPageBuilt = false;
  QTimer fTick;
};

}  // namespace orbitra
