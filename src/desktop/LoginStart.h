#pragma once
// Starting Orbitra when the player logs in: the command as a desktop's autostart entry or the
// Windows Run key holds it. Standard C++ only, so every platform builds and tests the same text.

#include "files/uStringUtils.h"

#include <string>

namespace orbitra {

// One argument of a desktop entry's Exec key: quoted where the Desktop Entry rules ask for it, with
// "%" doubled so it is never read as a field code. Throws std::invalid_argument for a control
// character a desktop entry cannot hold (tab, line feed and carriage return it can).
std::string DesktopEntryExecArgument(const std::string& argument);

// The value of the Exec key that runs command (program first), with the escapes every string value
// of a desktop entry takes ("\\" for a backslash, "\n" for a line feed) applied over the quoting.
std::string DesktopEntryExec(const StringList& command);

// The autostart entry that starts command when the user logs in; icon is the desktop's icon name.
std::string AutostartEntry(const StringList& command, const std::string& icon);

// Whether an autostart entry starts its program: not when it is hidden (the desktop's way to turn
// off a system-wide entry) or turned off with X-GNOME-Autostart-enabled, as session settings do.
bool AutostartEntryStarts(const std::string& text);

// The command line that Windows programs split back into command (CommandLineToArgvW's rules):
// an argument with a blank or a quote, or an empty one, goes in quotes, with backslashes doubled
// only where they come before a quote.
std::string WindowsCommandLine(const StringList& command);

}  // namespace orbitra
