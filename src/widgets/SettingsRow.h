#pragma once
// The settings dialog's rows, for its own pages and the pages features add to it: a bold,
// right-aligned caption in a 176-pixel column, then the controls.

#include <QString>

#include <initializer_list>

class QVBoxLayout;
class QWidget;

namespace orbitra {

inline constexpr int kSettingsLabelWidth = 176;

// A row of the caption and controls; the caption is the first control's buddy and is named after
// it ("lbl" + its name, capitalised). The first control takes the row's width, unless it keeps its
// own (a spin edit, a button): then the second one takes it, or an empty end when it is alone.
QWidget* SettingsRow(const QString& label, std::initializer_list<QWidget*> controls);

// Lays page out as a settings page, top down, starting with its caption bar; returns the layout
// its rows go to.
QVBoxLayout* SettingsPageLayout(QWidget* page, const QString& objectName, const QString& caption);

}  // namespace orbitra
