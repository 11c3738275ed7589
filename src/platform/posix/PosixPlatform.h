#pragma once
// The operating-system services on Linux and other POSIX desktops. Abstract: the user-interaction
// methods (balloons, dialogs, file pickers) belong to the application's subclass.

#include "platform/DesktopPlatform.h"

#include <QStringList>

class QUrl;

namespace orbitra {

class PosixPlatform : public DesktopPlatform {
 public:
  // A URL goes to the desktop's opener; an existing ".exe" is started with wine when installed; any
  // other executable file is started directly (in the current folder); other files and folders
  // are opened with the desktop's opener. False when nothing could be started.
  bool shellOpen(const QString& target) override;
  // "AppData": $XDG_DATA_HOME. "Personal": the documents folder of the game's Proton prefix that
  // holds "EvochronLegacySE/", else the XDG documents folder. Anything else: "/".
  QString shellFolder(const QString& name) override;
  // There is no Windows folder; "C:\Windows\" gives the default game paths their drive.
  QString windowsFolder() override;
  // Decoded with libsndfile and played through the PulseAudio simple API to its end. The error names
  // the file and gives libsndfile's or PulseAudio's reason.
  void playSoundFileChecked(const QString& path) override;
  QString userName() override;  // empty when longer than 20 characters

 protected:
  // Seams for tests and for the launcher's later rules.
  virtual bool openWithDesktop(const QUrl& url);
  virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder);
  virtual QString findProgram(const QString& name);
  // How a Windows executable is started here: wine when installed, else the desktop's opener.
  virtual bool startWindowsExecutable(const QString& path);
};

}  // namespace orbitra
