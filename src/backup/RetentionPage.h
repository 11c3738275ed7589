#pragma once
// The settings dialog's "Backup Retention" page (page 9, under "Back-Ups"): the after-flight
// backup's switch and idle time, and how many archives of each dated kind stay. Its keys are the
// "Retention" section's, read and written with the rest of the dialog's.

#include "backup/Retention.h"
#include "config/uBigIni.h"

namespace orbitra {

class TfrmDLGOptions;

inline constexpr int kRetentionPage = 9;

// Builds the page's caption bar and rows on the dialog's page 9.
void BuildRetentionPage(TfrmDLGOptions& dialog);
// What the page shows, and what it holds.
void ShowRetentionSettings(TfrmDLGOptions& dialog, const RetentionSettings& settings);
RetentionSettings RetentionPageSettings(const TfrmDLGOptions& dialog);

// The page filled from the configuration file, and written back to it (when the dialog was
// confirmed); the latter returns what it wrote.
void LoadRetentionPage(TfrmDLGOptions& dialog, TBigIniFile& ini);
RetentionSettings WriteRetentionPage(const TfrmDLGOptions& dialog, TBigIniFile& ini);

}  // namespace orbitra
