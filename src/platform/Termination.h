#pragma once
// A request from outside to end the program (SIGTERM, SIGINT, a console close), delivered on the
// GUI thread so the program can save its run the way "Exit" does.

#include <functional>

namespace orbitra {

void installTerminationHandler(std::function<void()> handler);

}  // namespace orbitra
