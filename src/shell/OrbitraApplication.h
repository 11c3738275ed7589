#pragma once
// The application object: names the program and keeps C++ exceptions from crossing Qt's event
// loop. An exception that escapes an event handler abandons that handler only; its message goes
// to the exception handler and the program goes on.

#include <QApplication>

#include <functional>

namespace orbitra {

class OrbitraApplication : public QApplication {
  Q_OBJECT
 public:
  using ExceptionHandler = std::function<void(const QString& message)>;

  OrbitraApplication(int& argc, char** argv);

  // The main form sets one that shows the warning dialog "Error". Without one (or with an empty
  // one) the message goes to stderr.
  void setExceptionHandler(ExceptionHandler handler);

  bool notify(QObject* receiver, QEvent* event) override;

  // The running application, or null when the application object is not ours.
  static OrbitraApplication* instance();

 private:
  void reportException(const QString& message);

  ExceptionHandler fExceptionHandler;
};

}  // namespace orbitra
