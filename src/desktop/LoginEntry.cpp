/*
 * Maps the system-independent login-start calls onto the Windows Run key or the XDG autostart
 * entry, chosen at build time by _WIN32; on both, the command list is first turned into the
 * platform's string list and the text is formatted by the LoginStart functions.
 */
#include "desktop/LoginEntry.h"

#include "desktop/LoginStart.h"

#ifdef _WIN32
#include "desktop/RunKey.h"

#include <QDir>
#else
#include "desktop/XdgAutostart.h"
#endif

namespace orbitra {

#ifdef _WIN32

bool SystemStartsAtLogin() { return RunKeyStarts(L"Orbitra"); }

void SetSystemStartsAtLogin(bool start, const QStringList& command) {
  if (!start) {
    RemoveRunKey(L"Orbitra");
    return;
  }
  StringList arguments;
  // Each argument gets backslash separators before WindowsCommandLine quotes it, so the quoting
  // sees the final text.
  for (const QString& argument : command) arguments.push_back(QDir::toNativeSeparators(argument).toStdString());
  SetRunKey(L"Orbitra", QString::fromStdString(WindowsCommandLine(arguments)).toStdWString());
}

#else

QString AutostartFile() {
  return QString::fromStdString(AutostartFolder()) + QStringLiteral(ORBITRA_APP_ID ".desktop");
}

bool SystemStartsAtLogin() { return AutostartEnabled(AutostartFile().toStdString()); }

void SetSystemStartsAtLogin(bool start, const QStringList& command) {
  const std::string file = AutostartFile().toStdString();
  if (!start) {
    RemoveAutostart(file);
    return;
  }
  StringList arguments;
  for (const QString& argument : command) arguments.push_back(argument.toStdString());
  WriteAutostart(file, arguments, ORBITRA_APP_ID);
}

#endif

}  // namespace orbitra
