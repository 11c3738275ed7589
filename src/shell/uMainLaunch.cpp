// Starting the games, the settings dialog and the configuration restore.
#include "shell/uMain.h"

namespace orbitra {

void TfrmMain::actApplicationSettingsExecute() {}
void TfrmMain::actToolsRestoreConfigExecute() {}
void TfrmMain::actLaunchEvochronLegacySEExecute() {}
void TfrmMain::actLaunchLegacyViaSteamExecute() {}
void TfrmMain::actLaunchAllianceExecute() {}
void TfrmMain::actLaunchLegendsExecute() {}
void TfrmMain::actLaunchMercenaryExecute() {}
void TfrmMain::actLaunchRenegadesExecute() {}
void TfrmMain::actLaunchRiftSpaceExecute() {}
void TfrmMain::actLaunchStarWraith2Execute() {}
void TfrmMain::actLaunchStarWraith3Execute() {}
void TfrmMain::actLaunchArvochConflictExecute() {}
void TfrmMain::actLaunchArvochAllianceSEExecute() {}

}  // namespace orbitra
