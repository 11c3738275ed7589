/*
 * Builds the file lists and archive names of the profile backups, then runs one backup or one
 * restore on top of the zip helpers. MakeBackup picks the quest or the pilot file set and names
 * the archive. For the replace-in-place kinds it keeps an existing archive when none of the
 * pilot's three files exists, and it turns a CreateZipArchive exception into the result's error.
 * RestoreBackup works in three stages: it asks ZipExtractionTargets for the full plan, saves every
 * planned target that already exists into a safety archive named by BeforeRestoreArchiveName, and
 * only then extracts. Each stage's failure maps to its own exception type, so the caller can tell
 * how far the restore got.
 */
#include "archive/BackupSets.h"

#include "files/uFileUtils.h"

#include <exception>

namespace orbitra {

namespace {

// Each of the four kinds is tried at indices 0 to 10, so ProfileFileSet can add up to 44 paths
// after the three pilot files.
constexpr int kNumberedFiles = 11;  // indices 0 to 10
const char* const kNumberedKinds[] = {"keymap", "weapontemplate", "shiptemplate", "engineeringtemplate"};

// The pilot's own files, which carry the pilot number; the numbered files are shared by all pilots.
StringList pilotFiles(const std::string& profile, int32_t pilot) {
  const std::string n = std::to_string(pilot);
  // With profile "P/" and pilot 3 this gives "P/pilot3se.sw", "P/maplog3.sw" and
  // "P/flightlog3.sw", whether or not they exist.
  return {profile + "pilot" + n + "se.sw", profile + "maplog" + n + ".sw", profile + "flightlog" + n + ".sw"};
}

// Takes the text by value and returns the changed copy, so calls can be nested as DateTimeStamp
// does.
std::string replaceChar(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// These two kinds have fixed names without a stamp, so each run overwrites the archive of the run
// before.
bool replacesInPlace(BackupKind kind) { return kind == BackupKind::Perodic || kind == BackupKind::Profile; }

}  // namespace

StringList ProfileFileSet(const std::string& profileFolder, int32_t pilot) {
  const std::string profile = AddTrailingPathDelimiter(profileFolder);
  StringList list = pilotFiles(profile, pilot);
  for (const char* kind : kNumberedKinds) {
    for (int i = 0; i < kNumberedFiles; ++i) {
      const std::string path = profile + kind + std::to_string(i) + ".sw";
      // Only the numbered files present now are listed. The pilot files stay listed even when
      // missing, and CreateZipArchive skips the missing ones.
      if (FileExists(path)) list.push_back(path);
    }
  }
  return list;
}

StringList QuestFileSet(const std::string& profileFolder) {
  StringList list;
  ListFilesInFolder(AddTrailingPathDelimiter(profileFolder) + "Quests", list, "*.*", true);
  return list;
}

std::string DateTimeStamp(const std::string& shortDate, const std::string& longTime, bool firstSecondOfDay) {
  const std::string text = firstSecondOfDay ? shortDate : shortDate + " " + longTime;
  // "/" cannot appear in a Windows file name and ":" cannot either, so a time "10:05:07" ends up
  // as "10 05 07" in the name.
  return replaceChar(replaceChar(text, '/', '-'), ':', ' ');
}

std::string BackupArchiveName(BackupKind kind, const std::string& backupFolder, int32_t pilot,
                              const std::string& stamp) {
  const std::string folder = AddTrailingPathDelimiter(backupFolder);
  const std::string n = std::to_string(pilot);
  switch (kind) {
    case BackupKind::Daily:
      // For pilot 2 and stamp S this gives the backup folder + "ProfileBU_Daily2 (S).zip".
      return folder + "ProfileBU_Daily" + n + " (" + stamp + ").zip";
    case BackupKind::Perodic:
      return folder + "ProfileBU_Perodic_Pilot" + n + ".zip";
    case BackupKind::Profile:
      return folder + "ProfileBU_Pilot" + n + ".zip";
    case BackupKind::Quests:
      // Quest archives carry no pilot number, so pilot is not used for this kind.
      return folder + "QuestBU (" + stamp + ").zip";
    case BackupKind::AfterFlight:
      return folder + "ProfileBU_AfterFlight" + n + " (" + stamp + ").zip";
  }
  // Reached only for a value outside the enum; the empty name then goes on to CreateZipArchive
  // unchanged.
  return {};
}

BackupResult MakeBackup(BackupKind kind, const std::string& profileFolder, const std::string& backupFolder,
                        int32_t pilot, const std::string& stamp) {
  BackupResult result;
  // The result's archive stays empty, written false and error empty, which is how a caller sees
  // that the backup did not run.
  if (profileFolder.empty()) return result;
  const StringList files =
      kind == BackupKind::Quests ? QuestFileSet(profileFolder) : ProfileFileSet(profileFolder, pilot);
  result.archive = BackupArchiveName(kind, backupFolder, pilot, stamp);
  if (replacesInPlace(kind) && FileExists(result.archive)) {
    bool anyPilotFile = false;
    for (const std::string& f : pilotFiles(AddTrailingPathDelimiter(profileFolder), pilot))
      anyPilotFile = anyPilotFile || FileExists(f);
    if (!anyPilotFile) {
      result.error = "none of pilot " + std::to_string(pilot) + "'s files is in \"" + profileFolder +
                     "\"; the earlier archive is kept";
      result.kept = true;
      return result;
    }
  }
  try {
    // Only exceptions derived from std::exception are caught and turned into the result's error.
    CreateZipArchive(result.archive, profileFolder, files);
    result.written = true;
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

std::string BeforeRestoreArchiveName(const std::string& backupFolder, const std::string& stamp) {
  const std::string base = AddTrailingPathDelimiter(backupFolder) + "ProfileBU_BeforeRestore (" + stamp + ")";
  std::string name = base + ".zip";
  // Tries "... (S).zip", then "... (S) (2).zip", "... (S) (3).zip" and so on. A folder of that
  // name also counts as taken.
  for (int i = 2; FileExists(name) || DirectoryExists(name); ++i) name = base + " (" + std::to_string(i) + ").zip";
  return name;
}

RestoreResult RestoreBackup(const std::string& archive, const std::string& profileFolder,
                            const std::string& backupFolder, const std::string& stamp) {
  // An empty setting would make the restore write into whatever the current folder is.
  if (profileFolder.empty())
    throw RestoreRefused(RestoreRefused::Reason::NoProfileFolder,
                         "Cannot restore \"" + archive + "\": no profile folder is set");
  const std::string profile = AddTrailingPathDelimiter(profileFolder);
  RestoreResult result;
  try {
    // An ArchiveError here means nothing has been written yet, so it is rethrown as RestoreRefused
    // with the Archive reason.
    result.written = ZipExtractionTargets(archive, profile);  // checks the whole archive first
  } catch (const ArchiveError& e) {
    throw RestoreRefused(RestoreRefused::Reason::Archive, e.what());
  }
  // An empty plan together with a missing archive means there is nothing to restore. An archive
  // that exists but has no file entries still goes on to the extraction.
  if (result.written.empty() && !FileExists(archive)) return result;
  for (const std::string& target : result.written)
    if (FileExists(target)) result.replaced.push_back(target);
  if (!result.replaced.empty()) {
    result.safetyArchive = BeforeRestoreArchiveName(backupFolder, stamp);
    try {
      // The safety archive is made relative to the profile folder, so its entry names match the
      // paths the restore writes.
      CreateZipArchive(result.safetyArchive, profile, result.replaced);
    } catch (const std::exception& e) {
      throw SafetyArchiveError(std::string("Nothing was restored: the files it would replace could not be saved (") +
                               e.what() + ")");
    }
  }
  try {
    // ExtractZipArchive plans and checks the archive once more before it writes anything.
    ExtractZipArchive(archive, profile);
  } catch (const ArchiveError& e) {
    // Files written before the failure stay on disk. The safety archive path, empty when nothing
    // was replaced, travels with the exception.
    throw RestoreIncomplete(e.what(), result.safetyArchive);
  }
  return result;
}

}  // namespace orbitra
