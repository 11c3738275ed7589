#include "dashboard/SecondScreen.h"

#include "dashboard/DashboardPage.h"
#include "platform/Platform.h"
#include "state/StateJson.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbitra {

namespace {

QByteArray eventBlock(const char* name, const QByteArray& data) {
  return QByteArray("event: ") + name + "\ndata: " + data + "\n\n";
}

const char* alertKind(AlertSound sound) {
  switch (sound) {
    case AlertSound::SlotFull:
      return "slotFull";
    case AlertSound::CargoFull:
      return "holdFull";
    case AlertSound::CashGoalReached:
      return "cashGoal";
  }
  return "alert";
}

// The bytes one character of a UTF-8 text takes in JSON, its escape included; len: its own bytes.
size_t jsonBytes(const std::string& text, size_t at, size_t* len) {
  const auto c = static_cast<unsigned char>(text[at]);
  *len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  *len = std::min(*len, text.size() - at);
  if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') return 2;
  if (c < 0x20) return 6;  // \u00XX
  return *len;
}

// Cuts every text longer than SecondScreen::kMaxTextBytes (as JSON writes it) to fit, ending it in
// "…", and lists where (JSON pointers) under "CutTexts" at the end.
void cutLongTexts(nlohmann::ordered_json& node, const std::string& where, nlohmann::ordered_json& cut) {
  if (node.is_string()) {
    std::string& text = node.get_ref<std::string&>();
    size_t total = 0;
    for (size_t at = 0, len = 0; at < text.size(); at += len) total += jsonBytes(text, at, &len);
    if (total <= SecondScreen::kMaxTextBytes) return;
    static const std::string kEllipsis = "\u2026";
    size_t kept = 0;
    size_t at = 0;
    for (size_t len = 0; at < text.size(); at += len) {
      const size_t bytes = jsonBytes(text, at, &len);
      if (kept + bytes > SecondScreen::kMaxTextBytes - kEllipsis.size()) break;
      kept += bytes;
    }
    text.resize(at);
    text += kEllipsis;
    cut.push_back(where);
  } else if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) cutLongTexts(it.value(), where + '/' + it.key(), cut);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) cutLongTexts(node[i], where + '/' + std::to_string(i), cut);
  }
}

QString alertText(AlertSound sound) {
  switch (sound) {
    case AlertSound::SlotFull:
      return QStringLiteral("All cargo bays used");
    case AlertSound::CargoFull:
      return QStringLiteral("Cargo hold full");
    case AlertSound::CashGoalReached:
      return QStringLiteral("Cash goal reached");
  }
  return QString();
}

}  // namespace

SecondScreen::SecondScreen(Platform& platform, QObject* parent) : QObject(parent), fPlatform(platform) {
  fServer.setStateSource([this] { return stateJson(); });
  fServer.setGreetingSource([this] { return greeting(); });
  connect(&fServer, &DashboardServer::streamsChanged, this, &SecondScreen::streamsChanged);
  // A phone that has gone (out of range, asleep) is found out by the next write, and the page
  // learns the server's clock from the tick, to say when the game stopped writing.
  fTick.setInterval(kTickMs);
  connect(&fTick, &QTimer::timeout, this, [this] { fServer.publish(eventBlock("status", statusEvent())); });
}

void SecondScreen::apply(const SecondScreenSettings& settings) {
  const bool same = settings == fSettings && fServer.isListening();
  fSettings = settings;
  if (same) return;
  fError.clear();
  if (!settings.enabled) {
    fServer.stop();
  } else {
    // The page (with its pictures, some 100 KB) is made the first time the server starts, so a
    // program with the second screen off holds none of it.
    if (!fPageBuilt) {
      const DashboardPage page = BuildDashboardPage();
      fServer.setPage(page.html, page.contentSecurityPolicy);
      fPageBuilt = true;
    }
    DashboardServer::Options options;
    options.allowNetwork = settings.allowNetwork;
    options.port = static_cast<quint16>(settings.port);
    if (settings.allowNetwork) {
      EnsureSecondScreenToken(fSettings);
      options.token = QByteArray::fromStdString(fSettings.token);
    }
    if (!fServer.start(options)) {
      fError = QStringLiteral("The second screen cannot listen on port %1: %2. Choose another port in the settings.")
                   .arg(settings.port)
                   .arg(fServer.errorString());
    }
  }
  if (fServer.isListening() && !fPollConnection && fPollFeed) fPollConnection = fPollFeed(this);
  if (!fServer.isListening() && fPollConnection) {
    disconnect(fPollConnection);
    fPollConnection = {};
  }
  if (!fError.isEmpty()) Q_EMIT failed(fError);
}

QString SecondScreen::status() const {
  if (!fError.isEmpty()) return fError;
  if (!fServer.isListening()) return QStringLiteral("Off");
  const int streams = fServer.streamCount();
  return QStringLiteral("On, port %1%2, %3 screen(s) watching")
      .arg(fServer.port())
      .arg(fSettings.allowNetwork ? QStringLiteral(", open to this network") : QStringLiteral(", this computer only"))
      .arg(streams);
}

nlohmann::ordered_json SecondScreen::screenState(const PollOutcome& outcome) {
  nlohmann::ordered_json state = state::StateToJson(outcome.data, outcome.savedataPath);
  // A text of hundreds of kilobytes (a hand-edited pilot name) would make every state larger than
  // a stream may fall behind by, and every page would be dropped at each push.
  nlohmann::ordered_json cut = nlohmann::ordered_json::array();
  cutLongTexts(state, std::string(), cut);
  if (!cut.empty()) state["CutTexts"] = std::move(cut);
  return state;
}

QByteArray SecondScreen::rowsJson() const {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  if (fLast) {
    for (const FeatureRow& r : fLast->featureRows)
      rows.push_back({{"group", r.group}, {"caption", r.caption}, {"text", r.text}});
  }
  // A place's name is the game's text, as long as a hand-edited file makes it.
  nlohmann::ordered_json cut = nlohmann::ordered_json::array();
  cutLongTexts(rows, std::string(), cut);
  return QByteArray::fromStdString(rows.dump());
}

std::optional<QByteArray> SecondScreen::stateJson() const {
  if (!fLast) return std::nullopt;
  // The same call and the same layout as orbitra-cli's output, line end included.
  const std::string text = screenState(*fLast).dump(2) + "\n";
  return QByteArray::fromStdString(text);
}

void SecondScreen::polled(const PollOutcome& outcome) {
  fLast = outcome;
  for (const AlertSound sound : outcome.alertsRaised) queueAlert(alertKind(sound), alertText(sound));
  for (const FeatureAlert& alert : outcome.featureAlerts) {
    const QString title = QString::fromStdString(alert.title);
    const QString text = QString::fromStdString(alert.text);
    queueAlert("feature", title.isEmpty() ? text : title + QStringLiteral(": ") + text);
  }
  fLast->alertsRaised.clear();
  fLast->featureAlerts.clear();
  queuePush();
}

void SecondScreen::backupMade(const QString& archive) {
  if (!fServer.isListening()) return;
  // The archive's name only: where the player keeps files is none of the page's business.
  queueAlert("backupMade", QStringLiteral("Backup made: %1").arg(QFileInfo(archive).fileName()));
  queuePush();
}

void SecondScreen::queueAlert(const char* kind, const QString& text) {
  QJsonObject alert{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                    {QStringLiteral("text"), text},
                    {QStringLiteral("atMs"), static_cast<double>(fPlatform.now().toMSecsSinceEpoch())}};
  const QByteArray block = eventBlock("alert", QJsonDocument(alert).toJson(QJsonDocument::Compact));
  fPendingAlerts += block;
  fRecentAlerts.push_back(block);
  while (fRecentAlerts.size() > kRecentAlerts) fRecentAlerts.pop_front();
}

void SecondScreen::queuePush() {
  // Nobody watching: the state waits for /api/state or the next stream's greeting.
  if (fServer.streamCount() == 0) {
    fPendingAlerts.clear();
    return;
  }
  if (fPushQueued) return;
  fPushQueued = true;
  QMetaObject::invokeMethod(this, &SecondScreen::pushNow, Qt::QueuedConnection);
}

void SecondScreen::pushNow() {
  fPushQueued = false;
  QByteArray block;
  if (fLast) {
    std::string state = screenState(*fLast).dump();
    if (state != fLastSentState) {
      block += eventBlock("state", QByteArray::fromStdString(state));
      fLastSentState = std::move(state);
    }
    QByteArray rows = rowsJson();
    if (rows != fLastSentRows) {
      block += eventBlock("rows", rows);
      fLastSentRows = std::move(rows);
    }
    block += eventBlock("status", statusEvent());
  }
  block += fPendingAlerts;
  fPendingAlerts.clear();
  if (!block.isEmpty()) fServer.publish(block);
}

QByteArray SecondScreen::statusEvent() const {
  QJsonObject file{{QStringLiteral("nowMs"), static_cast<double>(fPlatform.now().toMSecsSinceEpoch())}};
  if (fLast) {
    file.insert(QStringLiteral("polledMs"), static_cast<double>(fLast->polledAtMs));
    file.insert(QStringLiteral("modifiedMs"), static_cast<double>(fLast->fileModifiedMs));
  }
  if (fCashGoal) file.insert(QStringLiteral("goal"), static_cast<double>(fCashGoal()));
  return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

QByteArray SecondScreen::greeting() const {
  QByteArray block;
  if (fLast) {
    block += eventBlock("state", QByteArray::fromStdString(screenState(*fLast).dump()));
    block += eventBlock("rows", rowsJson());
  }
  block += eventBlock("status", statusEvent());
  for (const QByteArray& alert : fRecentAlerts) block += alert;
  return block;
}

void SecondScreen::streamsChanged(int count) {
  if (count > 0 && !fTick.isActive()) fTick.start();
  if (count == 0) {
    fTick.stop();
    // A later stream starts from its greeting, so the next push sends the state again.
    fLastSentState.clear();
    fLastSentRows.clear();
  }
}

}  // namespace orbitra
