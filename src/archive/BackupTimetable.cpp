#include "archive/BackupTimetable.h"

#include "config/Settings.h"
#include "config/uBigIni.h"

#include <utility>

namespace orbitra {

BackupTimetable::BackupTimetable(std::string configFile, Jobs jobs, std::function<bool()> mayRecord)
    : fConfigFile(std::move(configFile)), fJobs(std::move(jobs)), fMayRecord(std::move(mayRecord)) {}

void BackupTimetable::Tick(const Moment& now, int32_t& lastDay, int32_t& lastHour) const {
  const DefaultContext context;  // the switches' defaults are plain texts
  if (now.day != lastDay) {
    lastDay = now.day;
    TBigIniFile ini(fConfigFile);
    if (ReadConfigBool(ini, CfgKey::DailyEnable, context) && fJobs.daily) fJobs.daily();
    // Checked after each job: the open file's writes would be replayed onto whatever file now has
    // its name.
    if (!mayRecord()) return;
    if (ReadConfigBool(ini, CfgKey::QuestEnable, context) && fJobs.quests) fJobs.quests();
    if (!mayRecord()) return;
    WriteConfigInteger(ini, CfgKey::LastDay, lastDay);
    ini.UpdateFile();
    ini.Close();
  }
  if (lastHour != now.hour && now.minute == 0) {
    lastHour = now.hour;
    TBigIniFile ini(fConfigFile);
    if (ReadConfigBool(ini, CfgKey::PerodicEnable, context) && fJobs.periodic) fJobs.periodic();
    if (!mayRecord()) return;
    WriteConfigInteger(ini, CfgKey::LastHour, lastHour);
    ini.UpdateFile();
    ini.Close();
  }
}

}  // namespace orbitra
