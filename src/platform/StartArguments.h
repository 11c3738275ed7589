#pragma once
// The command line the application object is made with: the program's own, and what Qt needs on
// this system besides.

#include <QByteArray>

#include <vector>

namespace orbitra {

// Whether this Windows program runs under Wine (Proton too): Wine's ntdll has wine_get_version.
// Always false on other systems.
bool runsUnderWine();

class StartArguments {
 public:
  // Under Wine, Qt's Windows platform draws text with its FreeType engine: with the engine it uses
  // on Windows, Wine leaves the single-line text and number boxes blank (their values are there,
  // and copy out). Not when the user chose a platform (-platform, or QT_QPA_PLATFORM).
  StartArguments(int argc, char** argv, bool underWine = runsUnderWine());

  int& argc() { return fArgc; }
  char** argv() { return fArgv.data(); }

 private:
  std::vector<QByteArray> fArguments;
  std::vector<char*> fArgv;
  int fArgc = 0;
};

}  // namespace orbitra
