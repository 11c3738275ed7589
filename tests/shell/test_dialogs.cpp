// The warning dialog, the question dialog and the splash window.

#include "WhenModal.h"
#include "widgets/uAsk.h"
#include "widgets/uSplash.h"
#include "widgets/uWarning.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace orbitra;
using orbitra::test::whenModal;

Q_DECLARE_METATYPE(orbitra::Platform::Answer)

namespace {

// Within the window frame, which is not known before the window is first shown.
bool centredOnScreen(const QWidget* window) {
  const QPoint delta = window->geometry().center() - window->screen()->availableGeometry().center();
  return qAbs(delta.x()) <= 8 && qAbs(delta.y()) <= 8;
}

bool allLinesCentred(const QTextEdit* memo) {
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
    if (block.blockFormat().alignment() != Qt::AlignHCenter) return false;
  return true;
}

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void warningDialogShowsTheMessage() {
    const QString message =
        QStringLiteral("Unable to read news file, it could be in use by the game itself!\n\rPlease Try Later!");
    bool seen = false;
    whenModal<TfrmDLGWarning>([&](TfrmDLGWarning* dialog) {
      seen = true;
      QCOMPARE(dialog->objectName(), QStringLiteral("frmDLGWarning"));
      QCOMPARE(dialog->windowTitle(), QStringLiteral("News Error!"));
      QCOMPARE(dialog->size(), QSize(438, 169));
      QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      QCOMPARE(dialog->palette().color(QPalette::Window), QColor(Qt::white));
      QVERIFY(centredOnScreen(dialog));

      auto* picture = dialog->findChild<QLabel*>(QStringLiteral("imgWarning"));
      QVERIFY(picture && !picture->pixmap().isNull());
      QVERIFY(picture->parentWidget()->width() == 128);

      auto* title = dialog->findChild<QLabel*>(QStringLiteral("stTitle"));
      QVERIFY(title);
      QCOMPARE(title->text(), QStringLiteral("News Error!"));
      QCOMPARE(title->font().pixelSize(), 21);
      QVERIFY(title->font().bold());
      QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::red));
      QVERIFY(title->alignment() & Qt::AlignHCenter);

      auto* memo = dialog->findChild<QTextEdit*>(QStringLiteral("memText"));
      QVERIFY(memo && memo->isReadOnly());
      QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
      QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
      QCOMPARE(memo->toPlainText(),
               QStringLiteral("Unable to read news file, it could be in use by the game itself!\nPlease Try Later!"));
      QVERIFY(allLinesCentred(memo));

      const auto buttons = dialog->findChildren<QAbstractButton*>();
      QCOMPARE(buttons.size(), 1);
      QCOMPARE(buttons.first()->text(), QStringLiteral("Close"));
      QCOMPARE(dialog->focusWidget(), buttons.first());
      // The Close button has the focus, so Enter closes the dialog.
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    // An owner in the corner: the dialog is still centred on the screen, not over its owner.
    QWidget owner;
    owner.setGeometry(0, 0, 120, 90);
    owner.show();
    ShowWarningDialog(QStringLiteral("News Error!"), message, &owner);
    QVERIFY(seen);
    QVERIFY(qApp->findChildren<TfrmDLGWarning*>().isEmpty());
    for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<TfrmDLGWarning*>(window));
  }

  void warningMessageLines_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");
    QTest::newRow("LF CR is one break") << QStringLiteral("first\n\rsecond") << QStringLiteral("first\nsecond") << 2;
    QTest::newRow("CR LF") << QStringLiteral("first\r\nsecond") << QStringLiteral("first\nsecond") << 2;
    QTest::newRow("LF") << QStringLiteral("first\nsecond") << QStringLiteral("first\nsecond") << 2;
    QTest::newRow("lone CR") << QStringLiteral("first\rsecond") << QStringLiteral("first\nsecond") << 2;
    QTest::newRow("blank line kept") << QStringLiteral("first\n\nsecond") << QStringLiteral("first\n\nsecond") << 3;
    QTest::newRow("two LF CR pairs") << QStringLiteral("a\n\rb\n\rc") << QStringLiteral("a\nb\nc") << 3;
    QTest::newRow("LF CR LF CR is a blank line") << QStringLiteral("a\n\r\n\rb") << QStringLiteral("a\n\nb") << 3;
    QTest::newRow("trailing break") << QStringLiteral("only\n\r") << QStringLiteral("only\n") << 2;
    QTest::newRow("one line") << QStringLiteral("Nothing to do.") << QStringLiteral("Nothing to do.") << 1;
  }
  void warningMessageLines() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    TfrmDLGWarning dialog;
    dialog.setMessage(QStringLiteral("Tools"), message);
    auto* memo = dialog.findChild<QTextEdit*>(QStringLiteral("memText"));
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(memo->document()->blockCount(), lines);
    QVERIFY(!memo->document()->toRawText().contains(u'\r'));
    QVERIFY(allLinesCentred(memo));
  }

  void questionDialogLayout() {
    TfrmAsk dialog;
    dialog.setQuestion(QStringLiteral("Are you sure you wish to delete this backup?"));
    QCOMPARE(dialog.objectName(), QStringLiteral("frmAsk"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Question"));
    QCOMPARE(dialog.size(), QSize(457, 122));
    QVERIFY(centredOnScreen(&dialog));

    auto* memo = dialog.findChild<QTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(memo && memo->isReadOnly());
    QCOMPARE(memo->toPlainText(), QStringLiteral("Are you sure you wish to delete this backup?"));
    QCOMPARE(memo->font().family(), QStringLiteral("Arial"));
    QCOMPARE(memo->font().pixelSize(), 13);
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    QCOMPARE(memo->parentWidget()->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(allLinesCentred(memo));

    auto* yes = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* no = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    QVERIFY(yes && no);
    QCOMPARE(yes->text(), QStringLiteral("Yes"));
    QCOMPARE(no->text(), QStringLiteral("No"));
    QVERIFY(yes->isDefault());
    QVERIFY(!no->isDefault());
    dialog.show();
    QVERIFY(yes->geometry().right() < no->geometry().left());
  }

  void questionAnswers_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<Platform::Answer>("answer");
    QTest::newRow("Yes") << QStringLiteral("yes") << Platform::Answer::Yes;
    QTest::newRow("No") << QStringLiteral("no") << Platform::Answer::No;
    QTest::newRow("Enter presses the default button") << QStringLiteral("enter") << Platform::Answer::Yes;
    QTest::newRow("Escape presses No") << QStringLiteral("escape") << Platform::Answer::No;
    QTest::newRow("close box") << QStringLiteral("close") << Platform::Answer::Cancel;
    QTest::newRow("owner destroyed meanwhile") << QStringLiteral("owner gone") << Platform::Answer::Cancel;
  }
  void questionAnswers() {
    QFETCH(QString, action);
    QFETCH(Platform::Answer, answer);
    auto* owner = new QWidget;
    QPointer<QWidget> ownerAlive = owner;
    QString asked;
    whenModal<TfrmAsk>([&](TfrmAsk* dialog) {
      asked = dialog->findChild<QTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
      QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
      if (action == QLatin1String("yes"))
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
      if (action == QLatin1String("no"))
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
      if (action == QLatin1String("enter")) QTest::keyClick(focus, Qt::Key_Return);
      if (action == QLatin1String("escape")) QTest::keyClick(focus, Qt::Key_Escape);
      if (action == QLatin1String("close")) dialog->close();
      if (action == QLatin1String("owner gone")) delete owner;
    });
    QCOMPARE(AskQuestion(QStringLiteral("Proceed?"), owner), answer);
    QCOMPARE(asked, QStringLiteral("Proceed?"));
    delete ownerAlive.data();
  }

  void splashLayout() {
    QPointer<TfrmSplash> splash = new TfrmSplash;
    QCOMPARE(splash->objectName(), QStringLiteral("frmSplash"));
    QCOMPARE(splash->size(), QSize(512, 256));
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(centredOnScreen(splash));

    auto* picture = splash->findChild<QLabel*>(QStringLiteral("imgSplash"));
    QVERIFY(picture && !picture->pixmap().isNull());
    QCOMPARE(picture->geometry(), splash->rect());

    auto* status = splash->findChild<QLabel*>(QStringLiteral("lblStatus"));
    QVERIFY(status);
    QCOMPARE(status->pos(), QPoint(21, 237));
    QVERIFY(splash->rect().contains(status->geometry()));
    QCOMPARE(status->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(status->font().pixelSize(), 11);
    QVERIFY(status->font().italic());
    QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::white));
    splash->setStatus(QStringLiteral("Creating Defaults..."));
    QCOMPARE(status->text(), QStringLiteral("Creating Defaults..."));

    auto* bar = splash->findChild<QProgressBar*>(QStringLiteral("pbar"));
    QCOMPARE(bar, splash->progressBar());
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->value(), 0);
    QVERIFY(splash->rect().contains(bar->geometry()));
    QVERIFY(!bar->geometry().intersects(status->geometry()));

    auto* timer = splash->findChild<QTimer*>(QStringLiteral("tmrClose"));
    QCOMPARE(timer, splash->closeTimer());
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(!timer->isActive());
    delete splash.data();
  }

  void splashShowStartsTheCloseTimer() {
    QPointer<TfrmSplash> splash = new TfrmSplash;
    splash->show();
    QVERIFY(splash->closeTimer()->isActive());
    QCOMPARE(splash->closeTimer()->interval(), 5000);
    // Start-up stops it and frees the splash itself.
    splash->closeTimer()->stop();
    QCoreApplication::processEvents();
    QVERIFY(splash && splash->isVisible());
    delete splash.data();
    QVERIFY(splash.isNull());
  }

  void splashCloseTimerFreesIt() {
    QPointer<TfrmSplash> splash = new TfrmSplash;
    splash->show();
    splash->closeTimer()->start(0);
    QTRY_VERIFY(splash.isNull());
  }

  void splashClosedThenFreedByItsOwner() {
    QPointer<TfrmSplash> splash = new TfrmSplash;
    splash->show();
    splash->close();
    QVERIFY(splash);  // the deletion waits for the event loop
    delete splash.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(splash.isNull());
  }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
