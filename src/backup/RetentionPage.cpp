#include "backup/RetentionPage.h"

#include "resources/ImageLists.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/SettingsRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace orbitra {

namespace {

const char* const kKeepEdits[kRetainedKinds] = {"seKeepDaily", "seKeepQuests", "seKeepAfterFlight",
                                                "seKeepBeforeRestore"};

QSpinBox* spinEdit(const char* name, int low, int high) {
  auto* edit = new QSpinBox;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(low, high);
  edit->setFixedWidth(72);
  return edit;
}

template <typename T>
T* control(const QWidget* page, const char* name) {
  return page->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

QWidget* MakeRetentionPage() {
  auto* page = new QWidget;
  QVBoxLayout* layout = SettingsPageLayout(page, QStringLiteral("pnlRetention"), QStringLiteral("Backup Retention"));
  auto* afterFlight = new QCheckBox(QStringLiteral("Back Up The Pilot When A Flight Ends ? "));
  afterFlight->setObjectName(QStringLiteral("chkAfterFlight"));
  afterFlight->setChecked(true);
  layout->addWidget(SettingsRow(QStringLiteral("After-Flight Backup : "), {afterFlight}));
  auto* idle = spinEdit("seAfterFlightIdle", kMinIdleMinutes, kMaxIdleMinutes);
  idle->setToolTip(QStringLiteral("A flight has ended when the game has not written its export file for this long"));
  layout->addWidget(SettingsRow(QStringLiteral("Idle Time : "), {idle, new QLabel(QStringLiteral("minutes"))}));
  QObject::connect(afterFlight, &QCheckBox::toggled, idle, &QWidget::setEnabled);

  layout->addWidget(new HeadingBar(QStringLiteral("Keep The Newest Backups (0 = Keep All)")));
  const char* const labels[kRetainedKinds] = {"Daily : ", "Quests : ", "After-Flight : ", "Before-Restore : "};
  // An empty widget after each spin edit takes the rest of the row, as the update speed's scroll bar
  // does on the general page, so the spin edits stay beside their labels.
  for (int k = 0; k < kRetainedKinds; ++k)
    layout->addWidget(SettingsRow(QString::fromLatin1(labels[k]), {spinEdit(kKeepEdits[k], 0, kMaxKeep), new QWidget}));
  auto* note = new QLabel(
      QStringLiteral("When a backup of a kind has been written, the oldest of that kind beyond this number are "
                     "deleted. The on-demand and hourly backups keep one file each and are never deleted."));
  note->setObjectName(QStringLiteral("lblRetentionInfo"));
  note->setWordWrap(true);
  layout->addWidget(SettingsRow(QString(), {note}));
  ShowRetentionSettings(page, RetentionSettings{});
  return page;
}

void ShowRetentionSettings(QWidget* page, const RetentionSettings& settings) {
  control<QCheckBox>(page, "chkAfterFlight")->setChecked(settings.afterFlight);
  auto* idle = control<QSpinBox>(page, "seAfterFlightIdle");
  idle->setValue(settings.afterFlightIdleMinutes);
  idle->setEnabled(settings.afterFlight);
  for (int k = 0; k < kRetainedKinds; ++k) control<QSpinBox>(page, kKeepEdits[k])->setValue(settings.keep[k]);
}

RetentionSettings RetentionPageSettings(const QWidget* page) {
  RetentionSettings s;
  s.afterFlight = control<QCheckBox>(page, "chkAfterFlight")->isChecked();
  s.afterFlightIdleMinutes = control<QSpinBox>(page, "seAfterFlightIdle")->value();
  for (int k = 0; k < kRetainedKinds; ++k) s.keep[k] = control<QSpinBox>(page, kKeepEdits[k])->value();
  return s;
}

FeaturePage RetentionSettingsPage(std::function<void(const RetentionSettings&)> applied) {
  // What the page showed: a section whose values the player left alone is not written again.
  auto shown = std::make_shared<RetentionSettings>();
  FeaturePage page;
  page.caption = QStringLiteral("Backup Retention");
  page.under = QStringLiteral("Back-Ups");
  page.image = MainImage::Backup;
  page.section = kRetentionSection;
  page.make = [] { return MakeRetentionPage(); };
  page.show = [shown](QWidget* content, FeatureSettings& section) {
    *shown = ReadRetentionSettings(section);
    ShowRetentionSettings(content, *shown);
  };
  page.write = [shown, applied = std::move(applied)](QWidget* content, FeatureSettings& section) {
    const RetentionSettings settings = RetentionPageSettings(content);
    if (settings != *shown) WriteRetentionSettings(section, settings);
    if (applied) applied(settings);
  };
  return page;
}

}  // namespace orbitra
