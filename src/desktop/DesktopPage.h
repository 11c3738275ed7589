#pragma once
// The settings dialog's "Desktop" page: whether Orbitra starts when the player logs in. The system
// holds that setting (an autostart entry, the Run key), not Orbitra.cfg, so the page shows what the
// system has when the dialog opens and changes the system only when the player changed the box.

#include "host/FeatureHost.h"
#include "platform/Platform.h"

#include <QStringList>

namespace orbitra {

// The command that starts this Orbitra again: program (the running executable, absolute), with the
// --data-dir of its command line (arguments, program first) when it was started with one.
QStringList LoginCommand(const QString& program, const QStringList& arguments);

// The page as the settings dialog takes it. On OK the system starts Orbitra at login or not, as the
// box says, when that changed; a failure is shown in the warning dialog and leaves the system as it
// was.
FeaturePage DesktopSettingsPage(Platform& platform);
// Gives the host the page, for the platform the host runs on.
void AddDesktopPage(FeatureHost& host);

}  // namespace orbitra
