#include "platform/Termination.h"

#include <windows.h>

#include <cstdio>

namespace orbitra {

// On Windows the end of the session reaches the program as the application's commit-data request,
// then its quit; the main form answers the first with its shutdown save, and the quit finds it done.
void installTerminationHandler(std::function<void()>) {}

void endProcessAtSessionEnd() {
  std::fflush(nullptr);
  // Not ExitProcess: the DLLs' teardown with the application still alive is what the session's end
  // would cut off half-way.
  TerminateProcess(GetCurrentProcess(), 0);
}

}  // namespace orbitra
