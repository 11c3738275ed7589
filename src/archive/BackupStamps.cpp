/*
 * Formats moments with the platform's short date and long time formats through the default
 * QLocale, and builds the reader that turns a stamp back into a time. The reader rewrites the
 * formats the same way DateTimeStamp rewrites the text, "/" to "-" and ":" to a space, so that the
 * parse formats match the names on disk.
 */
#include "archive/BackupStamps.h"

#include "archive/BackupSets.h"
#include "platform/SettingsPaths.h"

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

StampReader RegionalStampReader(Platform& platform) {
  // The format is taken by value, so the replacements change only the copy.
  auto asWritten = [](QString format) {
    return format.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char(' '));
  };
  const QString date = asWritten(platform.shortDateFormat());
  const QString dateTime = date + QLatin1Char(' ') + asWritten(platform.longTimeFormat());
  return [date, dateTime](const std::string& stamp) -> std::optional<int64_t> {
    const QString text = QString::fromStdString(stamp);
    const QLocale locale;
    // The full date-and-time form is tried first; the date-only form of the first second of a day
    // is tried only when that fails.
    QDateTime time = locale.toDateTime(text, dateTime);
    // The first second of a day has no time in the name.
    if (!time.isValid()) {
      const QDate day = locale.toDate(text, date);
      // A date-only stamp is read as 00:00 of that day.
      if (day.isValid()) time = QDateTime(day, QTime(0, 0));
    }
    if (!time.isValid()) return std::nullopt;
    // Two-digit years that parse into the 1900s and fall before 1970 get 100 years added, which
    // gives the 1970 to 2069 window.
    if (time.date().year() < 1970) time = time.addYears(100);
    return time.toMSecsSinceEpoch();
  };
}

}  // namespace orbitra
