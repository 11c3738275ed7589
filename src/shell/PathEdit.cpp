#include "shell/PathEdit.h"

#include "resources/ImageLists.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace orbitra {

PathEdit::PathEdit(Platform& platform, Kind kind, QWidget* parent)
    : QLineEdit(parent), fPlatform(platform), fKind(kind) {
  fSelector = addAction(ilOrbitra22().icon(OrbitraImage::Open), QLineEdit::TrailingPosition);
  fSelector->setObjectName(QStringLiteral("actSelectPath"));
  fSelector->setToolTip(kind == Kind::File ? QStringLiteral("Click to open file selector")
                                           : QStringLiteral("Click to open folder selector"));
  connect(fSelector, &QAction::triggered, this, &PathEdit::selectPath);
}

void PathEdit::selectPath() {
  // The picker starts where the current path is, when that place exists.
  const QString current = text().trimmed();
  QString start;
  if (!current.isEmpty()) {
    const QFileInfo info(current);
    if (fKind == Kind::Folder && info.isDir())
      start = info.absoluteFilePath();
    else if (info.absoluteDir().exists())
      start = info.absolutePath();
  }
  const QString chosen = fKind == Kind::File ? fPlatform.openFileName(fDialogTitle, start, fFilter)
                                             : fPlatform.existingDirectory(fDialogTitle, start);
  if (chosen.isEmpty()) return;
  setText(QDir::toNativeSeparators(chosen));
}

}  // namespace orbitra
