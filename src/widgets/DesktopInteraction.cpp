/*
 * Implements the desktop side of the platform's dialogs with Qt: tray balloons, the warning and
 * question forms, a plain message box and the file pickers. The pickers take filters in the
 * program's "|"-separated form and translate them with toQtFilter. saveFileName also passes its
 * result through withDefaultSuffix. The file dialogs have no parent window.
 */
#include "widgets/DesktopInteraction.h"

#include "widgets/uAsk.h"
#include "widgets/uWarning.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSystemTrayIcon>

namespace orbitra::desktop {

void showBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int timeoutMs) {
  // Returns silently unless there is a tray icon, the system has a tray and that tray can show
  // messages.
  if (!tray || !QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) return;
  tray->showMessage(title, text, QSystemTrayIcon::NoIcon, timeoutMs);
}

void showWarning(const QString& caption, const QString& message) { ShowWarningDialog(caption, message); }

void showMessage(const QString& message) {
  // A message box with no icon and only OK; exec blocks in a nested event loop until it is closed.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Orbitra"), message, QMessageBox::Ok);
  box.exec();
}

Platform::Answer ask(const QString& message) { return AskQuestion(message); }

QString openFileName(const QString& title, const QString& dir, const QString& filter) {
  return QFileDialog::getOpenFileName(nullptr, title, dir, toQtFilter(filter));
}

QString saveFileName(const QString& title, const QString& dir, const QString& filter, const QString& defaultSuffix) {
  QFileDialog dialog(nullptr, title, dir, toQtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // No overwrite question: a caller that chooses an existing name gets it back as is.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QString suffix = defaultSuffix;
  // setDefaultSuffix takes the suffix without its dot, so ".oblo" becomes "oblo" first.
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  // A cancelled dialog gives an empty string.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // Some native dialogs ignore the default suffix; add it here as well.
  return files.isEmpty() ? QString() : withDefaultSuffix(files.first(), suffix);
}

QString existingDirectory(const QString& title, const QString& dir) {
  return QFileDialog::getExistingDirectory(nullptr, title, dir, QFileDialog::ShowDirsOnly);
}

QString toQtFilter(const QString& lclFilter) {
  // Strips a trailing "(...)" and the spaces around it from a description; the patterns are
  // rebuilt from the field after the "|". For "B (*.b;*.c)|*.b;*.c" the description becomes "B",
  // the patterns "*.b" and "*.c", and the filter "B (*.b *.c)".
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  const QStringList parts = lclFilter.split(u'|');
  QStringList filters;
  // Walks description and pattern pairs; i + 1 < size stops before an odd last part, which is
  // handled after the loop.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts.at(i);
    description.remove(trailingPatterns);
    description = description.trimmed();
    QStringList patterns;
    for (const QString& pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
      const QString p = pattern.trimmed();
      if (!p.isEmpty()) patterns.append(p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    // A pair without patterns accepts every file, and an empty description is replaced by the
    // patterns, so "|*.txt" gives "*.txt (*.txt)".
    if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
    if (description.isEmpty()) description = patterns.join(u' ');
    filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  // A description left without its patterns is taken as Qt would read it.
  if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty()) filters.append(parts.last().trimmed());
  // Qt separates filters with ";;".
  return filters.join(QStringLiteral(";;"));
}

QString withDefaultSuffix(const QString& path, const QString& defaultSuffix) {
  QString suffix = defaultSuffix;
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  // Leaves path unchanged when it is empty, when there is no suffix to add, or when its file name
  // already has an extension: "save" with "oblo" becomes "save.oblo", while "save.txt" stays as it
  // is.
  if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + u'.' + suffix;
}

}  // namespace orbitra::desktop
