#pragma once
// Driving modal dialogs from a test: the action runs once the dialog's own event loop is running.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orbitra::test {

// Runs action on the modal dialog of type T that is open at the next turn of the event loop.
// A dialog the action left open (a failed check returns early) and any other dialog found there
// are closed, so a fault fails the test instead of hanging it.
template <typename T, typename Action>
void whenModal(Action action) {
  QTimer::singleShot(0, qApp, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<T*>(modal)) {
      QPointer<T> open = dialog;
      action(dialog);
      if (open && open->isVisible()) open->close();
    } else if (modal) {
      modal->close();
    }
  });
}

}  // namespace orbitra::test
