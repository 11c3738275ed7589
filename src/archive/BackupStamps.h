#pragma once
// Dates and times of the backups in the user's regional formats: the stamp of the date-stamped
// archive names and the times the balloons and the backup list show.

#include "archive/BackupSets.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QString>

#include <string>

namespace orbitra {

// The stamp of the date-stamped archive names (see DateTimeStamp) for the platform's clock now.
std::string BackupStampNow(Platform& platform);

// The regional long time of a moment (no time zone).
QString RegionalLongTime(Platform& platform, const QDateTime& time);

// The regional short date, a space and the long time, as the backup list shows an archive's time.
QString RegionalDateTime(Platform& platform, const QDateTime& time);

// Reads the stamp of a date-stamped archive name back into a time, with the regional formats in
// force now (the stamp's "-" and " " standing for the formats' "/" and ":"); nothing when the stamp
// was written in other formats. Two-digit years are taken as 1970 to 2069.
StampReader RegionalStampReader(Platform& platform);

}  // namespace orbitra
