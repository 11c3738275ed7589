#pragma once
// Keeping the date-stamped archives in bounds: which archives in the backup folder belong to which
// dated kind (and pilot), how old each is, and which of them go when a kind keeps only its newest
// N. The periodic and on-demand archives keep one file each by their names and are never touched.
// Standard C++ only: the regional date formats are read by a function the caller passes in.

#include "archive/BackupSets.h"
#include "archive/BackupUsage.h"
#include "config/uBigIni.h"
#include "host/FeatureSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbitra {

enum class RetainedKind { Daily, Quests, AfterFlight, BeforeRestore };
inline constexpr int kRetainedKinds = 4;

// The players' names of the kinds, for questions and messages ("daily", "after-flight", ...).
const char* RetainedKindName(RetainedKind kind);

// The settings of the "Retention" section of the configuration file.
struct RetentionSettings {
  bool afterFlight = true;  // an archive after every flight
  int32_t afterFlightIdleMinutes = 2;
  // How many of each kind's archives stay, by RetainedKind; 0 keeps them all.
  std::array<int32_t, kRetainedKinds> keep{0, 0, 20, 0};

  int32_t keepOf(RetainedKind kind) const { return keep[static_cast<size_t>(kind)]; }
  bool operator==(const RetentionSettings&) const = default;
};
inline constexpr int32_t kMinIdleMinutes = 1;
inline constexpr int32_t kMaxIdleMinutes = 30;
inline constexpr int32_t kMaxKeep = 9999;

inline constexpr char kRetentionSection[] = "Retention";

// Reads the section; a missing key, and a value out of range or not a number, read as its default.
RetentionSettings ReadRetentionSettings(TBigIniFile& ini);
void WriteRetentionSettings(TBigIniFile& ini, const RetentionSettings& settings);
// The same, in the section the host gives (kRetentionSection), as the settings page and the backup care do.
RetentionSettings ReadRetentionSettings(FeatureSettings& section);
void WriteRetentionSettings(FeatureSettings& section, const RetentionSettings& settings);

// An archive of a dated kind, as its name and the file system describe it.
struct RetainedArchive {
  std::string path;  // full path
  RetainedKind kind = RetainedKind::Daily;
  int32_t pilot = -1;    // the pilot number in the name; -1 for the kinds without one
  std::string stamp;     // the date-time stamp between the parentheses
  int32_t sequence = 1;  // a safety archive's " (2)", " (3)" ... made in the same second as another
  int64_t timeMs = 0;    // when it was made: the stamp read back, else the file's time
  int64_t size = 0;      // bytes
};

// Whether a file name (without folder) is exactly an archive name of a dated kind:
// "ProfileBU_Daily" + N + " (" + stamp + ").zip", "QuestBU (" + stamp + ").zip",
// "ProfileBU_AfterFlight" + N + " (" + stamp + ").zip", "ProfileBU_BeforeRestore (" + stamp +
// ")[ (k)].zip". A stamp holds at least one digit and no parenthesis, so a name a player gave a copy
// ("ProfileBU_Daily0 (before the patch).zip") is not taken for one of ours. path, timeMs and size
// are left empty.
std::optional<RetainedArchive> ParseRetainedName(const std::string& fileName);

// The archives of the dated kinds directly in backupFolder (sub-folders are not looked into).
std::vector<RetainedArchive> ListRetainedArchives(const std::string& backupFolder, const StampReader& readStamp);

// Which archives go so that every kind and pilot keeps only the newest keepOf(kind) (0: all). The
// archive named protect is never chosen; with only, only that group is looked at. Newest first by
// time, then by sequence, then by name.
struct PruneGroup {
  RetainedKind kind;
  int32_t pilot;  // -1 for the kinds without one
};
std::vector<RetainedArchive> PlanPrune(const std::vector<RetainedArchive>& archives, const RetentionSettings& settings,
                                       const std::string& protect = {},
                                       const std::optional<PruneGroup>& only = std::nullopt);

struct PruneResult {
  std::vector<std::string> removed;  // full paths
  std::vector<std::string> failed;   // could not be removed (held open, gone meanwhile)
  int64_t freedBytes = 0;
};

// Removes the planned archives.
PruneResult RemoveArchives(const std::vector<RetainedArchive>& plan);

// After a backup: when archive (of kind and, for the pilot-numbered kinds, of pilot) was written,
// the oldest archives of that kind and pilot beyond the setting go; nothing at all when it was not
// written.
PruneResult PruneAfterArchive(const std::string& backupFolder, RetainedKind kind, int32_t pilot,
                              const std::string& archive, bool written, const RetentionSettings& settings,
                              const StampReader& readStamp);

// --- the room the archives take ----------------------------------------------------------------------

// Whether the backup folder's disk is running short: under 1 GB free, or under twice the size of
// the last daily archive. An unknown free space (< 0) is not short.
inline constexpr int64_t kLowBackupSpaceBytes = int64_t{1} << 30;
bool LowBackupSpace(int64_t freeBytes, int64_t lastDailyBytes);

}  // namespace orbitra
