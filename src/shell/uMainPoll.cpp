// The polling cycle: once a second the game's export file is read into the game state.
#include "shell/uMain.h"

#include "config/SettingsPaths.h"
#include "gamedata/uStringUtils.h"

#include <QFileInfo>
#include <QTimer>

namespace orbitra {

void TfrmMain::tmrMainTimer() {
  fTmrMain->stop();
  const std::string path = AddTrailingPathDelimiter(fOptions.LegacyProfile) + "savedata.txt";
  if (!QFileInfo(fromStdPath(path)).isFile()) {
    fTmrMain->start();
    return;
  }
  try {
    ProcessGameData(fRawData, path, fData);
  } catch (...) {
    // A value the game wrote half-way; the next poll reads it again.
  }
  fTmrMain->start();
}

}  // namespace orbitra
