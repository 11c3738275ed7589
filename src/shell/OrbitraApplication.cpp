#include "shell/OrbitraApplication.h"

#include "widgets/Artwork.h"

#include <QtGlobal>

#include <exception>

namespace orbitra {

OrbitraApplication::OrbitraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Orbitra"));
  // No organization name on purpose: with one, Qt's per-application folders become
  // ".../Orbitra/Orbitra", while the program's data folder is the plain ".../Orbitra".
  setOrganizationName(QString());
  setApplicationVersion(QStringLiteral(ORBITRA_VERSION));
  setWindowIcon(artwork::applicationIcon());
  // Ties the windows to the installed desktop entry (Wayland app id, task bar grouping and icon).
  setDesktopFileName(QStringLiteral(ORBITRA_APP_ID));
  // A tray program: closing the last open window (a dialog, the Orbitra window) must not end it.
  // The main form quits explicitly on "Exit".
  setQuitOnLastWindowClosed(false);
}

void OrbitraApplication::setExceptionHandler(ExceptionHandler handler) { fExceptionHandler = std::move(handler); }

OrbitraApplication* OrbitraApplication::instance() {
  return qobject_cast<OrbitraApplication*>(QCoreApplication::instance());
}

bool OrbitraApplication::notify(QObject* receiver, QEvent* event) {
  QString message;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  // Reported outside the catch block: the handler opens a modal dialog with its own event loop.
  reportException(message);
  return false;
}

void OrbitraApplication::reportException(const QString& message) {
  if (fExceptionHandler) {
    try {
      fExceptionHandler(message);
      return;
    } catch (const std::exception& error) {
      qCritical("Orbitra: the error handler failed: %s", error.what());
    } catch (...) {
      qCritical("Orbitra: the error handler failed");
    }
  }
  qCritical("Orbitra: Error: %s", qUtf8Printable(message));
}

}  // namespace orbitra
