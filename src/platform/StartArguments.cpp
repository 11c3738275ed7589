#include "platform/StartArguments.h"

#include <QtGlobal>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace orbitra {

bool runsUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

StartArguments::StartArguments(int argc, char** argv, bool underWine) {
  bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  for (int i = 0; i < argc; ++i) {
    fArguments.emplace_back(argv[i]);
    const QByteArray& a = fArguments.back();
    if (i > 0 && (a == "-platform" || a == "--platform")) platformChosen = true;
  }
  if (underWine && !platformChosen) {
    fArguments.emplace_back("-platform");
    fArguments.emplace_back("windows:fontengine=freetype");
  }
  for (QByteArray& a : fArguments) fArgv.push_back(a.data());
  fArgc = static_cast<int>(fArguments.size());
  fArgv.push_back(nullptr);
}

}  // namespace orbitra
