#pragma once
// The settings model: the records held in memory, the one table of configuration keys (section,
// key, type, default, who reads and writes it) that start-up, the settings dialog and shutdown all
// read, and the operations on the configuration file built on that table.

#include "config/uBigIni.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orbitra {

struct GamesRec {
  std::string Legacy, LegacySteam, Legends, Renegades, Alliance, Mercenary, RiftSpace, ArvochConflict, ArvochAlliance,
      StarWraith2, StarWraith3;
};

struct SoundRec {
  std::string SlotFull, CargoFull, CashGoalReached, BackupCreated, DailyBackup, QuestBackup, ApproachWaypoint;
};

struct optionsRec {
  GamesRec Games;
  std::string LegacyProfile;
  std::string DatabaseDir;
  std::string TourGuidesDir;
  std::string ModRepositoryDir;
  std::string ConfigFile;
  std::string BackupDir;
  bool DoNotifiers = false;
  bool ReadEnable = false;
  int32_t UpdateSpeed = 0;
  bool Logging = false;
  SoundRec Sounds;
};

// Every configuration key, in the order of the table.
enum class CfgKey : int {
  UpdateSpeed,
  ReadEnable,
  Logging,
  DoNotifiers,
  OnTop,
  PerodicEnable,
  DailyEnable,
  QuestEnable,
  ModBackup,
  ModOverwrite,
  LastHour,
  LastDay,
  CurrentPilot,
  GamesLegacy,
  GamesLegacySteam,
  GamesLegends,
  GamesAlliance,
  GamesRenegades,
  GamesMercenary,
  GamesArvochConflict,
  GamesArvochAlliance,
  GamesStarWraith2,
  GamesStarWraith3,
  GamesRiftSpace,
  LegacyProfile,
  Backup,
  ModRepository,
  TourGuides,
  SoundSlotFull,
  SoundCargoFull,
  SoundCashGoalReached,
  SoundBackupCreated,
  SoundApproachWaypoint,
  SoundDailyBackup,
  SoundQuestBackup,
  CashGoal,
  GraphValue0,
  GraphValue50 = GraphValue0 + 50,
  GraphTopValue,
  OrbitraTop,
  OrbitraLeft,
  OrbitraPage,
  Count
};
constexpr int kCashHistoryPoints = 51;
CfgKey GraphValueKey(int i);  // "Graph"/"Value" + i, i in 0..50

enum class CfgType { String, Integer, Boolean, Cash };

// What a default is made of; see DefaultContext.
enum class CfgDefault {
  Text,         // the text itself (integers and Booleans in their stored form: "1000", "1")
  Drive,        // drive of the Windows folder + text (a Windows path, left as it is)
  Documents,    // the "Personal" shell folder + text
  Data,         // the data folder + text
  Program,      // the program's folder + text
  CurrentHour,  // the hour of the clock, 0..23
  CurrentDay,   // the day of month of the clock
  DesignedTop,  // the Orbitra window's designed top
  DesignedLeft  // the Orbitra window's designed left
};

// Who reads and writes a key (a key may have several).
enum CfgUse : unsigned {
  ReadAtStartUp = 1,
  ReadByDialog = 2,
  WrittenByDialog = 4,
  WrittenAtShutdown = 8,
  UsedElsewhere = 16  // read or written by a form or timer of its own (the daily events, the Orbitra window)
};

// What start-up reads besides the options, and what shutdown writes back.
struct SessionValues {
  bool DoNotifiers = true;
  int32_t LastHour = 0;
  int32_t LastDay = 0;
  int32_t CurrentPilot = 0;
  int64_t CashGoal = 0;
  std::array<int64_t, kCashHistoryPoints> CashHistory{};
  int64_t TopCash = 0;
  bool OnTop = true;
  int32_t OrbitraTop = 0;
  int32_t OrbitraLeft = 0;
  int32_t OrbitraPage = 0;
};
using StartupValues = SessionValues;
using ShutdownValues = SessionValues;

struct ConfigKey {
  CfgKey id;
  std::string section;
  std::string key;
  CfgType type;
  CfgDefault defaultKind;
  // The default's text; for folder-based defaults the part after the folder, with "\" separators
  // that become native ones.
  std::string defaultText;
  unsigned uses;
  int dialogOrder;  // position in the settings dialog's write-back order (1 = first), 0 = not written
  // Where the value is held in memory, if anywhere: a field of the options in effect, of the
  // values start-up reads and shutdown writes, or one of each ("DoNotifiers"). Start-up fills
  // every field a key names, the dialog's OK the options' fields, shutdown writes the session's.
  std::string optionsRec::*stringField = nullptr;
  std::string GamesRec::*gamesField = nullptr;
  std::string SoundRec::*soundField = nullptr;
  int32_t optionsRec::*integerField = nullptr;
  bool optionsRec::*boolField = nullptr;
  int32_t SessionValues::*sessionInteger = nullptr;
  bool SessionValues::*sessionBool = nullptr;
  int64_t SessionValues::*sessionCash = nullptr;
  int historyPoint = -1;  // "Graph"/"Value" + i: the point i of SessionValues::CashHistory
  // The dialog shows the value in memory when the file has none, instead of the table's default.
  bool dialogDefaultsToMemory = false;
};

// The configuration key table, indexed by CfgKey.
const std::vector<ConfigKey>& ConfigKeys();
const ConfigKey& KeyInfo(CfgKey id);
// The keys the settings dialog writes back, in its order.
std::vector<CfgKey> DialogKeys();

// The places defaults are made from. Folders end with the native separator; drive is "C:".
struct DefaultContext {
  std::string drive;
  std::string documents;
  std::string data;
  std::string program;
  int32_t currentHour = 0;
  int32_t currentDay = 1;
  int32_t designedTop = 0;
  int32_t designedLeft = 0;
};

// The default of a key in its stored form.
std::string DefaultText(CfgKey id, const DefaultContext& context);

// Typed reads with the table's default, and writes. A read or write of the wrong type is a
// programming error and throws std::logic_error.
std::string ReadConfigString(TBigIniFile& ini, CfgKey id, const DefaultContext& context);
int32_t ReadConfigInteger(TBigIniFile& ini, CfgKey id, const DefaultContext& context);
bool ReadConfigBool(TBigIniFile& ini, CfgKey id, const DefaultContext& context);
int64_t ReadConfigCash(TBigIniFile& ini, CfgKey id, const DefaultContext& context);
void WriteConfigInteger(TBigIniFile& ini, CfgKey id, int32_t value);
void WriteConfigBool(TBigIniFile& ini, CfgKey id, bool value);
void WriteConfigCash(TBigIniFile& ini, CfgKey id, int64_t value);

// Cash values: inside 32 bits they are stored as the 32-bit decimal an integer key holds; outside,
// as their full decimal, and read back whole.
void WriteCash(TBigIniFile& ini, const std::string& section, const std::string& key, int64_t value);
int64_t ReadCash(TBigIniFile& ini, const std::string& section, const std::string& key, int64_t def);

// The backup folder a setting names: the setting itself, or the default folder (data folder +
// "Backups") when it is empty. The file keeps what it holds.
std::string BackupFolderOrDefault(const std::string& setting, const DefaultContext& context);

// Sets ConfigFile, BackupDir, DatabaseDir, ModRepositoryDir and TourGuidesDir of options from the
// data folder and creates the data folder and the four sub-folders (failures are not reported).
void BuildDataFolders(const std::string& dataFolder, optionsRec& options);

// Reads every start-up key into options (its key fields) and values; writes nothing. An empty
// backup folder setting gives the default folder in memory.
void LoadStartupSettings(TBigIniFile& ini, const DefaultContext& context, optionsRec& options, StartupValues& values);

// The values the settings dialog shows, one per key it reads, in stored form.
class ConfigValues {
public:
  std::string text(CfgKey id) const;
  int32_t integer(CfgKey id) const;
  bool boolean(CfgKey id) const;
  void set(CfgKey id, const std::string& value);
  void set(CfgKey id, const char* value) { set(id, std::string(value)); }
  void set(CfgKey id, int32_t value);
  void set(CfgKey id, bool value);
  bool has(CfgKey id) const;

private:
  std::array<std::string, static_cast<size_t>(CfgKey::Count)> fText;
  std::array<bool, static_cast<size_t>(CfgKey::Count)> fHas{};
};

// The dialog's keys from the file; those marked so ("Backup", "ModRepository", "TourGuides",
// "DoNotifiers") default to the values in memory.
ConfigValues LoadDialogSettings(TBigIniFile& ini, const DefaultContext& context, const optionsRec& memory);
// Writes the dialog's keys in its order.
void WriteDialogSettings(TBigIniFile& ini, const ConfigValues& values);
// Copies what the dialog writes into every options field a dialog key holds ("LegacyProfile" and
// "Backup" with a trailing separator; an empty "Backup" gives the default folder, as at start-up).
void ApplyDialogSettings(const ConfigValues& values, const DefaultContext& context, optionsRec& options);

// Writes what shutdown writes, in the order of the table.
void WriteShutdownSettings(TBigIniFile& ini, const ShutdownValues& values);

// The polling timer's interval for an UpdateSpeed: UpdateSpeed + 150 ms. A hand-edited file may hold
// any 32-bit value, so the sum is taken in 64 bits, and an interval below 100 ms (down to 0, which
// would re-read the export file without pause, or negative, which the timer refuses) or above
// 24 hours gives the default 1150 ms.
constexpr int32_t kDefaultPollingInterval = 1150;
constexpr int32_t kMinPollingInterval = 100;
constexpr int32_t kMaxPollingInterval = 24 * 60 * 60 * 1000;
constexpr int32_t PollingInterval(int32_t updateSpeed) {
  const int64_t interval = int64_t{updateSpeed} + 150;
  if (interval < kMinPollingInterval || interval > kMaxPollingInterval) return kDefaultPollingInterval;
  return static_cast<int32_t>(interval);
}

// The configuration backup's name: the configuration file's with the extension ".bak".
std::string ConfigBackupName(const std::string& configFile);
// Copies the configuration file onto the ".bak" name through a temporary file, keeping the time
// stamp; the result is whether the copy succeeded. A failed copy (no configuration file, one that
// cannot be read) leaves the old ".bak" as it was. Nothing is reported.
bool BackupConfigFile(const std::string& configFile);

}  // namespace orbitra
