#include "platform/Termination.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace orbitra {

namespace {

std::function<void()> gHandler;
std::atomic<bool> gRequested{false};

// Runs on a thread of its own that Windows starts in the process. The run is saved on the GUI
// thread; once that has closed the ledger it ends the process itself (endProcessAtSessionEnd), so
// this thread only has to keep Windows from ending it before then: for a closed console, a log-off
// or a shutdown, Windows ends the process as soon as this returns, or after its own time-out.
BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return FALSE;
  if (!gRequested.exchange(true)) {
    QMetaObject::invokeMethod(
        app,
        [] {
          // Connected now, after every other handler of the quit (the ledger's close among them).
          QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { endProcessAtSessionEnd(); });
          if (gHandler) gHandler();
        },
        Qt::QueuedConnection);
  }
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;  // the program ends itself
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

// The end of the Windows session reaches a GUI program as the application's commit-data request,
// then its quit; the main form answers the first with its shutdown save, and the quit finds it done.
// A console the program is attached to (started from one with a console of its own, or one
// allocated for it) sends its close, Ctrl+C, log-off and shutdown events here instead: they save
// the run the same way.
void installTerminationHandler(std::function<void()> handler) {
  gHandler = std::move(handler);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void endProcessAtSessionEnd() {
  std::fflush(nullptr);
  // Not ExitProcess: the DLLs' teardown with the application still alive is what the session's end
  // would cut off half-way.
  TerminateProcess(GetCurrentProcess(), 0);
}

}  // namespace orbitra
