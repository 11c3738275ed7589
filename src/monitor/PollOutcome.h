#pragma once
// What one poll that read the export file saw: the game state it derived and the alerts it raised.
// Features that live beside the program's own pages (a ledger, backups after a flight, a second
// screen) take what they need from here, never from the forms' widgets, and must not hold the poll
// up: anything that writes or sends is queued and done after the poll.

#include "gamedata/uGameData.h"
#include "monitor/Alerts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbitra {

// An alert a feature of our own raised (FeatureHost::raiseAlert): its balloon's title and text.
struct FeatureAlert {
  std::string title;
  std::string text;
  bool operator==(const FeatureAlert&) const = default;
};

// A row a feature of our own publishes for the second screen (FeatureHost::publishRow): a group
// (the feature's name, the card it shows under), the row's caption and its text, as it stands now.
struct FeatureRow {
  std::string group;
  std::string caption;
  std::string text;
  bool operator==(const FeatureRow&) const = default;
};

struct PollOutcome {
  rData data;                // the game state this poll derived
  std::string savedataPath;  // the export file it read
  // When the poll ran and when the game last wrote the file, in milliseconds since the epoch
  // (UTC), by the program's clock; fileModifiedMs is 0 when the file's time could not be read.
  int64_t polledAtMs = 0;
  int64_t fileModifiedMs = 0;
  std::vector<AlertSound> alertsRaised;  // in the order they were raised
  // Raised by the features since the outcome before (during its `polled` handlers, or between
  // polls), in the order they were raised; the program's own alerts are in alertsRaised.
  std::vector<FeatureAlert> featureAlerts;
  // The platform's monotonic clock at the poll: durations and order survive a wall clock set back
  // or forward. 0 when unknown.
  int64_t monotonicMs = 0;
  // The rows the features have published, as they stand, in the order first published; a row
  // published in a `polled` handler is in the next outcome.
  std::vector<FeatureRow> featureRows{};
};

}  // namespace orbitra
