#include "builds/LoadOutEditorHost.h"

namespace orbitra {

LoadOutEditorHost::LoadOutEditorHost(Platform& platform, TfrmLoadOutEditor::ProfileFolder profileFolder,
                                     TfrmLoadOutEditor::OpenSettings openSettings, QWidget* owner)
    : fPlatform(platform),
      fProfileFolder(std::move(profileFolder)),
      fOpenSettings(std::move(openSettings)),
      fOwner(owner) {}

LoadOutEditorHost::~LoadOutEditorHost() { delete fWindow.data(); }

TfrmLoadOutEditor* LoadOutEditorHost::show() {
  // A closed window is only waiting to be freed: the next opening gets a fresh one.
  if (!fWindow || fWindow->isClosed())
    fWindow = new TfrmLoadOutEditor(fPlatform, fProfileFolder, fOpenSettings, fOwner.data());
  if (fWindow->isMinimized()) fWindow->showNormal();
  fWindow->show();
  fWindow->raise();
  fWindow->activateWindow();
  return fWindow.data();
}

}  // namespace orbitra
