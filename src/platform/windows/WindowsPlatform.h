#pragma once
// The operating-system services on Windows. Abstract: the user-interaction methods (balloons,
// dialogs, file pickers) belong to the application's subclass.

#include "platform/DesktopPlatform.h"

namespace orbitra {

class WindowsPlatform : public DesktopPlatform {
 public:
  // ShellExecute "open" of a file, folder, executable or URL.
  bool shellOpen(const QString& target) override;
  // The value of name under the key "HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell
  // Folders" with a backslash appended; only the backslash when the value is missing.
  QString shellFolder(const QString& name) override;
  QString windowsFolder() override;
  // PlaySound synchronously, without the default sound; nothing when the file does not exist. PlaySound
  // gives no reason when it fails (a damaged file, no audio device).
  void playSoundFileChecked(const QString& path) override;
  QString userName() override;  // empty when longer than 20 characters
};

}  // namespace orbitra
