#pragma once
// The settings dialog's "Desktop" page: whether Orbitra starts when the player logs in. The system
// holds that setting (an autostart entry, the Run key), not Orbitra.cfg, so the page shows what the
// system has when the dialog opens and changes the system only when the player changed the box.

#include "platform/Platform.h"

#include <QObject>
#include <QStringList>

class QCheckBox;

namespace orbitra {

class TfrmDLGOptions;

// The command that starts this Orbitra again: program (the running executable, absolute), with the
// --data-dir of its command line (arguments, program first) when it was started with one.
QStringList LoginCommand(const QString& program, const QStringList& arguments);

class DesktopPage : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPage = 11;

  // Builds the page's rows on the dialog's page kPage and reads the system's state.
  DesktopPage(TfrmDLGOptions& dialog, Platform& platform);

  // Has the system start Orbitra at login or not, as the box says, when that changed. A failure is
  // shown in the warning dialog and leaves the system as it was.
  void apply();

 private:
  TfrmDLGOptions& fDialog;
  Platform& fPlatform;
  QCheckBox* chkStartAtLogin = nullptr;
  bool fLoaded = false;  // what the system had when the page was read
};

}  // namespace orbitra
