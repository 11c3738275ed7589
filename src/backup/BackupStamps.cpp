#include "backup/BackupStamps.h"

#include "backup/BackupSets.h"
#include "config/SettingsPaths.h"

#include <QLocale>

namespace orbitra {

std::string BackupStampNow(Platform& platform) {
  const QDateTime now = platform.now();
  const QTime t = now.time();
  // Milliseconds do not count: the whole first second of a day has no time in the name.
  const bool firstSecond = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
  const QLocale locale;
  return DateTimeStamp(toStdPath(locale.toString(now.date(), platform.shortDateFormat())),
                       toStdPath(locale.toString(t, platform.longTimeFormat())), firstSecond);
}

QString RegionalLongTime(Platform& platform, const QDateTime& time) {
  return QLocale().toString(time.time(), platform.longTimeFormat());
}

QString RegionalDateTime(Platform& platform, const QDateTime& time) {
  const QLocale locale;
  return locale.toString(time.date(), platform.shortDateFormat()) + QLatin1Char(' ') +
         locale.toString(time.time(), platform.longTimeFormat());
}

}  // namespace orbitra
