#pragma once
// This system's platform class, for the application to derive its own from.

#ifdef _WIN32
#include "platform/windows/WindowsPlatform.h"
namespace orbitra {
using NativePlatform = WindowsPlatform;
}
#else
#include "platform/posix/PosixPlatform.h"
namespace orbitra {
using NativePlatform = PosixPlatform;
}
#endif
