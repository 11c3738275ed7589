#pragma once
// Small pieces the program's forms share: placing a window, showing a message as lines, and the
// OK button panel of a dialog that only informs.

#include <QString>

class QDialog;
class QPushButton;
class QTextEdit;
class QWidget;

namespace orbitra {

// Moves a top-level window so it sits in the middle of its screen's work area. Called before the
// window is first shown, which also keeps Qt from placing a dialog over its parent instead.
void centreOnScreen(QWidget* window);

// The program joins the lines of a message with LF+CR; CR+LF, a lone LF and a lone CR also end a
// line. Each of those becomes one '\n', so a two-line message shows as two lines, not three.
QString toDisplayLines(const QString& message);

// A read-only memo for a message: word-wrapped, with a vertical scroll bar when the text needs one.
QTextEdit* createMessageMemo(QWidget* parent, const QString& objectName);

// Sets the memo's text to the message's lines, each centred.
void setCentredLines(QTextEdit* memo, const QString& message);

// The foot of a dialog that only informs: a panel `ButtonPanel1` holding, at the right, the default
// button `OKButton`, which accepts the dialog. Returns the panel; okButton receives the button.
QWidget* createOkButtonPanel(QDialog* dialog, QPushButton*& okButton);

}  // namespace orbitra
