// The polling cycle: once a second the game's export file is read into the game state.
#include "shell/uMain.h"

#include "config/SettingsPaths.h"
#include "builds/LoadOutPage.h"
#include "gamedata/uStringUtils.h"

#include <QFileInfo>
#include <QTimer>

namespace orbitra {

void TfrmMain::tmrMainTimer() {
  fTmrMain->stop();
  // "Read Enable" off: nothing is read and the Orbitra window keeps what it showed.
  if (!fOptions.ReadEnable) {
    fTmrMain->start();
    return;
  }
  const std::string path = AddTrailingPathDelimiter(fOptions.LegacyProfile) + "savedata.txt";
  if (!QFileInfo(fromStdPath(path)).isFile()) {
    fTmrMain->start();
    return;
  }
  try {
    ProcessGameData(fRawData, path, fData);
  } catch (...) {
    // A value the game wrote half-way; the next poll reads it again.
    fTmrMain->start();
    return;
  }
  if (fOrbitra) {
    try {
      fOrbitra->loadOutPage()->refresh(fData);
    } catch (...) {
      // The page shows the last build it could; the next poll tries again.
    }
  }
  fTmrMain->start();
}

}  // namespace orbitra
