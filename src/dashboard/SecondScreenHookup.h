#pragma once
// Where the program and the second screen meet: made once at start-up through the feature host,
// fed by the poll and the backups, with its page in the settings dialog.

#include "host/FeatureHost.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace orbitra {

class SecondScreen;
class SecondScreenPage;

// Made as a child of the host and started as [SecondScreen] says (a failure to listen is a
// balloon); its page joins the settings dialog.
SecondScreen* StartSecondScreen(FeatureHost& host);
// The "Second Screen" page as the settings dialog takes it, for screen (null: the feature is not running).
FeaturePage SecondScreenSettingsPage(SecondScreen* screen);
// The settings page shows what is in effect; on OK its keys are written to its section and the
// server follows.
void LoadSecondScreenPage(SecondScreenPage& page, const SecondScreen* screen);
void ApplySecondScreenPage(const SecondScreenPage& page, SecondScreen* screen, FeatureSettings& section);
// What /api/ledger/summary answers (none: not found); screen may be null (the feature is off).
void SetSecondScreenLedger(SecondScreen* screen, std::function<std::optional<QByteArray>()> summary);

}  // namespace orbitra
