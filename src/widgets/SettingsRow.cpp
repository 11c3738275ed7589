/*
 * Builds one settings row: a bold caption of fixed width, shrunk until it fits, then the given
 * controls in a horizontal layout. The row's spare width goes to the first control, or to the
 * second one when the first is a spin box or a button.
 */
#include "widgets/SettingsRow.h"

#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

namespace orbitra {

namespace {

bool keepsOwnWidth(QWidget* control) { return qobject_cast<QSpinBox*>(control) || qobject_cast<QPushButton*>(control); }

// For example "edtPath" gives "lblEdtPath"; an empty name gives just "lbl".
QString captionName(const QString& controlName) {
  QString n = controlName;
  if (!n.isEmpty()) n[0] = n[0].toUpper();
  return QStringLiteral("lbl") + n;
}

}  // namespace

QWidget* SettingsRow(const QString& label, std::initializer_list<QWidget*> controls) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* caption = new QLabel(label, row);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  caption->setFixedWidth(kSettingsLabelWidth);
  // A caption wider than its column is set a little smaller rather than cut off.
  while (caption->fontMetrics().horizontalAdvance(label) > kSettingsLabelWidth - 2 && bold.pointSizeF() > 6) {
    // Half a point per pass; the 6 pt floor ends the loop even when the caption still does not
    // fit.
    bold.setPointSizeF(bold.pointSizeF() - 0.5);
    caption->setFont(bold);
  }
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(caption);
  bool first = true;
  for (QWidget* control : controls) {
    if (first) {
      // Only the first control names the caption and becomes its buddy, so the caption's shortcut
      // focuses that control.
      caption->setObjectName(captionName(control->objectName()));
      caption->setBuddy(control);
    }
    layout->addWidget(control, first && !keepsOwnWidth(control) ? 1 : 0);
    first = false;
  }
  if (controls.size() > 0 && keepsOwnWidth(*controls.begin())) {
    // Index 2 is the second control, after the caption at 0 and the first control at 1.
    if (controls.size() > 1)
      layout->setStretch(2, 1);
    else
      layout->addStretch(1);
  }
  return row;
}

QVBoxLayout* SettingsPageLayout(QWidget* page, const QString& objectName, const QString& caption) {
  return HeadedPageLayout(page, objectName, caption, 2);
}

}  // namespace orbitra
