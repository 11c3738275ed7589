#include "backup/BackupCare.h"

#include "archive/BackupStamps.h"
#include "backup/RetentionPage.h"
#include "config/uBigIni.h"
#include "files/uFileUtils.h"
#include "platform/SettingsPaths.h"

#include <QStorageInfo>
#include <QTimer>

#include <exception>
#include <map>

namespace orbitra {

namespace {

// Lines of a message are joined by a line feed and a carriage return, in that order.
const QString kLineBreak = QStringLiteral("\n\r");

constexpr int kTimerIntervalMs = 5000;
constexpr int64_t kMinuteMs = 60 * 1000;

std::optional<RetainedKind> retainedKindOf(BackupKind kind) {
  switch (kind) {
    case BackupKind::Daily:
      return RetainedKind::Daily;
    case BackupKind::Quests:
      return RetainedKind::Quests;
    case BackupKind::AfterFlight:
      return RetainedKind::AfterFlight;
    case BackupKind::Perodic:
    case BackupKind::Profile:
      break;  // one file each, replaced in place: nothing to prune
  }
  return std::nullopt;
}

}  // namespace

BackupCare::BackupCare(FeatureHost& host)
    : QObject(&host),
      fHost(host),
      fWatch(RetentionSettings{}.afterFlightIdleMinutes * kMinuteMs) {
  setObjectName(QStringLiteral("BackupCare"));
  try {
    host.useSettings(kRetentionSection, [this](FeatureSettings& section) { setSettings(ReadRetentionSettings(section)); });
  } catch (const std::exception&) {
    // An unreadable configuration is reported by start-up; the defaults serve meanwhile.
  }
  fTimer = new QTimer(this);
  fTimer->setObjectName(QStringLiteral("tmrAfterFlight"));
  fTimer->setInterval(kTimerIntervalMs);
  connect(fTimer, &QTimer::timeout, this, &BackupCare::tmrAfterFlightTimer);
  connect(&host, &FeatureHost::polled, this, &BackupCare::polled);
  connect(&host, &FeatureHost::backupRan, this, &BackupCare::backupRan);
  connect(&host, &FeatureHost::safetyArchiveWritten, this, &BackupCare::safetyArchiveWritten);
  connect(&host, &FeatureHost::pruneRequested, this, &BackupCare::pruneNow);
  host.addSettingsPage(RetentionSettingsPage([this](const RetentionSettings& settings) { setSettings(settings); }));
  if (!host.ending()) fTimer->start();
}

void BackupCare::setSettings(const RetentionSettings& settings) {
  fSettings = settings;
  fWatch.setIdleMs(int64_t{settings.afterFlightIdleMinutes} * kMinuteMs);
  fHost.publishGameIdleMs(int64_t{settings.afterFlightIdleMinutes} * kMinuteMs);
}

bool BackupCare::ending() const { return fHost.ending(); }

void BackupCare::polled(const PollOutcome& outcome) {
  if (fWatch.poll(outcome.polledAtMs, outcome.fileModifiedMs)) flightEnded();
}

void BackupCare::tmrAfterFlightTimer() {
  if (ending()) {
    fTimer->stop();
    return;
  }
  if (fWatch.tick(fHost.platform().now().toMSecsSinceEpoch())) flightEnded();
}

void BackupCare::flightEnded() {
  // Never inside the poll: the archive is written once the poll is over, on the same thread. A
  // program that ends meanwhile drops it rather than keep the player waiting.
  if (!fSettings.afterFlight || fArchiveQueued) return;
  fArchiveQueued = true;
  QTimer::singleShot(0, this, &BackupCare::makeAfterFlightArchive);
}

void BackupCare::makeAfterFlightArchive() {
  fArchiveQueued = false;
  if (ending() || !fSettings.afterFlight) return;
  fHost.requestAfterFlightBackup();
}

void BackupCare::backupRan(BackupKind kind, const BackupResult& result, bool scheduled) {
  if (const std::optional<RetainedKind> retained = retainedKindOf(kind))
    prune(*retained, kind == BackupKind::Quests ? -1 : fHost.currentPilot(), result.written ? result.archive : "");
  if (scheduled) checkRoom();
}

void BackupCare::safetyArchiveWritten(const std::string& archive) { prune(RetainedKind::BeforeRestore, -1, archive); }

void BackupCare::prune(RetainedKind kind, int32_t pilot, const std::string& archive) {
  if (archive.empty() || fSettings.keepOf(kind) <= 0) return;
  // Work driven by the backups removes quietly: an archive that cannot be removed now (held open)
  // goes at the next run.
  PruneAfterArchive(fHost.settings().BackupDir, kind, pilot, archive, true, fSettings,
                    RegionalStampReader(fHost.platform()));
}

void BackupCare::checkRoom() {
  const QDate today = fHost.platform().now().date();
  if (fRoomWarnedOn == today) return;
  const std::string folder = AddTrailingPathDelimiter(fHost.settings().BackupDir);
  const int64_t free = fHost.platform().freeBytes(fromStdPath(folder));
  if (free < 0) return;
  int64_t lastDaily = 0;
  if (!LowBackupSpace(free, 0)) {
    // Under twice the newest daily archive of the pilot: the next one might not fit.
    int64_t newest = INT64_MIN;
    for (const RetainedArchive& a : ListRetainedArchives(folder, RegionalStampReader(fHost.platform()))) {
      if (a.kind != RetainedKind::Daily || a.pilot != fHost.currentPilot() || a.timeMs < newest) continue;
      newest = a.timeMs;
      lastDaily = a.size;
    }
  }
  if (!LowBackupSpace(free, lastDaily)) return;
  fRoomWarnedOn = today;
  fHost.showNotifier(QStringLiteral("Backup Space"), QStringLiteral("Little room is left for backups!") + kLineBreak +
                                                         QString::fromStdString(FormatByteSize(free)) +
                                                         QStringLiteral(" free in ") + fromStdPath(folder));
}

void BackupCare::pruneNow() {
  Platform& platform = fHost.platform();
  const std::vector<RetainedArchive> plan =
      PlanPrune(ListRetainedArchives(fHost.settings().BackupDir, RegionalStampReader(platform)), fSettings);
  if (plan.empty()) {
    platform.showMessage(QStringLiteral("No backup is beyond what the retention settings keep."));
    return;
  }
  std::map<RetainedKind, int> counts;
  int64_t bytes = 0;
  for (const RetainedArchive& a : plan) {
    ++counts[a.kind];
    bytes += a.size;
  }
  QStringList kinds;
  for (const auto& [kind, count] : counts)
    kinds << QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(RetainedKindName(kind)));
  const QString question =
      QStringLiteral("Delete %1 old backup%2 (%3)?")
          .arg(plan.size())
          .arg(plan.size() == 1 ? QString() : QStringLiteral("s"), kinds.join(QStringLiteral(", "))) +
      kLineBreak + QStringLiteral("This frees %1.").arg(QString::fromStdString(FormatByteSize(bytes)));
  if (platform.ask(question) != Platform::Answer::Yes) return;
  const PruneResult result = RemoveArchives(plan);
  fHost.requestBackupListRefresh();
  if (!result.failed.empty())
    platform.showWarning(
        QStringLiteral("Backups"),
        QStringLiteral("%1 backup(s) could not be deleted; they may be in use!").arg(result.failed.size()));
}

}  // namespace orbitra
