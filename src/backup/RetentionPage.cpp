#include "backup/RetentionPage.h"

#include "shell/uDLGOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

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
T* control(const TfrmDLGOptions& dialog, const char* name) {
  return dialog.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

void BuildRetentionPage(TfrmDLGOptions& dialog) {
  const int page = kRetentionPage;
  dialog.addCaptionBar(page, QStringLiteral("Backup Retention"));
  auto* afterFlight = new QCheckBox(QStringLiteral("Back Up The Pilot When A Flight Ends ? "));
  afterFlight->setObjectName(QStringLiteral("chkAfterFlight"));
  afterFlight->setChecked(true);
  dialog.addRow(page, QStringLiteral("After-Flight Backup : "), {afterFlight});
  auto* idle = spinEdit("seAfterFlightIdle", kMinIdleMinutes, kMaxIdleMinutes);
  idle->setToolTip(QStringLiteral("A flight has ended when the game has not written its export file for this long"));
  dialog.addRow(page, QStringLiteral("Idle Time : "), {idle, new QLabel(QStringLiteral("minutes"))});
  QObject::connect(afterFlight, &QCheckBox::toggled, idle, &QWidget::setEnabled);

  dialog.addCaptionBar(page, QStringLiteral("Keep The Newest Backups (0 = Keep All)"));
  const char* const labels[kRetainedKinds] = {"Daily : ", "Quests : ", "After-Flight : ", "Before-Restore : "};
  // An empty widget after each spin edit takes the rest of the row, as the update speed's scroll bar
  // does on the general page, so the spin edits stay beside their labels.
  for (int k = 0; k < kRetainedKinds; ++k)
    dialog.addRow(page, QString::fromLatin1(labels[k]), {spinEdit(kKeepEdits[k], 0, kMaxKeep), new QWidget});
  auto* note = new QLabel(
      QStringLiteral("When a backup of a kind has been written, the oldest of that kind beyond this number are "
                     "deleted. The on-demand and hourly backups keep one file each and are never deleted."));
  note->setObjectName(QStringLiteral("lblRetentionInfo"));
  note->setWordWrap(true);
  dialog.addRow(page, QString(), {note});
  ShowRetentionSettings(dialog, RetentionSettings{});
}

void ShowRetentionSettings(TfrmDLGOptions& dialog, const RetentionSettings& settings) {
  control<QCheckBox>(dialog, "chkAfterFlight")->setChecked(settings.afterFlight);
  auto* idle = control<QSpinBox>(dialog, "seAfterFlightIdle");
  idle->setValue(settings.afterFlightIdleMinutes);
  idle->setEnabled(settings.afterFlight);
  for (int k = 0; k < kRetainedKinds; ++k) control<QSpinBox>(dialog, kKeepEdits[k])->setValue(settings.keep[k]);
}

RetentionSettings RetentionPageSettings(const TfrmDLGOptions& dialog) {
  RetentionSettings s;
  s.afterFlight = control<QCheckBox>(dialog, "chkAfterFlight")->isChecked();
  s.afterFlightIdleMinutes = control<QSpinBox>(dialog, "seAfterFlightIdle")->value();
  for (int k = 0; k < kRetainedKinds; ++k) s.keep[k] = control<QSpinBox>(dialog, kKeepEdits[k])->value();
  return s;
}

void LoadRetentionPage(TfrmDLGOptions& dialog, TBigIniFile& ini) {
  ShowRetentionSettings(dialog, ReadRetentionSettings(ini));
}

RetentionSettings WriteRetentionPage(const TfrmDLGOptions& dialog, TBigIniFile& ini) {
  const RetentionSettings settings = RetentionPageSettings(dialog);
  WriteRetentionSettings(ini, settings);
  return settings;
}

}  // namespace orbitra
