#include "backup/AfterFlightWatch.h"

namespace orbitra {

bool AfterFlightWatch::poll(int64_t nowMs, int64_t fileModifiedMs) {
  if (fileModifiedMs != 0) {
    if (fKnown && fileModifiedMs != fLastModifiedMs) {
      // The idle time is counted from when a rewrite was seen, by the program's own clock: the
      // file's time may come from another machine's clock (a network profile folder).
      fFlying = true;
      fLastRewriteSeenMs = nowMs;
    }
    fKnown = true;
    fLastModifiedMs = fileModifiedMs;
  }
  return tick(nowMs);
}

bool AfterFlightWatch::tick(int64_t nowMs) {
  // A clock put back keeps the flight going rather than ending it at once or never.
  if (nowMs < fLastRewriteSeenMs) fLastRewriteSeenMs = nowMs;
  if (!fFlying || nowMs - fLastRewriteSeenMs < fIdleMs) return false;
  fFlying = false;
  return true;
}

}  // namespace orbitra
