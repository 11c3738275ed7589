/*
 * Small builders for the dialogs that only inform: centring a window in its screen's work area,
 * turning a message's line breaks into single newlines, a read-only wrapped memo that shows those
 * lines centred, and the OK panel at a dialog's foot. setCentredLines relies on toDisplayLines, so
 * each break in a message yields exactly one line in the memo.
 */
#include "widgets/FormHelpers.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace orbitra {

void centreOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  // Falls back to the primary screen; with no screen at all the window is left where it is.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Uses the window's current size, so it must be sized first. On a 1920x1040 area at (0, 0) a
  // 400x200 window moves to (760, 420).
  window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

QString toDisplayLines(const QString& message) {
  QString lines;
  // The result is never longer than the message, since each break shrinks to at most one
  // character.
  lines.reserve(message.size());
  for (qsizetype i = 0; i < message.size(); ++i) {
    const QChar c = message.at(i);
    if (c != u'\n' && c != u'\r') {
      lines.append(c);
      continue;
    }
    lines.append(u'\n');
    // The other half of an LF+CR or CR+LF pair belongs to the same break.
    if (i + 1 < message.size()) {
      const QChar next = message.at(i + 1);
      // Only a different partner joins the break: "a\n\rb" gives "a\nb", while "a\n\nb" keeps its
      // empty line.
      if ((next == u'\n' || next == u'\r') && next != c) ++i;
    }
  }
  return lines;
}

QTextEdit* createMessageMemo(QWidget* parent, const QString& objectName) {
  auto* memo = new QTextEdit(parent);
  memo->setObjectName(objectName);
  memo->setReadOnly(true);
  memo->setUndoRedoEnabled(false);
  memo->setLineWrapMode(QTextEdit::WidgetWidth);
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

void setCentredLines(QTextEdit* memo, const QString& message) {
  memo->setPlainText(toDisplayLines(message));
  QTextCursor cursor(memo->document());
  // The whole document is selected so that the centring is merged into every block, not only the
  // first.
  cursor.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(centred);
  // The cursor goes back to the start, so a long message shows its top.
  memo->moveCursor(QTextCursor::Start);
}

QWidget* createOkButtonPanel(QDialog* dialog, QPushButton*& okButton) {
  auto* panel = new QWidget(dialog);
  panel->setObjectName(QStringLiteral("ButtonPanel1"));
  okButton = new QPushButton(QStringLiteral("OK"), panel);
  okButton->setObjectName(QStringLiteral("OKButton"));
  okButton->setDefault(true);
  // Being the default button, OK also answers Enter, and either way the dialog is accepted.
  QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* buttonRow = new QHBoxLayout(panel);
  buttonRow->setContentsMargins(6, 4, 6, 6);
  // The stretch before the button pushes it to the right edge.
  buttonRow->addStretch(1);
  buttonRow->addWidget(okButton);
  return panel;
}

}  // namespace orbitra
