#include "platform/Termination.h"

namespace orbitra {

// On Windows the end of the session reaches the program as the application's quit, which the
// main form already answers with its shutdown save.
void installTerminationHandler(std::function<void()>) {}

}  // namespace orbitra
