/*
 * A fixed-size, always-on-top message dialog. It has a 128-pixel picture column on the left, a
 * bold red title over a message memo on the right, and a Close button at the bottom right that
 * accepts. setMessage fills the title and the memo. ShowWarningDialog builds, fills, runs and
 * deletes one dialog per call and ignores the exec() result.
 */
#include "widgets/uWarning.h"

#include "widgets/Artwork.h"
#include "widgets/FormHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orbitra {

TfrmDLGWarning::TfrmDLGWarning(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDLGWarning"));
  setWindowTitle(QStringLiteral("Warning / Message"));
  // OR-ed into the current flags so the dialog keeps its Dialog window type.
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setFixedSize(438, 169);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto* pnlPicture = new QWidget(this);
  pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
  pnlPicture->setFixedWidth(128);
  imgWarning = new QLabel(pnlPicture);
  imgWarning->setObjectName(QStringLiteral("imgWarning"));
  imgWarning->setPixmap(artwork::warningPicture());
  imgWarning->setAlignment(Qt::AlignCenter);
  auto* pictureLayout = new QVBoxLayout(pnlPicture);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->addWidget(imgWarning);

  stTitle = new QLabel(QStringLiteral("Warning!"), this);
  stTitle->setObjectName(QStringLiteral("stTitle"));
  stTitle->setAlignment(Qt::AlignCenter);
  QFont titleFont = stTitle->font();
  titleFont.setPixelSize(21);
  titleFont.setBold(true);
  stTitle->setFont(titleFont);
  QPalette red = stTitle->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  stTitle->setPalette(red);

  memText = createMessageMemo(this, QStringLiteral("memText"));

  auto* textColumn = new QVBoxLayout;
  textColumn->setContentsMargins(0, 6, 8, 4);
  textColumn->setSpacing(4);
  textColumn->addWidget(stTitle);
  // Stretch 1: the memo takes whatever height the title leaves.
  textColumn->addWidget(memText, 1);

  auto* upper = new QHBoxLayout;
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(0);
  upper->addWidget(pnlPicture);
  // The text column takes the width left after the fixed picture column.
  upper->addLayout(textColumn, 1);

  auto* pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  btnClose = new QPushButton(QStringLiteral("Close"), pnlButtons);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttonRow = new QHBoxLayout(pnlButtons);
  buttonRow->setContentsMargins(6, 4, 8, 6);
  // The leading stretch pushes Close to the right edge.
  buttonRow->addStretch(1);
  buttonRow->addWidget(btnClose);

  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  // The upper part takes the height; the button panel keeps its own.
  form->addLayout(upper, 1);
  form->addWidget(pnlButtons);

  // Focus and default are both on Close, so Enter or Space dismisses the dialog.
  btnClose->setFocus();
  centreOnScreen(this);
}

void TfrmDLGWarning::setMessage(const QString& caption, const QString& message) {
  setWindowTitle(caption);
  // Also replaces the initial "Warning!" in the visible title line.
  stTitle->setText(caption);
  setCentredLines(memText, message);
}

void ShowWarningDialog(const QString& caption, const QString& message, QWidget* parent) {
  // Held through a QPointer: a parent destroyed while the nested loop runs takes the dialog along.
  QPointer<TfrmDLGWarning> dialog = new TfrmDLGWarning(parent);
  dialog->setMessage(caption, message);
  // The result is not used: Close, Escape and the close box all just end the dialog.
  dialog->exec();
  delete dialog.data();
}

}  // namespace orbitra
