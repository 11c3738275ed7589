#include "shell/SystemPlatform.h"

#include "desktop/LoginEntry.h"
#include "widgets/DesktopInteraction.h"

namespace orbitra {

void SystemPlatform::showBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int timeoutMs) {
  desktop::showBalloon(tray, title, text, timeoutMs);
}

void SystemPlatform::showWarning(const QString& caption, const QString& message) {
  desktop::showWarning(caption, message);
}

void SystemPlatform::showMessage(const QString& message) { desktop::showMessage(message); }

Platform::Answer SystemPlatform::ask(const QString& message) { return desktop::ask(message); }

QString SystemPlatform::openFileName(const QString& title, const QString& dir, const QString& filter) {
  return desktop::openFileName(title, dir, filter);
}

QString SystemPlatform::saveFileName(const QString& title, const QString& dir, const QString& filter,
                                     const QString& defaultSuffix) {
  return desktop::saveFileName(title, dir, filter, defaultSuffix);
}

QString SystemPlatform::existingDirectory(const QString& title, const QString& dir) {
  return desktop::existingDirectory(title, dir);
}

std::unique_ptr<Platform> createSystemPlatform() { return std::make_unique<SystemPlatform>(); }

bool SystemPlatform::startsAtLogin() { return SystemStartsAtLogin(); }

void SystemPlatform::setStartsAtLogin(bool start, const QStringList& command) {
  SetSystemStartsAtLogin(start, command);
}

}  // namespace orbitra
