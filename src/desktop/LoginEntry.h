#pragma once
// Starting Orbitra when the player logs in, on this system: the desktop entry named after the
// application id in the XDG autostart folder, or the value "Orbitra" under the per-user Run key on
// Windows. The application's platform answers its login-start services with these.

#include <QString>
#include <QStringList>

namespace orbitra {

// Whether the system starts Orbitra at login now (the player may have changed it outside Orbitra).
bool SystemStartsAtLogin();
// Has the system start command (the program, then its arguments) at login, or no longer. Throws
// std::runtime_error with the reason when that cannot be done.
void SetSystemStartsAtLogin(bool start, const QStringList& command);

#ifndef _WIN32
// The autostart entry's file.
QString AutostartFile();
#endif

}  // namespace orbitra
