#include "platform/Platform.h"

#include <QStorageInfo>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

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

QString Platform::ownSoundInstead(const QString& path) {
  if (path.isEmpty() || QFileInfo(path).isFile()) return path;
  // The configured folder is gone (an uninstalled copy, a moved install): a sound of Orbitra's own
  // is played from the running program's Sounds folder, whatever the folder's path was.
  const QString name = path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
  static const QRegularExpression own(QStringLiteral("^alert[1-7]\\.wav$"), QRegularExpression::CaseInsensitiveOption);
  if (!own.match(name).hasMatch()) return path;
  const QString beside =
      QFileInfo(programFile()).absoluteDir().filePath(QStringLiteral(ORBITRA_SOUNDS_DIR_NAME "/") + name.toLower());
  return QFileInfo(beside).isFile() ? beside : path;
}

void Platform::playSoundFile(const QString& path) {
  try {
    playSoundFileChecked(ownSoundInstead(path));
  } catch (const SoundError&) {
  }
}

bool Platform::systemTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool Platform::startsAtLogin() { return false; }

int64_t Platform::freeBytes(const QString& folder) {
  const QStorageInfo storage(folder);
  return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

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
