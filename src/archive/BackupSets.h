#pragma once
// The profile backups without the desktop: which files each kind of backup takes, how its archive
// is named, making one archive, and restoring an archive into the profile folder with a safety
// archive of everything the restore overwrites.

#include "archive/ZipArchive.h"
#include "files/uStringUtils.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace orbitra {

enum class BackupKind {
  Daily,       // a new date-stamped archive of the pilot's files each run
  Perodic,     // one archive per pilot, replaced each hour
  Profile,     // one archive per pilot, replaced on each request
  Quests,      // a new date-stamped archive of the quest files each run
  AfterFlight  // a new date-stamped archive of the pilot's files when the game stops writing
};

// The pilot's files in backup order: "pilot" + N + "se.sw", "maplog" + N + ".sw", "flightlog" + N +
// ".sw" (always listed), then the keymap, weapontemplate, shiptemplate and engineeringtemplate
// files 0 to 10 that exist now. profileFolder gets a native delimiter when it has none.
StringList ProfileFileSet(const std::string& profileFolder, int32_t pilot);

// Every file at any depth under the profile's "Quests" folder, a sub-folder's files where it is met.
StringList QuestFileSet(const std::string& profileFolder);

// The stamp of the date-stamped names: the regional short date, a space and the long time (the time
// left out in the first second of a day), every "/" made "-" and every ":" a space.
std::string DateTimeStamp(const std::string& shortDate, const std::string& longTime, bool firstSecondOfDay);

// Reads a stamp back into milliseconds since the epoch, or nothing when it is not in the regional
// format in force; the file's time then stands in.
using StampReader = std::function<std::optional<int64_t>(const std::string& stamp)>;

// The full path of a kind's archive in backupFolder (a native delimiter is added when missing).
std::string BackupArchiveName(BackupKind kind, const std::string& backupFolder, int32_t pilot,
                              const std::string& stamp);

struct BackupResult {
  std::string archive;   // the archive's full path; empty when the backup did not run
  bool written = false;  // a new archive is in place
  std::string error;     // why nothing was written, when it was tried
  bool kept = false;     // an earlier archive was kept on purpose (see MakeBackup); error says why
};

// One backup of a kind. Nothing at all when profileFolder is empty. The archive is written through
// a temporary name, so a failed run leaves an earlier archive of the same name as it was; a failure
// is reported in the result, never thrown. A replace-in-place kind (periodic, on demand) that would
// hold none of the pilot's own three files keeps an earlier archive of that name instead: a
// vanished profile folder or a deleted pilot must not wipe the backup that could bring it back.
BackupResult MakeBackup(BackupKind kind, const std::string& profileFolder, const std::string& backupFolder,
                        int32_t pilot, const std::string& stamp);

// The name of the safety archive a restore makes: backupFolder + "ProfileBU_BeforeRestore (" +
// stamp + ").zip", or with " (2)", " (3)", ... before ".zip" when that name is taken, so an earlier
// safety archive is never replaced.
std::string BeforeRestoreArchiveName(const std::string& backupFolder, const std::string& stamp);

// A restore that was refused before it changed anything: nothing was restored.
class RestoreRefused : public ArchiveError {
 public:
  enum class Reason {
    NoProfileFolder,  // the profile folder setting is empty
    Archive,          // the archive is damaged, is no archive, or would write outside or over a folder
    SafetyArchive     // the files it would replace could not be saved first
  };
  RestoreRefused(Reason reason, const std::string& what) : ArchiveError(what), fReason(reason) {}
  Reason reason() const { return fReason; }

 private:
  Reason fReason;
};

// The safety archive of a restore could not be written; nothing was restored.
class SafetyArchiveError : public RestoreRefused {
 public:
  explicit SafetyArchiveError(const std::string& what) : RestoreRefused(Reason::SafetyArchive, what) {}
};

// The extraction stopped part-way (a file held open, a full disk): the files written before stay
// written, and what the restore replaced is in the safety archive (none when it replaced nothing).
class RestoreIncomplete : public ArchiveError {
 public:
  RestoreIncomplete(const std::string& what, std::string safetyArchive)
      : ArchiveError(what), fSafetyArchive(std::move(safetyArchive)) {}
  const std::string& safetyArchive() const { return fSafetyArchive; }

 private:
  std::string fSafetyArchive;
};

struct RestoreResult {
  std::string safetyArchive;  // the archive of the replaced files; empty when no file was replaced
  StringList replaced;        // the profile files that were overwritten
  StringList written;         // every file the restore wrote
};

// Restores archive into profileFolder. The archive is checked in full first (names, CRCs), so a
// hostile or damaged archive changes nothing. Before anything is overwritten, the files the restore
// will replace are saved into the safety archive BeforeRestoreArchiveName(backupFolder, stamp); if
// that fails, nothing is restored (SafetyArchiveError). Nothing when the archive does not exist.
// Throws RestoreRefused when nothing was changed (also when profileFolder is empty), and
// RestoreIncomplete when the extraction failed part-way.
RestoreResult RestoreBackup(const std::string& archive, const std::string& profileFolder,
                            const std::string& backupFolder, const std::string& stamp);

}  // namespace orbitra
