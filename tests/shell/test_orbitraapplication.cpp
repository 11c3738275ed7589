// The application object: exceptions from event handlers reach the handler and the program goes on.

#include "WhenModal.h"
#include "shell/OrbitraApplication.h"
#include "widgets/uWarning.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

using namespace orbitra;
using orbitra::test::whenModal;

namespace {

// Custom event types sit above QEvent::User so they cannot clash with Qt's own types; Thrower
// tells the three apart by type alone.
const QEvent::Type ThrowStd = static_cast<QEvent::Type>(QEvent::User + 1);
const QEvent::Type ThrowOther = static_cast<QEvent::Type>(QEvent::User + 2);
const QEvent::Type Count = static_cast<QEvent::Type>(QEvent::User + 3);

// Thrower throws a std::runtime_error for ThrowStd and a plain int for ThrowOther, and counts
// Count events; any other event falls through to QObject::event so it keeps its default handling.
class Thrower : public QObject {
 public:
  int counted = 0;
  bool event(QEvent* event) override {
    if (event->type() == ThrowStd) throw std::runtime_error("Access violation at \"savedata.txt\"");
    if (event->type() == ThrowOther) throw 42;
    if (event->type() == Count) {
      ++counted;
      return true;
    }
    return QObject::event(event);
  }
};

}  // namespace

class TestOrbitraApplication : public QObject {
  Q_OBJECT
 private:
  // Collects every text the installed handler receives; one entry per reported exception.
  QStringList messages;

 private Q_SLOTS:
  // Qt Test runs init before each test function, so every test starts with an empty list and the
  // collecting handler, even after a test that replaced it.
  void init() {
    messages.clear();
    OrbitraApplication::instance()->setExceptionHandler([this](const QString& message) { messages.append(message); });
  }

  // Checks application-wide settings that hold once the OrbitraApplication created in main exists.
  void applicationProperties() {
    QVERIFY(OrbitraApplication::instance());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orbitra"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(ORBITRA_VERSION));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    // The installed desktop entry is named after the app id; the desktop matches windows to it.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(ORBITRA_APP_ID));
  }

  // Each row names where the exception is thrown and the exact text the handler must get; a thrown
  // int has no what(), so the expected text is "Unknown error".
  void exceptionReachesTheHandler_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("posted event") << QStringLiteral("event") << QStringLiteral("Access violation at \"savedata.txt\"");
    QTest::newRow("not a std::exception") << QStringLiteral("other") << QStringLiteral("Unknown error");
    QTest::newRow("timer slot") << QStringLiteral("timer") << QStringLiteral("Out of range");
    QTest::newRow("button click") << QStringLiteral("click") << QStringLiteral("Could not write Orbitra.cfg");
  }
  void exceptionReachesTheHandler() {
    QFETCH(QString, source);
    QFETCH(QString, message);
    Thrower thrower;
    QPushButton button(QStringLiteral("Go"));
    // The lambda throws only when the button is clicked, so rows other than "click" never reach
    // it.
    connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("Could not write Orbitra.cfg"); });
    // Posted events and zero-delay timers run later from the event loop, not here, so the
    // exception surfaces only while QTRY_COMPARE below spins the loop.
    if (source == QLatin1String("event")) QCoreApplication::postEvent(&thrower, new QEvent(ThrowStd));
    if (source == QLatin1String("other")) QCoreApplication::postEvent(&thrower, new QEvent(ThrowOther));
    if (source == QLatin1String("timer"))
      QTimer::singleShot(0, &thrower, [] { throw std::out_of_range("Out of range"); });
    if (source == QLatin1String("click")) {
      button.show();
      // Mouse clicks only reach a widget that is shown and exposed; without this wait the click
      // could be lost and no message arrive.
      QVERIFY(QTest::qWaitForWindowExposed(&button));
      QTest::mouseClick(&button, Qt::LeftButton);
    }
    // QTRY_COMPARE processes events until the list equals the single expected text or the timeout
    // ends.
    QTRY_COMPARE(messages, QStringList{message});

    // The program goes on: later events are delivered and timers still fire.
    QCoreApplication::postEvent(&thrower, new QEvent(Count));
    // fired proves timers still fire after the failure, counted equal to 1 proves the later Count
    // event was delivered, and a size of 1 proves nothing further was reported.
    bool fired = false;
    QTimer::singleShot(0, &thrower, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QCOMPARE(thrower.counted, 1);
    QCOMPARE(messages.size(), 1);
  }

  // With an empty handler the text is logged as a critical message prefixed with "Orbitra: Error:
  // "; the test fails if that exact message is not emitted.
  void withoutHandlerTheMessageGoesToStderr() {
    OrbitraApplication::instance()->setExceptionHandler({});
    Thrower thrower;
    QTest::ignoreMessage(QtCriticalMsg, "Orbitra: Error: Access violation at \"savedata.txt\"");
    QEvent event(ThrowStd);
    // sendEvent delivers at once, so the throw and the logging finish before this call returns and
    // no waiting is needed.
    QCoreApplication::sendEvent(&thrower, &event);
  }

  void aFailingHandlerDoesNotEscape() {
    // The handler itself throws; both its own failure and the original error must be logged rather
    // than escape sendEvent.
    OrbitraApplication::instance()->setExceptionHandler([](const QString&) { throw std::runtime_error("no screen"); });
    Thrower thrower;
    QTest::ignoreMessage(QtCriticalMsg, "Orbitra: the error handler failed: no screen");
    QTest::ignoreMessage(QtCriticalMsg, "Orbitra: Error: Access violation at \"savedata.txt\"");
    QEvent event(ThrowStd);
    QCoreApplication::sendEvent(&thrower, &event);
  }

  // What the main form installs: the warning dialog "Error", opened from inside the failed dispatch.
  void handlerCanShowTheWarningDialog() {
    OrbitraApplication::instance()->setExceptionHandler(
        [](const QString& message) { ShowWarningDialog(QStringLiteral("Error"), message); });
    QString caption, text;
    // The callback reads the title label and text box by object name and clicks close, so the
    // modal dialog opened inside sendEvent returns and the test can go on.
    whenModal<TfrmDLGWarning>([&](TfrmDLGWarning* dialog) {
      caption = dialog->findChild<QLabel*>(QStringLiteral("stTitle"))->text();
      text = dialog->findChild<QTextEdit*>(QStringLiteral("memText"))->toPlainText();
      dialog->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    });
    Thrower thrower;
    QEvent event(ThrowStd);
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(caption, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Access violation at \"savedata.txt\""));
  }
};

int main(int argc, char** argv) {
  // The application object must exist before the tests run, since they reach it through
  // OrbitraApplication::instance().
  OrbitraApplication app(argc, argv);
  TestOrbitraApplication test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_orbitraapplication.moc"
