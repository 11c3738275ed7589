#include "platform/Termination.h"

namespace orbitra {

// On Windows the end of the session reaches the program as the application's commit-data request,
// then its quit; the main form answers the first with its shutdown save, and the quit finds it done.
void installTerminationHandler(std::function<void()>) {}

}  // namespace orbitra
