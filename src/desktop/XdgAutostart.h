#pragma once
// The login start on XDG desktops (GNOME, KDE Plasma, Xfce, ...): a desktop entry in the user's
// autostart folder. The entry is the setting: there is no copy of it anywhere else, so whatever
// the player or the desktop's own settings did to it is what Orbitra shows.

#include "files/uStringUtils.h"

#include <string>

namespace orbitra {

// The user's autostart folder with a trailing "/": $XDG_CONFIG_HOME/autostart/ when that is an
// absolute path (a relative one is to be ignored), else the home folder's .config/autostart/.
std::string AutostartFolder();

// Whether the entry file starts its program at login: false when it is missing, is not a readable
// file, or is hidden or turned off.
bool AutostartEnabled(const std::string& file);

// Writes the entry that starts command (creating the autostart folder when needed) through a
// temporary file; throws FileError when the folder or the file cannot be written.
void WriteAutostart(const std::string& file, const StringList& command, const std::string& icon);

// Removes the entry; nothing when it is missing. Throws FileError when something else is there or
// it cannot be removed.
void RemoveAutostart(const std::string& file);

}  // namespace orbitra
