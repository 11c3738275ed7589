#pragma once
// The settings dialog's "Backup Retention" page (under "Back-Ups"): the after-flight backup's
// switch and idle time, and how many archives of each dated kind stay. Its keys are the
// "Retention" section's.

#include "backup/Retention.h"
#include "host/FeatureHost.h"

#include <functional>

class QWidget;

namespace orbitra {

// The page's caption bars and rows, showing the defaults.
QWidget* MakeRetentionPage();
// What the page shows, and what it holds.
void ShowRetentionSettings(QWidget* page, const RetentionSettings& settings);
RetentionSettings RetentionPageSettings(const QWidget* page);

// The page as the settings dialog takes it: filled from the "Retention" section; on OK the section
// is written when a value changed (all six keys, as the page shows them), and applied is told what
// the page holds.
FeaturePage RetentionSettingsPage(std::function<void(const RetentionSettings&)> applied);

}  // namespace orbitra
