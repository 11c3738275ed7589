/*
 * Builds the settings page that edits the cut-off in days and links it to a FeatureSettings
 * section. MakePriceBookPage makes the widgets, and the show and read helpers reach the spin box
 * by its object name. PriceBookSettingsPage wires these into a FeaturePage. Its show lambda must
 * run before write, because both share the value last shown and write skips storing a value that
 * has not changed.
 */
#include "prices/PriceBookPage.h"

#include "prices/PriceAdvice.h"
#include "resources/ImageLists.h"
#include "widgets/SettingsRow.h"

#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace orbitra {

namespace {

constexpr int kMaxCutoffDays = 3650;

// Works only on a page from MakePriceBookPage, whose spin box carries this object name.
QSpinBox* cutoffEdit(const QWidget* page) { return page->findChild<QSpinBox*>(QStringLiteral("seLeaveOutAfter")); }

}  // namespace

QWidget* MakePriceBookPage() {
  auto* page = new QWidget;
  QVBoxLayout* layout = SettingsPageLayout(page, QStringLiteral("pnlPriceBook"), QStringLiteral("Price Book"));
  auto* days = new QSpinBox;
  days->setObjectName(QStringLiteral("seLeaveOutAfter"));
  // 0 is the minimum, so the spin box shows the special text "Never" in place of 0.
  days->setRange(0, kMaxCutoffDays);
  days->setSpecialValueText(QStringLiteral("Never"));
  days->setFixedWidth(72);
  days->setToolTip(QStringLiteral("A place not seen for this many days is left out of the advice"));
  layout->addWidget(SettingsRow(QStringLiteral("Leave Out After : "), {days, new QLabel(QStringLiteral("days"))}));
  auto* note = new QLabel(
      QStringLiteral("Prices seen long ago are not prices now. A place not visited for this many days is left out of "
                     "the Markets window's advice and the second screen's rows, but kept and listed under Places."));
  note->setObjectName(QStringLiteral("lblPriceBookInfo"));
  note->setWordWrap(true);
  layout->addWidget(SettingsRow(QString(), {note}));
  ShowPriceBookSettings(page, prices::kDefaultCutoffDays);
  return page;
}

void ShowPriceBookSettings(QWidget* page, int cutoffDays) { cutoffEdit(page)->setValue(cutoffDays); }

int PriceBookPageCutoff(const QWidget* page) { return cutoffEdit(page)->value(); }

int ReadPriceBookCutoff(FeatureSettings& section) {
  // Stored values out of range are pulled into 0..3650: -5 reads as 0 and 5000 as 3650.
  return std::clamp(section.readInteger(prices::kCutoffDaysKey, prices::kDefaultCutoffDays), 0, kMaxCutoffDays);
}

FeaturePage PriceBookSettingsPage(std::function<void(int)> applied) {
  // What the page showed: a value the player left alone is not written again.
  auto shown = std::make_shared<int>(prices::kDefaultCutoffDays);
  FeaturePage page;
  page.caption = QStringLiteral("Price Book");
  page.image = MainImage::Tools;  // as its entry in the "Tools" sub-menu
  page.section = prices::kSettingsSection;
  page.make = [] { return MakePriceBookPage(); };
  // Keeps the clamped value, so a section holding 5000 shows 3650; if the player leaves it alone,
  // the section stays 5000 on OK.
  page.show = [shown](QWidget* content, FeatureSettings& section) {
    *shown = ReadPriceBookCutoff(section);
    ShowPriceBookSettings(content, *shown);
  };
  page.write = [shown, applied = std::move(applied)](QWidget* content, FeatureSettings& section) {
    const int days = PriceBookPageCutoff(content);
    if (days != *shown) section.writeInteger(prices::kCutoffDaysKey, days);
    // Called on every OK, changed or not, with the value the page holds.
    if (applied) applied(days);
  };
  return page;
}

}  // namespace orbitra
