// The news viewer dialog, driven offscreen on a news log in a temporary profile folder.

#include "FakePlatform.h"
#include "TestData.h"
#include "news/uDLGNewsViewer.h"
#include "widgets/uSplash.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace orbitra;
using orbitra::test::FakePlatform;

namespace {

// The five per-type lists in tab order. typeCounts() and sortsLinesOntoPages walk them in this
// order, so expected counts read Contracts, Events, Buy, Sell, Notices.
const char* const kTypeLists[] = {"lvContract", "lvEvents", "lvBuy", "lvSell", "lvNotices"};

// Flattens each top-level row into "col0|col1|col2|col3" so whole rows can be compared as strings.
// Columns past the fourth are ignored, and an empty list gives an empty QStringList.
QStringList rows(const QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    out << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
  }
  return out;
}

// Watches every progress window the viewer opens, and what it showed when it was closed.
class SplashWatcher : public QObject {
 public:
  // Filtering on qApp sees events for every object, so the splash windows the viewer creates are
  // caught without a pointer to them. The destructor removes the filter, so a watcher on the stack
  // stops observing when the test returns.
  SplashWatcher() { qApp->installEventFilter(this); }
  ~SplashWatcher() override { qApp->removeEventFilter(this); }

  // Counts of Show and Close events seen on any TfrmSplash since this watcher was made.
  int shown = 0;
  int closed = 0;
  QString statusAtClose;
  // The -1 defaults match no real bar value, so an assertion on them fails unless a close was
  // actually observed.
  int maximumAtClose = -1;
  int valueAtClose = -1;
  // Defaults are the opposite of what a passing test expects (bar visible, timer stopped), so both
  // checks fail if no Close event arrived.
  bool barVisibleAtClose = false;
  bool closeTimerActiveAtClose = true;
  // Optional hook run on every Show, letting a test attach to the splash's widgets while it is up.
  std::function<void(TfrmSplash*)> onShow;

 protected:
  // Reacts only to TfrmSplash objects. On Close it snapshots the status text, the bar range, value
  // and visibility, and the close timer state as they stand at that moment. It always returns
  // false, so the splash still receives every event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* splash = qobject_cast<TfrmSplash*>(watched);
    if (!splash) return false;
    if (event->type() == QEvent::Show) {
      ++shown;
      if (onShow) onShow(splash);
    } else if (event->type() == QEvent::Close) {
      ++closed;
      statusAtClose = splash->status();
      maximumAtClose = splash->progressBar()->maximum();
      valueAtClose = splash->progressBar()->value();
      barVisibleAtClose = splash->progressBar()->isVisible();
      closeTimerActiveAtClose = splash->closeTimer()->isActive();
    }
    return false;
  }
};

}  // namespace

// Each test builds its own viewer from the FakePlatform and temporary profile that init() resets,
// and cleanup() fails the test if a progress window survived it.
class TestNewsViewer : public QObject {
  Q_OBJECT

  FakePlatform fake;
  // Held by pointer so init() can replace it with a new, empty folder for each test.
  std::unique_ptr<QTemporaryDir> profile;
  // Passed to the viewer, which can rewrite it: pilotNumberChoosesTheLog expects -1 to come back
  // as 0.
  int pilot = 0;
  std::unique_ptr<TfrmDLGNewsViewer> viewer;

  // Log for pilot N is flightlog<N>.sw in the profile. Number -1 gives "flightlog-1.sw", the file
  // that must not be read.
  QString logPath(int number) const { return profile->filePath(QStringLiteral("flightlog%1.sw").arg(number)); }
  // On failure QVERIFY returns only from this helper. The failure is still recorded, but the
  // calling test carries on.
  void writeLog(const QByteArray& content, int number = 0) { QVERIFY(test::writeAll(logPath(number), content)); }
  // The viewer refreshes while it is constructed: tests inspect the lists straight after open()
  // without calling Refresh(). Assigning destroys any earlier viewer.
  void open() { viewer = std::make_unique<TfrmDLGNewsViewer>(fake, profile->path(), pilot); }

  template <typename T>
  T* find(const char* name) const {
    // qFatal stops the run on a missing name, so a renamed widget fails loudly instead of crashing
    // on a null pointer later.
    T* widget = viewer->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no widget %s", name);
    return widget;
  }
  QTreeWidget* list(const char* name) const { return find<QTreeWidget>(name); }
  QString label(const char* name) const { return find<QLabel>(name)->text(); }
  // Tab texts in order. A trailing " *" marks a page whose content changed at the last refresh.
  QStringList captions() const {
    QStringList out;
    auto* pages = find<QTabWidget>("PageControl1");
    for (int i = 0; i < pages->count(); ++i) out << pages->tabText(i);
    return out;
  }
  QList<int> typeCounts() const {
    QList<int> out;
    for (const char* name : kTypeLists) out << list(name)->topLevelItemCount();
    return out;
  }

 private Q_SLOTS:
  // UK English makes the date print as dd/MM/yyyy and numbers group with commas, which the "Last
  // Updated" and "1,000" expectations rely on.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

  void init() {
    fake = FakePlatform();
    // Fixed clock: every "Last Updated" expectation is this instant moved by the seconds or days a
    // test adds.
    fake.clock = QDateTime(QDate(2026, 12, 16), QTime(12, 0, 0));
    profile = std::make_unique<QTemporaryDir>();
    QVERIFY(profile->isValid());
    pilot = 0;
  }

  // The leftover check is taken before viewer.reset(), so it reflects what the test left open, not
  // what destroying the viewer might close.
  void cleanup() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool splashLeft = std::any_of(windows.cbegin(), windows.cend(),
                                        [](QWidget* w) { return qobject_cast<TfrmSplash*>(w) != nullptr; });
    viewer.reset();
    QVERIFY2(!splashLeft, "a progress window was left behind");
  }

  void layoutAndFirstRefresh() {
    QVERIFY(QFile::copy(test::dataPath(QStringLiteral("flightlog0.sw")), logPath(0)));
    open();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Legacy SE In-Game News Viewer"));

    auto* pages = find<QTabWidget>("PageControl1");
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    // Five type pages plus the raw page named "lvRaw", each holding one list whose parent must be
    // that page.
    const char* pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5", "lvRaw"};
    const char* listNames[] = {"lvContract", "lvEvents", "lvBuy", "lvSell", "lvNotices", "lvNews"};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(pages->widget(i)->objectName(), QString::fromLatin1(pageNames[i]));
      QTreeWidget* lv = list(listNames[i]);
      QCOMPARE(lv->parentWidget(), pages->widget(i));
      QCOMPARE(lv->columnCount(), 4);
      const QTreeWidgetItem* header = lv->headerItem();
      QCOMPARE((QStringList{header->text(0), header->text(1), header->text(2), header->text(3)}),
               (QStringList{"Type", "Date / Time", "Details", "Where"}));
      // Widths are checked for the first three columns only; the "Where" column is left free.
      QCOMPARE(lv->columnWidth(0), 75);
      QCOMPARE(lv->columnWidth(1), 166);
      QCOMPARE(lv->columnWidth(2), 250);
      QCOMPARE(lv->selectionBehavior(), QAbstractItemView::SelectRows);
      QCOMPARE(lv->editTriggers(), QAbstractItemView::NoEditTriggers);
      QVERIFY(!lv->rootIsDecorated());
      QVERIFY(!lv->isSortingEnabled());
    }

    // Only OK at the bottom; the two-minute timer is there but never runs.
    const auto buttons = viewer->findChildren<QPushButton*>();
    // Only one QPushButton exists in the whole dialog; the refresh control is a QToolButton, so it
    // is not counted here.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("OK"));
    auto* timer = find<QTimer>("tmrNews");
    // 120000 ms is the two minutes; isActive() false shows it is never started.
    QCOMPARE(timer->interval(), 120000);
    QVERIFY(!timer->isActive());
    QVERIFY(find<QToolButton>("btnRefreshNews")->isEnabled());

    // The fixture holds every kind of line: types in any case, an unknown one, blank lines, a
    // line without brackets and one without "]".
    QCOMPARE(typeCounts(), (QList<int>{3, 5, 2, 2, 2}));
    // 14 raw rows equal 3+5+2+2+2. Every kept line lands on exactly one type page, the unknown
    // type included, and the blank lines produce no row at all.
    QCOMPARE(list("lvNews")->topLevelItemCount(), 14);
    QCOMPARE(label("lblContract"), QStringLiteral("Contract Entries: 3"));
    QCOMPARE(label("lblEvent"), QStringLiteral("Event Entries: 5"));
    QCOMPARE(label("lblBuy"), QStringLiteral("Buy Entries: 2"));
    QCOMPARE(label("lblSell"), QStringLiteral("Sell Entries: 2"));
    QCOMPARE(label("lblNotice"), QStringLiteral("Notice Entries: 2"));
    QCOMPARE(label("lblRaw"), QStringLiteral("Raw Entries: 14"));
    // The fixed clock formatted as short date plus long time in the UK locale.
    QCOMPARE(label("stUpdated"), QStringLiteral("Last Updated: 16/12/2026 12:00:00"));
    // The lists start empty, so every page with entries is marked.
    QCOMPARE(captions(), (QStringList{"Contracts *", "Events *", "Buy *", "Sell *", "Notices *", "Raw"}));
    // The raw page keeps the file's order.
    QCOMPARE(
        rows(list("lvNews")).first(),
        QStringLiteral("CONTRACT|Day 12 08:14:05|Deliver 25 Metal Ore to Tenorious Station, pays 14,000 cr|Sapphire"));
    // The type keeps the case it has in the file ("notice"); only the page choice ignores case.
    QCOMPARE(rows(list("lvNews")).last(),
             QStringLiteral("notice|Day 13 10:00:00|Pirate activity reported in sector 4|Nexus"));
    QVERIFY(fake.warnings.isEmpty());
    // Exactly one pause of 150 is recorded by the fake during the first refresh.
    QCOMPARE(fake.pauses, QList<int>{150});
  }

  void sortsLinesOntoPages_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("row");
    QTest::newRow("contract") << QByteArray("[Contract] (Day 3 12:00) <Deliver ore> (Sol)") << "lvContract"
                              << "Contract|Day 3 12:00|Deliver ore|Sol";
    // Fields go by bracket kind and order, not position. The first (...) fills the date column and
    // the second fills "Where", so here "Sol" becomes the date and "Day 3 12:00" the place.
    QTest::newRow("pieces in another order")
        << QByteArray("(Sol) <Deliver ore> [CONTRACT] (Day 3 12:00)") << "lvContract"
        << "CONTRACT|Sol|Deliver ore|Day 3 12:00";
    QTest::newRow("unknown type") << QByteArray("[Mission] (x) <y> (z)") << "lvEvents"
                                  << "Mission|x|y|z";
    // With no second (...), whatever text follows the last bracket becomes the place.
    QTest::newRow("trailing text as place") << QByteArray("[SELL] (t) <d> trailing text") << "lvSell"
                                            << "SELL|t|d|trailing text";
    // Surrounding spaces and the trailing \r are trimmed, and a "[" with no "]" is dropped. The
    // whole text goes into the type column, and as an unknown type it lands on Events.
    QTest::newRow("no brackets") << QByteArray("  Flight recorder lost sync [x\r") << "lvEvents"
                                 << "Flight recorder lost sync x|||";
    QTest::newRow("buy in lower case") << QByteArray("[buy] (1) <2> (3)") << "lvBuy"
                                       << "buy|1|2|3";
    QTest::newRow("notice") << QByteArray("[NOTICE] (1) <2> (3)") << "lvNotices"
                            << "NOTICE|1|2|3";
    // Bytes that form valid UTF-8 are read as UTF-8.
    QTest::newRow("UTF-8 text") << QByteArray("[Event] (Day 1) <Caf\xc3\xa9 \xe2\x82\xac> (Sol)") << "lvEvents"
                                << QStringLiteral("Event|Day 1|Caf\u00e9 \u20ac|Sol");
    // Bytes that are not valid UTF-8 are read as Latin-1, so 0xE9 and 0xF6 become é and ö.
    QTest::newRow("Latin-1 text") << QByteArray("[Event] (Day 1) <Caf\xe9> (S\xf6l)") << "lvEvents"
                                  << QStringLiteral("Event|Day 1|Caf\u00e9|S\u00f6l");
  }

  // Each row becomes a one-line CRLF log. The row must appear on its own type page only, and
  // always on the raw page.
  void sortsLinesOntoPages() {
    QFETCH(QByteArray, line);
    QFETCH(QString, page);
    QFETCH(QString, row);
    writeLog(line + "\r\n");
    open();
    for (const char* name : kTypeLists) {
      // Every other type page must stay empty.
      const QStringList expected = page == QLatin1String(name) ? QStringList{row} : QStringList{};
      QCOMPARE(rows(list(name)), expected);
    }
    QCOMPARE(rows(list("lvNews")), QStringList{row});
  }

  void blankLinesAddNoEntry() {
    // Whitespace-only lines, a bare "\r" line and a line of spaces around a control character all
    // count as blank.
    writeLog("\n   \t\n[BUY] (1) <2> (3)\n\r\n \x01 \n");
    open();
    QCOMPARE(typeCounts(), (QList<int>{0, 0, 1, 0, 0}));
    QCOMPARE(label("lblRaw"), QStringLiteral("Raw Entries: 1"));
  }

  void repeatRefreshMarksOnlyChangedPages() {
    writeLog("[CONTRACT] (1) <a> (x)\n[BUY] (2) <b> (y)\n[Mission] (3) <c> (z)\n");
    open();
    QCOMPARE(captions(), (QStringList{"Contracts *", "Events *", "Buy *", "Sell", "Notices", "Raw"}));

    // 3660 s is one hour and one minute, so 12:00:00 becomes the 13:01:00 checked below.
    fake.clock = fake.clock.addSecs(3660);
    auto* refresh = find<QToolButton>("btnRefreshNews");
    refresh->click();
    // Re-reading an unchanged log clears every mark.
    QCOMPARE(captions(), (QStringList{"Contracts", "Events", "Buy", "Sell", "Notices", "Raw"}));
    QCOMPARE(typeCounts(), (QList<int>{1, 1, 1, 0, 0}));
    QCOMPARE(label("lblRaw"), QStringLiteral("Raw Entries: 3"));
    QCOMPARE(label("stUpdated"), QStringLiteral("Last Updated: 16/12/2026 13:01:00"));

    // The game added a sale and a contract, and the log lost nothing: those two pages are marked.
    writeLog(
        "[CONTRACT] (1) <a> (x)\n[BUY] (2) <b> (y)\n[Mission] (3) <c> (z)\n[sell] (4) <d> (w)\n"
        "[contract] (5) <e> (v)\n");
    refresh->click();
    // Only the pages that gained rows are marked; unchanged pages lose their marks.
    QCOMPARE(captions(), (QStringList{"Contracts *", "Events", "Buy", "Sell *", "Notices", "Raw"}));
    QCOMPARE(rows(list("lvContract")), (QStringList{"CONTRACT|1|a|x", "contract|5|e|v"}));
    QCOMPARE(list("lvNews")->topLevelItemCount(), 5);
    // Refreshing does not switch away from the first tab.
    QCOMPARE(find<QTabWidget>("PageControl1")->currentIndex(), 0);
  }

  void newsIonClickRefreshes() {
    writeLog("[BUY] (1) <2> (3)\n");
    open();
    writeLog("[BUY] (1) <2> (3)\n[BUY] (4) <5> (6)\n");
    // A left click on the imgNewsIon label triggers the same refresh as the button.
    QTest::mouseClick(find<QLabel>("imgNewsIon"), Qt::LeftButton);
    QCOMPARE(label("lblBuy"), QStringLiteral("Buy Entries: 2"));
    QCOMPARE(captions().at(2), QStringLiteral("Buy *"));
  }

  void progressWindowEndsOnTheLastLine_data() {
    QTest::addColumn<bool>("eventLoopRuns");
    QTest::newRow("no event loop") << false;
    QTest::newRow("event loop runs") << true;
  }

  void progressWindowEndsOnTheLastLine() {
    QFETCH(bool, eventLoopRuns);
    // Decides whether the fake's processEvents really turns the event loop; both modes must give
    // the same end state.
    fake.processEventsRuns = eventLoopRuns;
    QByteArray log;
    // 1000 lines give zero-based indices 0..999, so the last status shows "(999)" and the bar ends
    // at maximum 999 with value 999.
    for (int i = 0; i < 1000; ++i) log += "[EVENT] (Day " + QByteArray::number(i) + ") <jump> (Sol)\r\n";
    writeLog(log);
    SplashWatcher watcher;
    open();
    QCOMPARE(watcher.shown, 1);
    QCOMPARE(watcher.closed, 1);
    QCOMPARE(watcher.statusAtClose, QStringLiteral("Processing and parsing item (999)..."));
    QCOMPARE(watcher.maximumAtClose, 999);
    QCOMPARE(watcher.valueAtClose, 999);
    QVERIFY(watcher.barVisibleAtClose);
    // The close timer is not running when the window closes.
    QVERIFY(!watcher.closeTimerActiveAtClose);
    // Comma grouping comes from the UK locale set in initTestCase.
    QCOMPARE(label("lblRaw"), QStringLiteral("Raw Entries: 1,000"));
    QCOMPARE(label("lblEvent"), QStringLiteral("Event Entries: 1,000"));
  }

  void refreshAskedForDuringARefreshIsIgnored() {
    // The progress window lets pending clicks through; a click on the ion while the log is being
    // parsed must not start a second refresh inside the first, which would list everything twice.
    fake.processEventsRuns = true;
    QByteArray log;
    for (int i = 0; i < 200; ++i) log += "[SELL] (" + QByteArray::number(i) + ") <ore> (Sol)\n";
    writeLog(log);
    open();
    // Created after open(), so only the progress window of the clicked refresh below is counted.
    SplashWatcher watcher;
    bool clicked = false;
    // Hooks the bar of the shown window. On its first value change it clicks the ion once; the
    // clicked flag keeps later value changes from clicking again.
    watcher.onShow = [&](TfrmSplash* splash) {
      connect(splash->progressBar(), &QProgressBar::valueChanged, splash, [&] {
        if (clicked) return;
        clicked = true;
        QTest::mouseClick(find<QLabel>("imgNewsIon"), Qt::LeftButton);
      });
    };
    find<QToolButton>("btnRefreshNews")->click();
    QVERIFY(clicked);
    QCOMPARE(watcher.shown, 1);
    // 200 rather than 400 proves the nested click added nothing.
    QCOMPARE(list("lvSell")->topLevelItemCount(), 200);
    QCOMPARE(list("lvNews")->topLevelItemCount(), 200);
    // The refresh button is enabled again once the refresh ends.
    QVERIFY(find<QToolButton>("btnRefreshNews")->isEnabled());
  }

  void pilotNumberChoosesTheLog_data() {
    QTest::addColumn<int>("pilotBefore");
    QTest::addColumn<int>("pilotAfter");
    // -1 reads pilot 0's log and is written back as 0.
    QTest::newRow("no pilot chosen yet reads pilot 0") << -1 << 0;
    QTest::newRow("pilot 0") << 0 << 0;
    QTest::newRow("pilot 3") << 3 << 3;
  }

  void pilotNumberChoosesTheLog() {
    QFETCH(int, pilotBefore);
    QFETCH(int, pilotAfter);
    // Each log carries its pilot number in the date column, so row 0 shows which file was read.
    writeLog("[BUY] (pilot 0) <a> (b)\n", 0);
    writeLog("[SELL] (pilot 3) <a> (b)\n", 3);
    writeLog("[NOTICE] (pilot -1) <a> (b)\n", -1);
    pilot = pilotBefore;
    open();
    QCOMPARE(pilot, pilotAfter);
    // newsFileName() must equal the exact path, so the folder and file name join with a single
    // separator.
    QCOMPARE(viewer->newsFileName(), logPath(pilotAfter));
    QCOMPARE(list("lvNews")->topLevelItem(0)->text(1), QStringLiteral("pilot %1").arg(pilotAfter));
  }

  void profileFolderWithTrailingSeparator() {
    writeLog("[BUY] (1) <2> (3)\n");
    // A profile path ending in '/' must still yield the same file name, with no doubled separator.
    viewer = std::make_unique<TfrmDLGNewsViewer>(fake, profile->path() + QLatin1Char('/'), pilot);
    QCOMPARE(viewer->newsFileName(), logPath(0));
    QCOMPARE(list("lvBuy")->topLevelItemCount(), 1);
  }

  void missingOrEmptyLogKeepsTheLists_data() {
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("missing") << true;
    QTest::newRow("empty") << false;
  }

  void missingOrEmptyLogKeepsTheLists() {
    QFETCH(bool, deleteIt);
    writeLog("[CONTRACT] (1) <a> (x)\n[BUY] (2) <b> (y)\n");
    open();
    if (deleteIt)
      QVERIFY(QFile::remove(logPath(0)));
    else
      writeLog("");
    // One day later, so the stamp below reads 17/12/2026.
    fake.clock = fake.clock.addDays(1);
    SplashWatcher watcher;
    viewer->Refresh();
    // No progress window is shown for a missing or empty file; the old rows stay while every mark
    // is cleared.
    QCOMPARE(watcher.shown, 0);
    QCOMPARE(typeCounts(), (QList<int>{1, 0, 1, 0, 0}));
    QCOMPARE(list("lvNews")->topLevelItemCount(), 2);
    QCOMPARE(captions(), (QStringList{"Contracts", "Events", "Buy", "Sell", "Notices", "Raw"}));
    QCOMPARE(label("stUpdated"), QStringLiteral("Last Updated: 17/12/2026 12:00:00"));
    // Neither case is reported to the user.
    QVERIFY(fake.warnings.isEmpty());
  }

  void logOfBlankLinesEmptiesTheLists() {
    writeLog("[CONTRACT] (1) <a> (x)\n");
    open();
    // Unlike an empty file, a file of blank lines is read. It empties every list and marks
    // Contracts, whose content changed.
    writeLog("\n  \n");
    viewer->Refresh();
    QCOMPARE(typeCounts(), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(label("lblRaw"), QStringLiteral("Raw Entries: 0"));
    QCOMPARE(captions().first(), QStringLiteral("Contracts *"));
  }

  void unreadableLogWarnsAndKeepsTheLists() {
    writeLog("[CONTRACT] (1) <a> (x)\n[BUY] (2) <b> (y)\n");
    open();
    // Root reads any file, so a folder stands in for a log the game holds locked.
    QVERIFY(QFile::remove(logPath(0)));
    // A directory at the log's path cannot be read as a file.
    QVERIFY(QDir().mkpath(logPath(0)));
    fake.clock = fake.clock.addSecs(5);
    viewer->Refresh();
    // Exactly one warning with this caption and text; the lists keep their old rows and lose their
    // marks.
    QCOMPARE(fake.warnings.size(), 1);
    QCOMPARE(fake.warnings.first().caption, QStringLiteral("News Error!"));
    QCOMPARE(fake.warnings.first().message,
             QStringLiteral("Unable to read news file, it could be in use by the game itself!\n\rPlease Try Later!"));
    QCOMPARE(typeCounts(), (QList<int>{1, 0, 1, 0, 0}));
    QCOMPARE(captions(), (QStringList{"Contracts", "Events", "Buy", "Sell", "Notices", "Raw"}));
    // The stamp still moves forward by the 5 s added, even though the read failed.
    QCOMPARE(label("stUpdated"), QStringLiteral("Last Updated: 16/12/2026 12:00:05"));
  }

  void runNewsViewerShowsAndFreesTheDialog() {
    writeLog("[BUY] (1) <2> (3)\n");
    // RunNewsViewer rewrites -1 to 0, as checked at the end.
    pilot = -1;
    QPointer<TfrmDLGNewsViewer> seen;
    int buyCount = -1;
    // Showing the progress window turns the event loop once (Qt does so for every splash window),
    // so wait for the turn on which the viewer itself is the modal window.
    QTimer poll;
    // A zero-interval timer fires on each turn of the event loop until the active modal widget is
    // the viewer. It then reads the Buy count and clicks OK to end the modal run.
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, qApp, [&] {
      seen = qobject_cast<TfrmDLGNewsViewer*>(QApplication::activeModalWidget());
      if (!seen) return;
      poll.stop();
      buyCount = seen->findChild<QTreeWidget*>(QStringLiteral("lvBuy"))->topLevelItemCount();
      seen->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    poll.start();
    // Stack widget passed as the dialog's owner.
    QWidget owner;
    RunNewsViewer(fake, profile->path(), pilot, &owner);
    QCOMPARE(buyCount, 1);
    // The QPointer going null shows the dialog was deleted before RunNewsViewer returned.
    QVERIFY(seen.isNull());
    QCOMPARE(pilot, 0);
  }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestNewsViewer)
#include "test_newsviewer.moc"
