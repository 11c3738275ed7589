#include "config/Settings.h"

#include "files/NativeFile.h"
#include "files/SafeFile.h"
#include "files/uFileUtils.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace orbitra {

namespace {

using T = CfgType;
using D = CfgDefault;
constexpr unsigned Start = ReadAtStartUp, Dlg = ReadByDialog | WrittenByDialog, Shut = WrittenAtShutdown,
                   Else = UsedElsewhere;

// One row of the table as it is written: the key, then the fields that hold its value in memory.
struct Row {
  ConfigKey& k;
  Row& in(std::string optionsRec::*f) { return k.stringField = f, *this; }
  Row& in(std::string GamesRec::*f) { return k.gamesField = f, *this; }
  Row& in(std::string SoundRec::*f) { return k.soundField = f, *this; }
  Row& in(int32_t optionsRec::*f) { return k.integerField = f, *this; }
  Row& in(bool optionsRec::*f) { return k.boolField = f, *this; }
  Row& in(int32_t SessionValues::*f) { return k.sessionInteger = f, *this; }
  Row& in(bool SessionValues::*f) { return k.sessionBool = f, *this; }
  Row& in(int64_t SessionValues::*f) { return k.sessionCash = f, *this; }
  Row& dialogDefaultsToMemory() { return k.dialogDefaultsToMemory = true, *this; }
};

std::vector<ConfigKey> buildTable() {
  std::vector<ConfigKey> t;
  t.reserve(static_cast<size_t>(CfgKey::Count));
  auto add = [&t](CfgKey id, const char* section, const char* key, CfgType type, CfgDefault kind, const char* def,
                  unsigned uses, int dialogOrder) {
    if (static_cast<int>(id) != static_cast<int>(t.size()))
      throw std::logic_error("configuration key table out of order");
    t.push_back(ConfigKey{id, section, key, type, kind, def, uses, dialogOrder});
    return Row{t.back()};
  };
  using O = optionsRec;
  using S = SessionValues;
  // The dialog order is the order in which the settings dialog writes its keys back.
  add(CfgKey::UpdateSpeed, "Options", "UpdateSpeed", T::Integer, D::Text, "1000", Start | Dlg, 1).in(&O::UpdateSpeed);
  add(CfgKey::ReadEnable, "Options", "ReadEnable", T::Boolean, D::Text, "1", Start | Dlg, 2).in(&O::ReadEnable);
  add(CfgKey::Logging, "Options", "Logging", T::Boolean, D::Text, "1", Start | Dlg, 3).in(&O::Logging);
  add(CfgKey::DoNotifiers, "Options", "DoNotifiers", T::Boolean, D::Text, "1", Start | Dlg | Shut, 25)
      .in(&O::DoNotifiers)
      .in(&S::DoNotifiers)
      .dialogDefaultsToMemory();
  add(CfgKey::OnTop, "Options", "OnTop", T::Boolean, D::Text, "1", Start | Dlg | Else, 24).in(&S::OnTop);
  add(CfgKey::PerodicEnable, "Options", "PerodicEnable", T::Boolean, D::Text, "1", Dlg | Else, 16);
  add(CfgKey::DailyEnable, "Options", "DailyEnable", T::Boolean, D::Text, "1", Dlg | Else, 17);
  add(CfgKey::QuestEnable, "Options", "QuestEnable", T::Boolean, D::Text, "1", Dlg | Else, 18);
  add(CfgKey::ModBackup, "Options", "ModBackup", T::Boolean, D::Text, "1", Dlg, 20);
  add(CfgKey::ModOverwrite, "Options", "ModOverwrite", T::Boolean, D::Text, "1", Dlg, 21);
  add(CfgKey::LastHour, "Options", "LastHour", T::Integer, D::CurrentHour, "", Start | Shut | Else, 0).in(&S::LastHour);
  add(CfgKey::LastDay, "Options", "LastDay", T::Integer, D::CurrentDay, "", Start | Shut | Else, 0).in(&S::LastDay);
  add(CfgKey::CurrentPilot, "Options", "CurrentPilot", T::Integer, D::Text, "0", Start | Shut, 0)
      .in(&S::CurrentPilot);

  add(CfgKey::GamesLegacy, "Games", "Legacy", T::String, D::Drive, "\\sw3dg\\EvochronLegacySE\\EvochronLegacySE.exe",
      Start | Dlg, 5)
      .in(&GamesRec::Legacy);
  add(CfgKey::GamesLegacySteam, "Games", "LegacySteam", T::String, D::Text, "steam://rungameid/398170", Start | Dlg, 4)
      .in(&GamesRec::LegacySteam);
  add(CfgKey::GamesLegends, "Games", "Legends", T::String, D::Drive, "\\sw3dg\\EvochronLegends\\EvochronLegends.exe",
      Start | Dlg, 6)
      .in(&GamesRec::Legends);
  add(CfgKey::GamesAlliance, "Games", "Alliance", T::String, D::Drive,
      "\\sw3dg\\evochronalliance\\EvochronAlliance.exe", Start | Dlg, 7)
      .in(&GamesRec::Alliance);
  add(CfgKey::GamesRenegades, "Games", "Renegades", T::String, D::Drive,
      "\\sw3dg\\EvochronRenegades\\EvochronRenegades.EXE", Start | Dlg, 8)
      .in(&GamesRec::Renegades);
  add(CfgKey::GamesMercenary, "Games", "Mercenary", T::String, D::Drive,
      "\\sw3dg\\EvochronMercenary\\EvochronMercenary.exe", Start | Dlg, 9)
      .in(&GamesRec::Mercenary);
  add(CfgKey::GamesArvochConflict, "Games", "ArvochConflict", T::String, D::Text, "", Start | Dlg, 11)
      .in(&GamesRec::ArvochConflict);
  add(CfgKey::GamesArvochAlliance, "Games", "ArvochAlliance", T::String, D::Text, "", Start | Dlg, 12)
      .in(&GamesRec::ArvochAlliance);
  add(CfgKey::GamesStarWraith2, "Games", "StarWraith2", T::String, D::Text, "", Start | Dlg, 13)
      .in(&GamesRec::StarWraith2);
  add(CfgKey::GamesStarWraith3, "Games", "StarWraith3", T::String, D::Text, "", Start | Dlg, 14)
      .in(&GamesRec::StarWraith3);
  add(CfgKey::GamesRiftSpace, "Games", "RiftSpace", T::String, D::Text, "", Start | Dlg, 15).in(&GamesRec::RiftSpace);

  add(CfgKey::LegacyProfile, "Directories", "LegacyProfile", T::String, D::Documents, "EvochronLegacySE\\",
      Start | Dlg, 10)
      .in(&O::LegacyProfile);
  add(CfgKey::Backup, "Directories", "Backup", T::String, D::Data, "Backups\\", Start | Dlg, 19)
      .in(&O::BackupDir)
      .dialogDefaultsToMemory();
  add(CfgKey::ModRepository, "Directories", "ModRepository", T::String, D::Data, "Mod\\", Start | Dlg, 22)
      .in(&O::ModRepositoryDir)
      .dialogDefaultsToMemory();
  add(CfgKey::TourGuides, "Directories", "TourGuides", T::String, D::Data, "Tours\\", Start | Dlg, 23)
      .in(&O::TourGuidesDir)
      .dialogDefaultsToMemory();

  add(CfgKey::SoundSlotFull, "Sounds", "SlotFull", T::String, D::Program, "Sounds\\alert1.wav", Start | Dlg, 26)
      .in(&SoundRec::SlotFull);
  add(CfgKey::SoundCargoFull, "Sounds", "CargoFull", T::String, D::Program, "Sounds\\alert2.wav", Start | Dlg, 27)
      .in(&SoundRec::CargoFull);
  add(CfgKey::SoundCashGoalReached, "Sounds", "CashGoalReached", T::String, D::Program, "Sounds\\alert3.wav",
      Start | Dlg, 28)
      .in(&SoundRec::CashGoalReached);
  add(CfgKey::SoundBackupCreated, "Sounds", "BackupCreated", T::String, D::Program, "Sounds\\alert4.wav", Start | Dlg,
      29)
      .in(&SoundRec::BackupCreated);
  add(CfgKey::SoundApproachWaypoint, "Sounds", "ApproachWaypoint", T::String, D::Program, "Sounds\\alert5.wav",
      Start | Dlg, 32)
      .in(&SoundRec::ApproachWaypoint);
  add(CfgKey::SoundDailyBackup, "Sounds", "DailyBackup", T::String, D::Program, "Sounds\\alert6.wav", Start | Dlg, 30)
      .in(&SoundRec::DailyBackup);
  add(CfgKey::SoundQuestBackup, "Sounds", "QuestBackup", T::String, D::Program, "Sounds\\alert7.wav", Start | Dlg, 31)
      .in(&SoundRec::QuestBackup);

  // A cash goal of 0 means: the current cash + 1000000.
  add(CfgKey::CashGoal, "Goal", "CashGoal", T::Cash, D::Text, "0", Start | Shut | Else, 0).in(&S::CashGoal);
  for (int i = 0; i < kCashHistoryPoints; ++i) {
    const std::string key = "Value" + std::to_string(i);
    add(GraphValueKey(i), "Graph", key.c_str(), T::Cash, D::Text, "0", Start | Shut, 0).k.historyPoint = i;
  }
  add(CfgKey::GraphTopValue, "Graph", "TopValue", T::Cash, D::Text, "0", Start | Shut, 0).in(&S::TopCash);
  add(CfgKey::OrbitraTop, "Orbitra", "Top", T::Integer, D::DesignedTop, "", Start | Else, 0).in(&S::OrbitraTop);
  add(CfgKey::OrbitraLeft, "Orbitra", "Left", T::Integer, D::DesignedLeft, "", Start | Else, 0).in(&S::OrbitraLeft);
  add(CfgKey::OrbitraPage, "Orbitra", "Page", T::Integer, D::Text, "0", Start | Else, 0).in(&S::OrbitraPage);
  return t;
}

std::string native(const std::string& windowsPath) {
  const std::string delimiter = AddTrailingPathDelimiter("x").substr(1);
  std::string out;
  for (char c : windowsPath) out += c == '\\' ? delimiter : std::string(1, c);
  return out;
}

const ConfigKey& checked(CfgKey id, CfgType type) {
  const ConfigKey& k = KeyInfo(id);
  if (k.type != type) throw std::logic_error("configuration key " + k.section + "/" + k.key + " has another type");
  return k;
}

// The string field of options (const or not) that holds k, or nullptr.
template <typename Options>
auto* memoryField(const ConfigKey& k, Options& options) {
  decltype(&options.LegacyProfile) field = nullptr;
  if (k.stringField) field = &(options.*k.stringField);
  if (k.gamesField) field = &(options.Games.*k.gamesField);
  if (k.soundField) field = &(options.Sounds.*k.soundField);
  return field;
}

// The integer a stored text stands for, as the INI store reads one (0 when it is none).
int32_t storedInteger(const std::string& text) { return StrToInt32(text).value_or(0); }

// A key's value in the file, in stored form, with def (in stored form) when the file has none.
std::string readStored(TBigIniFile& ini, const ConfigKey& k, const std::string& def) {
  switch (k.type) {
    case T::String:
      return ini.ReadString(k.section, k.key, def);
    case T::Integer:
      return std::to_string(ini.ReadInteger(k.section, k.key, storedInteger(def)));
    case T::Boolean:
      return ini.ReadBool(k.section, k.key, storedInteger(def) != 0) ? "1" : "0";
    case T::Cash:
      return std::to_string(ReadCash(ini, k.section, k.key, storedInteger(def)));
  }
  return def;
}

// The value an options field holds for k, in stored form; nullopt when k has none.
std::optional<std::string> optionsText(const ConfigKey& k, const optionsRec& options) {
  if (const std::string* field = memoryField(k, options)) return *field;
  if (k.integerField) return std::to_string(options.*k.integerField);
  if (k.boolField) return std::string(options.*k.boolField ? "1" : "0");
  return std::nullopt;
}

}  // namespace

CfgKey GraphValueKey(int i) {
  if (i < 0 || i >= kCashHistoryPoints) throw std::out_of_range("graph value index " + std::to_string(i));
  return static_cast<CfgKey>(static_cast<int>(CfgKey::GraphValue0) + i);
}

const std::vector<ConfigKey>& ConfigKeys() {
  static const std::vector<ConfigKey> table = buildTable();
  return table;
}

const ConfigKey& KeyInfo(CfgKey id) {
  const auto& table = ConfigKeys();
  const int index = static_cast<int>(id);
  if (index < 0 || index >= static_cast<int>(table.size())) throw std::out_of_range("configuration key id");
  return table[static_cast<size_t>(index)];
}

std::vector<CfgKey> DialogKeys() {
  std::vector<CfgKey> keys;
  for (int order = 1;; ++order) {
    bool found = false;
    for (const ConfigKey& k : ConfigKeys())
      if (k.dialogOrder == order) {
        keys.push_back(k.id);
        found = true;
      }
    if (!found) return keys;
  }
}

std::string DefaultText(CfgKey id, const DefaultContext& context) {
  const ConfigKey& k = KeyInfo(id);
  switch (k.defaultKind) {
    case D::Text:
      return k.defaultText;
    case D::Drive:
      return context.drive + k.defaultText;
    case D::Documents:
      return context.documents + native(k.defaultText);
    case D::Data:
      return context.data + native(k.defaultText);
    case D::Program:
      return context.program + native(k.defaultText);
    case D::CurrentHour:
      return std::to_string(context.currentHour);
    case D::CurrentDay:
      return std::to_string(context.currentDay);
    case D::DesignedTop:
      return std::to_string(context.designedTop);
    case D::DesignedLeft:
      return std::to_string(context.designedLeft);
  }
  return k.defaultText;
}

std::string ReadConfigString(TBigIniFile& ini, CfgKey id, const DefaultContext& context) {
  const ConfigKey& k = checked(id, T::String);
  return ini.ReadString(k.section, k.key, DefaultText(id, context));
}

int32_t ReadConfigInteger(TBigIniFile& ini, CfgKey id, const DefaultContext& context) {
  const ConfigKey& k = checked(id, T::Integer);
  return ini.ReadInteger(k.section, k.key, StrToInt32(DefaultText(id, context)).value_or(0));
}

bool ReadConfigBool(TBigIniFile& ini, CfgKey id, const DefaultContext& context) {
  const ConfigKey& k = checked(id, T::Boolean);
  return ini.ReadBool(k.section, k.key, StrToInt32(DefaultText(id, context)).value_or(0) != 0);
}

int64_t ReadConfigCash(TBigIniFile& ini, CfgKey id, const DefaultContext& context) {
  const ConfigKey& k = checked(id, T::Cash);
  return ReadCash(ini, k.section, k.key, StrToInt32(DefaultText(id, context)).value_or(0));
}

void WriteConfigInteger(TBigIniFile& ini, CfgKey id, int32_t value) {
  const ConfigKey& k = checked(id, T::Integer);
  ini.WriteInteger(k.section, k.key, value);
}

void WriteConfigBool(TBigIniFile& ini, CfgKey id, bool value) {
  const ConfigKey& k = checked(id, T::Boolean);
  ini.WriteBool(k.section, k.key, value);
}

void WriteConfigCash(TBigIniFile& ini, CfgKey id, int64_t value) {
  const ConfigKey& k = checked(id, T::Cash);
  WriteCash(ini, k.section, k.key, value);
}

void WriteCash(TBigIniFile& ini, const std::string& section, const std::string& key, int64_t value) {
  if (value >= INT32_MIN && value <= INT32_MAX)
    ini.WriteInteger(section, key, static_cast<int32_t>(value));
  else
    ini.WriteString(section, key, std::to_string(value));
}

int64_t ReadCash(TBigIniFile& ini, const std::string& section, const std::string& key, int64_t def) {
  const std::string text = ini.ReadString(section, key, std::string());
  if (const auto small = StrToInt32(text)) return *small;
  // A value outside 32 bits is stored as its full decimal: an optional "-" and digits only.
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == digits || text.size() - digits > 19) return def;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return def;
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return def;  // beyond 64 bits
  }
}

std::string BackupFolderOrDefault(const std::string& setting, const DefaultContext& context) {
  // Left empty, the archives would go to whatever the current folder is (a game launch moves it
  // to the game's folder), where neither the Backups page nor the player would find them.
  return setting.empty() ? DefaultText(CfgKey::Backup, context) : setting;
}

void BuildDataFolders(const std::string& dataFolder, optionsRec& options) {
  const std::string data = AddTrailingPathDelimiter(dataFolder);
  // The folder holds the configuration, whose token opens the second screen: a new one is the
  // player's alone. One that exists keeps what the player made of it.
  if (!DirectoryExists(data)) {
    const std::filesystem::path folder = PathFromUtf8(data).parent_path();  // without the separator
    ForceDirectories(Utf8FromPath(folder.parent_path()));
    CreateOwnerOnlyFolder(Utf8FromPath(folder));
  }
  ForceDirectories(data);
  options.ConfigFile = data + "Orbitra.cfg";
  KeepPrivate(options.ConfigFile, "Token");
  KeepPrivate(ConfigBackupName(options.ConfigFile), "Token");
  options.BackupDir = data + native("Backups\\");
  options.DatabaseDir = data + native("Database\\");
  options.ModRepositoryDir = data + native("Mod\\");
  options.TourGuidesDir = data + native("Tours\\");
  for (const std::string* folder :
       {&options.BackupDir, &options.DatabaseDir, &options.ModRepositoryDir, &options.TourGuidesDir})
    ForceDirectories(*folder);
}

void LoadStartupSettings(TBigIniFile& ini, const DefaultContext& context, optionsRec& options, StartupValues& values) {
  for (const ConfigKey& k : ConfigKeys()) {
    if (!(k.uses & ReadAtStartUp)) continue;
    switch (k.type) {
      case T::String:
        if (std::string* field = memoryField(k, options)) *field = ReadConfigString(ini, k.id, context);
        break;
      case T::Integer: {
        const int32_t value = ReadConfigInteger(ini, k.id, context);
        if (k.integerField) options.*k.integerField = value;
        if (k.sessionInteger) values.*k.sessionInteger = value;
        break;
      }
      case T::Boolean: {
        const bool value = ReadConfigBool(ini, k.id, context);
        if (k.boolField) options.*k.boolField = value;
        if (k.sessionBool) values.*k.sessionBool = value;
        break;
      }
      case T::Cash: {
        const int64_t value = ReadConfigCash(ini, k.id, context);
        if (k.sessionCash) values.*k.sessionCash = value;
        if (k.historyPoint >= 0) values.CashHistory[static_cast<size_t>(k.historyPoint)] = value;
        break;
      }
    }
  }
  options.BackupDir = BackupFolderOrDefault(options.BackupDir, context);
}

// --- ConfigValues ---------------------------------------------------------------------------------

std::string ConfigValues::text(CfgKey id) const { return fText[static_cast<size_t>(id)]; }
int32_t ConfigValues::integer(CfgKey id) const { return StrToInt32(text(id)).value_or(0); }
bool ConfigValues::boolean(CfgKey id) const { return integer(id) != 0; }
bool ConfigValues::has(CfgKey id) const { return fHas[static_cast<size_t>(id)]; }

void ConfigValues::set(CfgKey id, const std::string& value) {
  fText[static_cast<size_t>(id)] = value;
  fHas[static_cast<size_t>(id)] = true;
}
void ConfigValues::set(CfgKey id, int32_t value) { set(id, std::to_string(value)); }
void ConfigValues::set(CfgKey id, bool value) { set(id, std::string(value ? "1" : "0")); }

ConfigValues LoadDialogSettings(TBigIniFile& ini, const DefaultContext& context, const optionsRec& memory) {
  ConfigValues values;
  for (const ConfigKey& k : ConfigKeys()) {
    if (!(k.uses & ReadByDialog)) continue;
    const std::optional<std::string> inMemory = k.dialogDefaultsToMemory ? optionsText(k, memory) : std::nullopt;
    values.set(k.id, readStored(ini, k, inMemory ? *inMemory : DefaultText(k.id, context)));
  }
  return values;
}

void WriteDialogSettings(TBigIniFile& ini, const ConfigValues& values) {
  for (CfgKey id : DialogKeys()) {
    const ConfigKey& k = KeyInfo(id);
    switch (k.type) {
      case T::String:
        ini.WriteString(k.section, k.key, values.text(id));
        break;
      case T::Integer:
        ini.WriteInteger(k.section, k.key, values.integer(id));
        break;
      case T::Boolean:
        ini.WriteBool(k.section, k.key, values.boolean(id));
        break;
      case T::Cash:
        ini.WriteString(k.section, k.key, values.text(id));
        break;
    }
  }
}

void ApplyDialogSettings(const ConfigValues& values, const DefaultContext& context, optionsRec& options) {
  for (CfgKey id : DialogKeys()) {
    const ConfigKey& k = KeyInfo(id);
    if (k.integerField) options.*k.integerField = values.integer(id);
    if (k.boolField) options.*k.boolField = values.boolean(id);
    std::string* field = memoryField(k, options);
    if (!field) continue;
    *field = values.text(id);
    if (id == CfgKey::LegacyProfile || id == CfgKey::Backup) *field = AddTrailingPathDelimiter(*field);
  }
  options.BackupDir = BackupFolderOrDefault(options.BackupDir, context);
}

void WriteShutdownSettings(TBigIniFile& ini, const ShutdownValues& values) {
  for (const ConfigKey& k : ConfigKeys()) {
    if (!(k.uses & WrittenAtShutdown)) continue;
    if (k.sessionInteger) WriteConfigInteger(ini, k.id, values.*k.sessionInteger);
    if (k.sessionBool) WriteConfigBool(ini, k.id, values.*k.sessionBool);
    if (k.sessionCash) WriteConfigCash(ini, k.id, values.*k.sessionCash);
    if (k.historyPoint >= 0) WriteConfigCash(ini, k.id, values.CashHistory[static_cast<size_t>(k.historyPoint)]);
  }
}

std::string ConfigBackupName(const std::string& configFile) { return ChangeFileExt(configFile, ".bak"); }

bool BackupConfigFile(const std::string& configFile) {
  // The copy replaces the old ".bak" only once it is complete: without a configuration to copy (a
  // start after it was deleted, or one that cannot be read) the last good copy stays, and "Restore
  // Settings from Last Back-Up" still has it.
  return CopyFileKeepTime(configFile, ConfigBackupName(configFile));
}

}  // namespace orbitra
