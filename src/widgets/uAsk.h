#pragma once
// The yes/no question dialog behind every confirmation.

#include "platform/Platform.h"

#include <QDialog>
#include <QDialogButtonBox>

class QPushButton;
class QTextEdit;

namespace orbitra {

class TfrmAsk : public QDialog {
  Q_OBJECT
 public:
  // exec() results: the codes Qt's own Yes, No and Cancel buttons carry.
  enum ModalResult : int {
    mrYes = QDialogButtonBox::Yes,
    mrNo = QDialogButtonBox::No,
    mrCancel = QDialogButtonBox::Cancel
  };

  explicit TfrmAsk(QWidget* parent = nullptr);

  void setQuestion(const QString& message);

  // Every way of closing the window other than Yes and No (the close box, reject()) is Cancel.
  void reject() override;

  static Platform::Answer answerOf(int modalResult);

 protected:
  // Escape presses the cancel button, No, as it does in every dialog with a cancel button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTextEdit* Memo1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
};

// Asks the question modally and frees the dialog before returning; callers act only on Yes.
Platform::Answer AskQuestion(const QString& message, QWidget* parent = nullptr);

}  // namespace orbitra
