#pragma once
// Keeps the one ship configurator window the program may have open: created when first asked
// for, brought to the front while it is open, freed when the player closes it.

#include "builds/uLoadOutEditor.h"

#include <QPointer>

namespace orbitra {

class LoadOutEditorHost {
 public:
  // owner: the form that owns the configurator (the tray form); the configurator is a window of
  // its own all the same.
  LoadOutEditorHost(Platform& platform, TfrmLoadOutEditor::ProfileFolder profileFolder,
                    TfrmLoadOutEditor::OpenSettings openSettings = {}, QWidget* owner = nullptr);
  // Frees an open configurator without running its close handler (the program is ending).
  ~LoadOutEditorHost();
  LoadOutEditorHost(const LoadOutEditorHost&) = delete;
  LoadOutEditorHost& operator=(const LoadOutEditorHost&) = delete;

  // actMainLoadOutEditorExecute: shows the open configurator and brings it to the front, or
  // creates a fresh one and shows it (not modally). Returns the window shown.
  TfrmLoadOutEditor* show();

  // The open configurator, or null.
  TfrmLoadOutEditor* window() const { return fWindow.data(); }

 private:
  Platform& fPlatform;
  TfrmLoadOutEditor::ProfileFolder fProfileFolder;
  TfrmLoadOutEditor::OpenSettings fOpenSettings;
  QPointer<QWidget> fOwner;
  QPointer<TfrmLoadOutEditor> fWindow;
};

}  // namespace orbitra
