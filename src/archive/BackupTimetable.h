#pragma once
// When the backups run by themselves: the daily and quests backups at the first tick of a day whose
// day of the month differs from the one last recorded, the periodic backup in the first minute of
// every hour. The switches are read from the configuration file at each event and the record of
// the last day and hour is written back to it, even when a switch is off, so a failed or skipped
// backup is not retried in that day or hour.

#include <cstdint>
#include <functional>
#include <string>

namespace orbitra {

class BackupTimetable {
 public:
  // The local time of a tick.
  struct Moment {
    int32_t day = 1;  // of the month, 1..31
    int32_t hour = 0;
    int32_t minute = 0;
  };
  struct Jobs {
    std::function<void()> daily, quests, periodic;
  };

  // mayRecord, when given, is asked before the record is written: once it says no (the program is
  // ending, or a restored configuration has replaced the file), the tick writes nothing more and
  // runs nothing more.
  BackupTimetable(std::string configFile, Jobs jobs, std::function<bool()> mayRecord = {});

  // One tick. lastDay and lastHour are the record kept in memory (the tray form's fLastDay and
  // fLastHour); they change here and only here. The daily events come before the hourly check.
  // A configuration file that cannot be read or written throws FileError.
  void Tick(const Moment& now, int32_t& lastDay, int32_t& lastHour) const;

 private:
  bool mayRecord() const { return !fMayRecord || fMayRecord(); }

  std::string fConfigFile;
  Jobs fJobs;
  std::function<bool()> fMayRecord;
};

}  // namespace orbitra
