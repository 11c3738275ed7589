#pragma once
// Where the settings' folders and defaults come from on this desktop: the data folder and the
// places the key table's defaults are made of, taken from the platform.

#include "config/Settings.h"
#include "platform/Platform.h"

#include <QString>

#include <string>

namespace orbitra {

// Paths between Qt and the core library, which takes them as UTF-8 on every system (on Windows
// it hands them to the system as UTF-16; the ANSI code page there cannot hold most names).
std::string toStdPath(const QString& path);
QString fromStdPath(const std::string& path);

// The data folder, with a trailing separator: overrideDir when not empty (the command line's
// --data-dir), else $ORBITRA_DATA_DIR when set, else the "AppData" shell folder + "Orbitra".
QString dataFolder(Platform& platform, const QString& overrideDir = QString());

// The defaults' places: the drive of the Windows folder, the "Personal" shell folder, the data
// folder, the program's folder, the clock's hour and day, and the Orbitra window's designed place.
DefaultContext makeDefaultContext(Platform& platform, const QString& dataFolder, int designedTop = 0,
                                  int designedLeft = 0);

}  // namespace orbitra
