// The profile backups the program makes: the four kinds and the after-flight one, their
// announcements, and the timetable that runs the daily, quests and hourly ones.
#include "host/Companion.h"

#include "archive/BackupStamps.h"
#include "archive/BackupTimetable.h"
#include "platform/SettingsPaths.h"

#include <QFileInfo>

namespace orbitra {

namespace {

// Lines of a balloon are joined by a line feed and a carriage return, in that order.
const QString kLineBreak = QStringLiteral("\n\r");

}  // namespace

void Companion::RunBackup(BackupKind kind, QStringList* failures) {
  const optionsRec& options = fOptions;
  const bool stamped = kind == BackupKind::Daily || kind == BackupKind::Quests || kind == BackupKind::AfterFlight;
  const BackupResult result = MakeBackup(kind, options.LegacyProfile, options.BackupDir, fCurrentPilot,
                                         stamped ? BackupStampNow(fPlatform) : std::string());
  if (result.archive.empty()) return;  // no profile folder set: nothing written, shown or refreshed
  const QString path = fromStdPath(result.archive);
  const QString name = QFileInfo(path).fileName();
  if (result.written) {
    QString title = QStringLiteral("Profile Backup");
    QString text;
    std::string sound;
    switch (kind) {
      case BackupKind::Daily:
        text = name + kLineBreak + QStringLiteral("Daily Backup Created!");
        sound = options.Sounds.DailyBackup;
        break;
      case BackupKind::Perodic:
        text = name + kLineBreak + QStringLiteral("Perodic Backup Created!") + kLineBreak +
               RegionalLongTime(fPlatform, fPlatform.now());
        sound = options.Sounds.BackupCreated;
        break;
      case BackupKind::Profile:
        text = path + kLineBreak + QStringLiteral("Created!");
        sound = options.Sounds.BackupCreated;
        break;
      case BackupKind::Quests:
        title = QStringLiteral("Quests Backup");
        text = path + kLineBreak + QStringLiteral("Created!");
        sound = options.Sounds.QuestBackup;
        break;
      case BackupKind::AfterFlight:
        text = name + kLineBreak + QStringLiteral("After-Flight Backup Created!");
        sound = options.Sounds.DailyBackup;
        break;
    }
    ShowNotifier(title, text);
    fPlatform.playSoundFile(fromStdPath(sound));
    Q_EMIT backupMade(path);
  } else if (result.kept) {
    // The player who asked for this backup must know that none was made; the hourly one keeps the
    // earlier archive without a word, as it has nothing new to keep.
    if (kind == BackupKind::Profile)
      fPlatform.showWarning(
          QStringLiteral("Backups"),
          QStringLiteral("No backup was made: none of pilot %1's files were found!").arg(fCurrentPilot) +
              kLineBreak + QStringLiteral("The earlier %1 was kept.").arg(name));
  } else if (!result.error.empty()) {
    // The archive could not be written (a full disk, a missing or read-only backup folder): the
    // earlier archive of that name is still there, but the player must know this one is missing.
    const QString error = QString::fromStdString(result.error);
    if (failures)
      failures->append(error);
    else
      Q_EMIT backupFailed(error);
  }
  // The kind's oldest archives beyond what the retention settings keep; the room left.
  Q_EMIT backupRan(kind, result, failures || kind == BackupKind::AfterFlight);
  // Looked at now: where the change notices come through the event loop, they have not arrived yet.
  Q_EMIT backupListChanged(true);
}

void Companion::RunBackupTimetable(const QDateTime& now, QStringList& failures, const std::function<bool()>& mayGoOn) {
  const BackupTimetable timetable(fOptions.ConfigFile,
                                  {[this, &failures] { RunBackup(BackupKind::Daily, &failures); },
                                   [this, &failures] { RunBackup(BackupKind::Quests, &failures); },
                                   [this, &failures] { RunBackup(BackupKind::Perodic, &failures); }},
                                  mayGoOn);
  // One reading of the clock per tick: at midnight the hourly check follows the daily events in the
  // same tick, however long they took.
  timetable.Tick({now.date().day(), now.time().hour(), now.time().minute()}, fLastDay, fLastHour);
}

}  // namespace orbitra
