#pragma once
// The ground a page test stands on: a private folder, a fake platform and the program's core, with
// the Orbitra window made on it as start-up makes it. No tray form: the window's menus that show
// the tray's commands stay empty.

#include "FakePlatform.h"
#include "config/Settings.h"
#include "config/uBigIni.h"
#include "host/Companion.h"
#include "platform/SettingsPaths.h"
#include "window/uOrbitra.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orbitra::test {

struct CoreFixture {
  QTemporaryDir dir;
  FakePlatform platform;
  Companion core{platform};

  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString cfg() const { return data() + QStringLiteral("/Orbitra.cfg"); }
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }

  // The configuration file read into the core as start-up reads it: the data folder's defaults,
  // then what the file holds, the timetable's record and the pilot with them.
  void loadSettings() {
    QDir().mkpath(data());
    core.setDataFolder(data() + QLatin1Char('/'));
    BuildDataFolders(toStdPath(data() + QLatin1Char('/')), core.fOptions);
    TBigIniFile ini(toStdPath(cfg()));
    StartupValues values;
    LoadStartupSettings(ini, core.defaultContext(), core.fOptions, values);
    core.fLastHour = values.LastHour;
    core.fLastDay = values.LastDay;
    core.setCurrentPilot(values.CurrentPilot);
  }

  // The Orbitra window on the core; the configuration and the pilot's profile are the test's.
  std::unique_ptr<TfrmOrbitra> window() {
    QDir().mkpath(profile());
    QDir().mkpath(data());
    core.setDataFolder(data() + QLatin1Char('/'));
    core.fOptions.ConfigFile = toStdPath(cfg());
    core.fOptions.LegacyProfile = toStdPath(profile()) + "/";
    auto window = std::make_unique<TfrmOrbitra>(core);
    core.setView(window.get());
    return window;
  }
};

}  // namespace orbitra::test
