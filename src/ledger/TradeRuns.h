#pragma once
// Trade runs read from the recorded trades: a run starts with a purchase of a commodity while none
// of the pilot's is under way, takes the later purchases of it, and ends when its own last unit is
// sold or lost, in that session or a later one. Pure: the ledger feeds it trades, oldest first.

#include "ledger/LedgerDb.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace orbitra::ledger {

class RunTracker {
 public:
  // The play of a pilot's sessions after one and before another (a run aboard all through them).
  using PlayBetween = std::function<int64_t(const std::string& pilot, int64_t afterSession, int64_t beforeSession)>;
  using Done = std::function<void(TradeRun&&)>;
  RunTracker(PlayBetween playBetween, Done done) : fPlayBetween(std::move(playBetween)), fDone(std::move(done)) {}

  // The next trade of any pilot and commodity, in the order they were recorded.
  void add(const RunTrade& t);
  // The runs still under way go out as open ones.
  void finish();
  bool anyOpen() const { return !fOpen.empty(); }

 private:
  struct Open {
    TradeRun run;
    int64_t aboard = 0;  // its units still in the hold
    bool costKnown = true, proceedsKnown = true;
    // Units went while nobody looked: what they fetched is not known.
    bool lostSight = false;
    // Where its last trade was: its session, the session's play then and in all.
    int64_t session = 0, play = 0, sessionPlay = 0;
  };
  void follow(Open& o, const RunTrade& t);
  void close(Open& o);

  PlayBetween fPlayBetween;
  Done fDone;
  std::map<std::pair<std::string, std::string>, Open> fOpen;  // by pilot and commodity
};

}  // namespace orbitra::ledger
