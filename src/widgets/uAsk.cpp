/*
 * A fixed-size modal question dialog: a white message panel above a Yes/No button row. Every way
 * out ends in done() with one of three codes: Yes and No from their buttons, Escape by clicking
 * No, and the close box or any other reject() as Cancel. answerOf turns the exec() result into a
 * Platform answer, and AskQuestion builds, fills, runs and deletes one dialog per call.
 */
#include "widgets/uAsk.h"

#include "widgets/FormHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orbitra {

TfrmAsk::TfrmAsk(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAsk"));
  setWindowTitle(QStringLiteral("Question"));
  setFixedSize(457, 122);

  auto* pnlQuestion = new QWidget(this);
  pnlQuestion->setObjectName(QStringLiteral("pnlQuestion"));
  QPalette white = pnlQuestion->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Base, Qt::white);
  pnlQuestion->setPalette(white);
  pnlQuestion->setAutoFillBackground(true);

  Memo1 = createMessageMemo(pnlQuestion, QStringLiteral("Memo1"));
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setFocusPolicy(Qt::NoFocus);
  QFont arial(QStringLiteral("Arial"));
  arial.setStyleHint(QFont::SansSerif);
  arial.setPixelSize(13);
  Memo1->setFont(arial);
  auto* questionLayout = new QVBoxLayout(pnlQuestion);
  questionLayout->setContentsMargins(8, 8, 8, 4);
  questionLayout->addWidget(Memo1);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogYesButton), QStringLiteral("Yes"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // Default button: Enter answers Yes.
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrYes); });
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), QStringLiteral("No"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrNo); });

  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(8, 6, 8, 8);
  buttonRow->addWidget(BitBtn1);
  buttonRow->addStretch(1);
  buttonRow->addWidget(BitBtn2);

  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  form->addWidget(pnlQuestion, 1);
  form->addLayout(buttonRow);

  // Initial focus on Yes as well, so Space also answers Yes.
  BitBtn1->setFocus();
  centreOnScreen(this);
}

void TfrmAsk::setQuestion(const QString& message) { setCentredLines(Memo1, message); }

void TfrmAsk::reject() { done(mrCancel); }

Platform::Answer TfrmAsk::answerOf(int modalResult) {
  switch (modalResult) {
    case mrYes:
      return Platform::Answer::Yes;
    case mrNo:
      return Platform::Answer::No;
    default:
      // Any other code maps to Cancel, including the Rejected code exec() returns when the dialog
      // is destroyed during its loop.
      return Platform::Answer::Cancel;
  }
}

void TfrmAsk::keyPressEvent(QKeyEvent* event) {
  // Handled before QDialog's own Escape handling, which would call reject() and answer Cancel.
  if (event->matches(QKeySequence::Cancel)) {
    BitBtn2->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

Platform::Answer AskQuestion(const QString& message, QWidget* parent) {
  // Held through a QPointer: if the parent is destroyed during exec(), the pointer clears and the
  // delete below does nothing.
  QPointer<TfrmAsk> dialog = new TfrmAsk(parent);
  dialog->setQuestion(message);
  const int result = dialog->exec();
  delete dialog.data();
  return TfrmAsk::answerOf(result);
}

}  // namespace orbitra
