#pragma once
// The settings dialog's "Price Book" page: after how many days without a visit a place is left
// out of the advice (kept and listed all the same). Its key is the "PriceBook" section's.

#include "host/FeatureHost.h"

#include <functional>

class QWidget;

namespace orbitra {

// The page's caption bar and row, showing the default.
QWidget* MakePriceBookPage();
void ShowPriceBookSettings(QWidget* page, int cutoffDays);
int PriceBookPageCutoff(const QWidget* page);

// The page as the settings dialog takes it: filled from the section; on OK the section is written
// only when the value changed, and applied is told the value the page holds.
FeaturePage PriceBookSettingsPage(std::function<void(int cutoffDays)> applied);

// The days in effect as the section holds them (the default when missing, never below 0).
int ReadPriceBookCutoff(FeatureSettings& section);

}  // namespace orbitra
