#pragma once
// Tells when a flight has ended: the game rewrites its export file all the time it runs, so a file
// that was seen being rewritten and then stays unchanged for the idle time means the game stopped.
// One end per flight: after it, nothing more until the file is rewritten again. Standard C++ only;
// the caller feeds it the polls and, while no poll comes (the file removed, reading switched off),
// the ticks of a timer of its own.

#include <cstdint>

namespace orbitra {

class AfterFlightWatch {
 public:
  explicit AfterFlightWatch(int64_t idleMs) : fIdleMs(idleMs) {}

  void setIdleMs(int64_t idleMs) { fIdleMs = idleMs; }
  int64_t idleMs() const { return fIdleMs; }

  // A poll read the export file at nowMs and found it last written at fileModifiedMs (0: unknown).
  // The first poll only learns the file's time: a game already idle when the program starts has no
  // flight to end. True when this poll ends a flight.
  bool poll(int64_t nowMs, int64_t fileModifiedMs);
  // The time passes without a poll. True when this ends a flight.
  bool tick(int64_t nowMs);

  bool flying() const { return fFlying; }

 private:
  int64_t fIdleMs;
  bool fKnown = false;  // fLastModifiedMs holds what a poll saw
  int64_t fLastModifiedMs = 0;
  bool fFlying = false;
  int64_t fLastRewriteSeenMs = 0;  // by the program's clock, not the file's
};

}  // namespace orbitra
