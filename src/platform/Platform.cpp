#include "platform/Platform.h"

#include <QLocale>

#include <QSystemTrayIcon>
#include <chrono>

namespace orbitra {

QString withoutTimeZone(const QString& format) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) {
      while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t')) ++i;
      while (out.endsWith(QLatin1Char(' '))) out.chop(1);
      continue;
    }
    out += c;
  }
  return out.trimmed();
}

void Platform::playSoundFile(const QString& path) {
  try {
    playSoundFileChecked(path);
  } catch (const SoundError&) {
  }
}

bool Platform::systemTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool Platform::startsAtLogin() { return false; }

void Platform::setStartsAtLogin(bool, const QStringList&) {
  throw std::runtime_error("This system offers no way to start Orbitra when you log in.");
}

int64_t Platform::monotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString Platform::shortDateFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }

QString Platform::longTimeFormat() { return withoutTimeZone(QLocale().timeFormat(QLocale::LongFormat)); }

}  // namespace orbitra
