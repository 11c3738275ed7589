#pragma once
// The warning dialog: every error and message the user has to acknowledge.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

namespace orbitra {

class TfrmDLGWarning : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDLGWarning(QWidget* parent = nullptr);

  // The caption goes to the window title and to the red title line, the message to the memo.
  void setMessage(const QString& caption, const QString& message);

 private:
  QLabel* imgWarning;
  QLabel* stTitle;
  QTextEdit* memText;
  QPushButton* btnClose;
};

// Shows the warning dialog modally and frees it before returning.
void ShowWarningDialog(const QString& caption, const QString& message, QWidget* parent = nullptr);

}  // namespace orbitra
