#pragma once
// Where the tray form and the second screen meet: made once at start-up, fed by the poll and the
// backups, and following the settings dialog.

#include "config/uBigIni.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace orbitra {

class SecondScreen;
class SecondScreenPage;
class TfrmMain;

// Made as a child of the form and started as [SecondScreen] says; a failure to listen is a balloon.
SecondScreen* StartSecondScreen(TfrmMain& form, TBigIniFile& ini);
// The settings page shows what is in effect; on OK its keys are written to ini and the server follows.
void LoadSecondScreenPage(SecondScreenPage& page, const SecondScreen* screen);
void ApplySecondScreenPage(const SecondScreenPage& page, SecondScreen* screen, TBigIniFile& ini);
// What /api/ledger/summary answers (none: not found); screen may be null (the feature is off).
void SetSecondScreenLedger(SecondScreen* screen, std::function<std::optional<QByteArray>()> summary);

}  // namespace orbitra
