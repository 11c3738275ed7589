#pragma once
// The platform the program runs on: this system's services, with the program's own dialogs and
// the tray balloon for the user-interaction services.

#include "platform/NativePlatform.h"

namespace orbitra {

class SystemPlatform : public NativePlatform {
 public:
  void showBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int timeoutMs) override;
  void showWarning(const QString& caption, const QString& message) override;
  void showMessage(const QString& message) override;
  Answer ask(const QString& message) override;
  QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& dir, const QString& filter,
                       const QString& defaultSuffix) override;
  QString existingDirectory(const QString& title, const QString& dir) override;
  // The system's own login start (desktop/LoginEntry.h).
  bool startsAtLogin() override;
  void setStartsAtLogin(bool start, const QStringList& command) override;
};

}  // namespace orbitra
