#pragma once
// The desktop side of the platform's user-interaction services: tray balloons, the warning and
// question dialogs and the file pickers. Callers pass file filters in the program's own form,
// "Description (*.ext)|*.ext|...", unchanged.

#include "platform/Platform.h"

#include <QString>

class QSystemTrayIcon;

namespace orbitra::desktop {

// A balloon without icon; returns at once. Nothing happens without a tray or balloon support.
void showBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int timeoutMs);
void showWarning(const QString& caption, const QString& message);
void showMessage(const QString& message);
Platform::Answer ask(const QString& message);

// An empty result means the user cancelled.
QString openFileName(const QString& title, const QString& dir, const QString& filter);
// An existing file is taken without an overwrite question; defaultSuffix ("oblo" or ".oblo") is
// appended when the chosen name has no extension.
QString saveFileName(const QString& title, const QString& dir, const QString& filter, const QString& defaultSuffix);
QString existingDirectory(const QString& title, const QString& dir);

// "A (*.a)|*.a|B (*.b;*.c)|*.b;*.c" -> "A (*.a);;B (*.b *.c)". The patterns after each "|" are
// the ones that count; "*.*" (every file on Windows) becomes "*".
QString toQtFilter(const QString& lclFilter);
// path, with "." + suffix appended when its file name has no extension.
QString withDefaultSuffix(const QString& path, const QString& defaultSuffix);

}  // namespace orbitra::desktop
