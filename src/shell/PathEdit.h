#pragma once
// A line edit for a file or folder path with a button at its end that opens the platform's file or
// folder picker; a path chosen there replaces the text, a cancelled picker leaves it.

#include "platform/Platform.h"

#include <QLineEdit>

class QAction;

namespace orbitra {

class PathEdit : public QLineEdit {
  Q_OBJECT
 public:
  enum class Kind { File, Folder };

  PathEdit(Platform& platform, Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return fKind; }
  QString dialogTitle() const { return fDialogTitle; }
  void setDialogTitle(const QString& title) { fDialogTitle = title; }
  // The picker's filter in the program's own form, "Description (*.ext)|*.ext" (file edits only).
  QString filter() const { return fFilter; }
  void setFilter(const QString& filter) { fFilter = filter; }
  // The button at the end of the edit; its tool tip is the button's hint.
  QAction* selectorAction() const { return fSelector; }

 public Q_SLOTS:
  void selectPath();

 private:
  Platform& fPlatform;
  Kind fKind;
  QString fDialogTitle;
  QString fFilter;
  QAction* fSelector = nullptr;
};

}  // namespace orbitra
