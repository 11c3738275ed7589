#pragma once
// A request from outside to end the program (SIGTERM, SIGINT, a console close), delivered on the
// GUI thread so the program can save its run the way "Exit" does.

#include <functional>

namespace orbitra {

void installTerminationHandler(std::function<void()> handler);

#ifdef _WIN32
// The Windows session ends: once the run is saved, the process ends itself with exit code 0, as
// Windows would end it anyway as soon as the session's end is answered, whatever it was doing.
void endProcessAtSessionEnd();
#endif

}  // namespace orbitra
