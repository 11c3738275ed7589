// The Orbitra window: the lists' common behaviour, the pilot manager, the Astro-Navigation page and
// the placement and page kept from one run to the next.

#include "CoreFixture.h"
#include "FakePlatform.h"
#include "TestData.h"
#include "TrayFixture.h"
#include "config/uBigIni.h"
#include "shell/OrbitraApplication.h"
#include "shell/uMain.h"
#include "window/LogList.h"
#include "window/NavigationPage.h"
#include "window/PilotManagerPage.h"
#include "window/ReportList.h"
#include "window/uOrbitra.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

using namespace orbitra;

namespace {

// Adds a profile folder of the test's own under the fixture's directory, and a start() that points
// the configuration at it before the form is created, so a pilot file written under profile() is
// read when the form starts.
struct Fixture : test::TrayFixture {
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }
  // The pilot list the window reads; as the tests write it, each line is a number, a name and a
  // date separated by commas.
  QString pilots() const { return profile() + QStringLiteral("/pilotnames.sw"); }

  // A run whose configuration points at the test's profile folder.
  std::unique_ptr<TfrmMain> start() {
    // mkpath also succeeds when the folder already exists, so start() can be called a second time
    // on the same fixture, as the placement test does.
    QDir().mkpath(profile());
    QDir().mkpath(data());
    {
      // The ini object lives in its own block and is closed before createForm, so the setting is
      // already in the file when the form reads its configuration.
      TBigIniFile ini(cfg().toStdString());
      ini.WriteString("Directories", "LegacyProfile", profile().toStdString() + "/");
      ini.Close();
    }
    return createForm();
  }
};

// Collects one column's texts from top to bottom in the order the list shows them now, so a whole
// sort result can be compared at once; the LogList overload reads the same through text(row,
// column).
QStringList column(const ReportList* list, int c) {
  QStringList out;
  for (int i = 0; i < list->rowCount(); ++i) out << list->row(i)->text(c);
  return out;
}

QStringList column(const LogList* list, int c) {
  QStringList out;
  for (int i = 0; i < list->rowCount(); ++i) out << list->text(i, c);
  return out;
}

// These overloads give the sorting template one call for each thing it checks, whichever list type
// it is built for: ReportList exposes its heading through header() and its rows as items, LogList
// through horizontalHeader() and its model.
QHeaderView* headerOf(ReportList* list) { return list->header(); }
QHeaderView* headerOf(LogList* list) { return list->horizontalHeader(); }
int alignmentOf(ReportList* list, int row, int c) { return list->row(row)->textAlignment(c); }
int alignmentOf(LogList* list, int row, int c) {
  return list->model()->index(row, c).data(Qt::TextAlignmentRole).toInt();
}
QString selectedText(ReportList* list) { return list->selectedItems().value(0)->text(0); }
QString selectedText(LogList* list) { return list->text(list->selectedRow(), 0); }

// Both kinds of list sort alike: once per heading click, a second click on the same heading
// reverses, the selection goes along, and rows added later are not sorted in.
template <typename List>
void sortsOnceAndReverses() {
  List list(QStringLiteral("lvTest"));
  list.setColumns({{QStringLiteral("Name"), 100}, {QStringLiteral("Date"), 100, Qt::AlignHCenter}});
  // The dates 2, 3, 1 run in neither order, so every sort moves rows: ascending by Date gives
  // Avery, wren, Kestrel, and descending gives Kestrel, wren, Avery.
  list.addRow(QStringLiteral("wren"), {QStringLiteral("2")});
  list.addRow(QStringLiteral("Kestrel"), {QStringLiteral("3")});
  list.addRow(QStringLiteral("Avery"), {QStringLiteral("1")});
  QCOMPARE(column(&list, 0), (QStringList{"wren", "Kestrel", "Avery"}));  // added order
  QVERIFY(headerOf(&list)->isSortIndicatorShown());
  // Only the horizontal bits are compared, since the stored alignment may also carry a vertical
  // flag.
  QCOMPARE(alignmentOf(&list, 0, 1) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
  // The selection is made before any sort so that following it through three reorderings shows it
  // tracks the row, not the position.
  list.selectRow(1);  // Kestrel

  list.headingClicked(1);
  QCOMPARE(column(&list, 0), (QStringList{"Avery", "wren", "Kestrel"}));
  QCOMPARE(headerOf(&list)->sortIndicatorSection(), 1);
  QCOMPARE(headerOf(&list)->sortIndicatorOrder(), Qt::AscendingOrder);
  QCOMPARE(selectedText(&list), QStringLiteral("Kestrel"));  // the selection goes along
  list.headingClicked(1);
  QCOMPARE(column(&list, 0), (QStringList{"Kestrel", "wren", "Avery"}));
  QCOMPARE(headerOf(&list)->sortIndicatorOrder(), Qt::DescendingOrder);
  list.headingClicked(0);  // another heading: ascending again, letter case ignored
  QCOMPARE(column(&list, 0), (QStringList{"Avery", "Kestrel", "wren"}));
  QCOMPARE(selectedText(&list), QStringLiteral("Kestrel"));

  // After the Name sort, Bo stays at the end and Zed at row 0, where they are put, giving Zed,
  // Avery, Kestrel, wren, Bo.
  list.addRow(QStringLiteral("Bo"));  // not sorted in
  list.insertRow(0, QStringLiteral("Zed"));
  QCOMPARE(column(&list, 0), (QStringList{"Zed", "Avery", "Kestrel", "wren", "Bo"}));
}

}  // namespace

// Each slot that needs a window builds its own fixture, so the tests share no state.
class TestOrbitraWindow : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Under every style this Qt has (on Windows the native one among them), each list's heading row
  // is the window's dark ground with light captions.
  void headingsReadableUnderEveryStyle_data() {
    QTest::addColumn<QString>("style");
    // One row per style name that QStyleFactory reports on this machine, so the set of rows
    // differs between platforms.
    for (const QString& key : QStyleFactory::keys()) QTest::newRow(qPrintable(key)) << key;
  }
  void headingsReadableUnderEveryStyle() {
    QFETCH(QString, style);
    // The guard puts the previous style back even when a failing QVERIFY returns early, so later
    // tests run under the style they started with.
    const auto restore = qScopeGuard([before = QApplication::style()->name()] { QApplication::setStyle(before); });
    QApplication::setStyle(style);
    // The fixture and window are made after the style change, so the lists are built under the
    // style being tested.
    test::CoreFixture f;
    auto window = f.window();
    const QList<QHeaderView*> headers = window->findChildren<QHeaderView*>();
    QVERIFY(!headers.isEmpty());
    for (QHeaderView* header : headers) {
      // Hidden headings and those without sections are skipped, as they draw nothing to measure.
      if (header->isHidden() || header->count() == 0) continue;
      // The heading is sized to its full length and hinted height before it is grabbed, so the
      // picture covers every section whatever size layout gave it.
      header->resize(header->length(), header->sizeHint().height());
      const QImage image = header->grab().toImage();
      QVector<int> lightness;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) lightness << QColor(image.pixel(x, y)).lightness();
      // After sorting, the middle value is the ground's lightness when most pixels are ground, and
      // the last is the brightest caption pixel.
      std::sort(lightness.begin(), lightness.end());
      const QString name = header->parentWidget()->objectName();
      // A median below 110 means a dark ground; some pixel above 200 means the captions are light.
      QVERIFY2(lightness[lightness.size() / 2] < 110, qPrintable(name + " heading ground is light"));
      QVERIFY2(lightness.last() > 200, qPrintable(name + " heading captions are dark"));
    }
  }

  void listSortsOnceAndReversesOnTheSameHeading_data() {
    QTest::addColumn<bool>("log");
    QTest::newRow("report list") << false;
    QTest::newRow("log list") << true;
  }
  void listSortsOnceAndReversesOnTheSameHeading() {
    // The same checks run against each list type, so a change in one of them shows as one failing
    // row.
    QFETCH(bool, log);
    if (log)
      sortsOnceAndReverses<LogList>();
    else
      sortsOnceAndReverses<ReportList>();
  }

  void cargoListKeepsBayOrder() {
    test::CoreFixture f;
    auto window = f.window();
    auto* cargo = window->findChild<ReportList*>(QStringLiteral("lvCargo"));
    // The cargo list has neither sorting nor a sort arrow, so its rows stay in the order they are
    // added.
    QVERIFY(!cargo->isSortable());
    QVERIFY(!cargo->header()->isSortIndicatorShown());
    // Each of the other lists, found by name, must exist, sort by its first column, use a 13-pixel
    // font, allow no editing and select whole rows.
    auto sortableList = [](auto* l, const char* name) {
      QVERIFY2(l && l->isSortable() && l->sortColumnIndex() == 0, name);
      QCOMPARE(l->font().pixelSize(), 13);
      QCOMPARE(l->editTriggers(), QAbstractItemView::NoEditTriggers);
      QCOMPARE(l->selectionBehavior(), QAbstractItemView::SelectRows);
    };
    for (const char* name : {"lvEcon", "lvPilots", "lvNavigation"})
      sortableList(window->findChild<ReportList*>(QString::fromLatin1(name)), name);
    sortableList(window->findChild<LogList*>(QStringLiteral("lvCashLog")), "lvCashLog");
  }

  void pilotListAndSelection() {
    Fixture f;
    // A full line, a short one with only a number and a name, and one with an extra fourth field;
    // the test expects the short line to show as an empty row without an icon and the extra field
    // to be ignored.
    QVERIFY(test::writeAll(f.pilots(), "0,Kestrel,2021-05-12\r\n5,Solo\r\n1,Wren,2021-06-01,extra\r\n"));
    auto form = f.start();
    TfrmOrbitra* window = form->frmOrbitra();
    auto* pilots = window->findChild<ReportList*>(QStringLiteral("lvPilots"));
    QCOMPARE(pilots->rowCount(), 3);
    QCOMPARE(column(pilots, 0), (QStringList{"Kestrel", "", "Wren"}));
    QCOMPARE(column(pilots, 1), (QStringList{"2021-05-12", "", "2021-06-01"}));
    QVERIFY(!pilots->row(0)->icon(0).isNull());
    QVERIFY(pilots->row(1)->icon(0).isNull());

    // btnClose2 is the button that makes the selected pilot current.
    auto* select = window->findChild<QToolButton*>(QStringLiteral("btnClose2"));
    window->showPage(TfrmOrbitra::PageCargo);
    select->click();  // nothing selected: the page is shown and the user told
    QCOMPARE(window->currentPage(), int(TfrmOrbitra::PagePilotManager));
    QVERIFY(window->findChild<QAbstractButton*>(QStringLiteral("btnPilotManager"))->isChecked());
    QCOMPARE(f.platform.messages, QStringList{"Select Pilot from list and then click again!"});
    QCOMPARE(form->core().currentPilot(), 0);

    // Row 2 is Wren, whose line begins with 1, so the current pilot becomes 1 in both the core and
    // the window.
    pilots->selectRow(2);
    window->btnClose2Click();
    QCOMPARE(form->core().currentPilot(), 1);
    QCOMPARE(window->currentPilot(), 1);
    pilots->selectRow(1);  // the short line's empty row
    // The empty row makes the click throw, and the current pilot keeps its earlier value of 1.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, window->btnClose2Click());
    QCOMPARE(form->core().currentPilot(), 1);
    // Closing the form writes the current pilot to the configuration, read back here under
    // Options/CurrentPilot.
    form->FormClose();
    QCOMPARE(TBigIniFile(f.cfg().toStdString()).ReadInteger("Options", "CurrentPilot", -1), 1);
  }

  void pilotListRefresh() {
    test::CoreFixture f;
    auto window = f.window();
    const QString pilotsFile = f.profile() + QStringLiteral("/pilotnames.sw");
    auto* pilots = window->findChild<ReportList*>(QStringLiteral("lvPilots"));
    // With no rows, the select button shows no message, unlike the nothing-selected case in the
    // test above.
    QCOMPARE(pilots->rowCount(), 0);
    window->btnClose2Click();  // no pilots at all: nothing happens
    QVERIFY(f.platform.messages.isEmpty());
    PilotManagerPage* page = window->pilotManagerPage();

    QVERIFY(test::writeAll(pilotsFile, "0,Kestrel,2021-05-12\r\n7,Wren,2021-06-01\r\n"));
    // The first reload goes through the button to check its connection; later steps call the
    // page's handler directly.
    window->findChild<QToolButton*>(QStringLiteral("ToolButton11"))->click();
    QCOMPARE(column(pilots, 0), (QStringList{"Kestrel", "Wren"}));
    // An empty file and a missing one keep the rows.
    QVERIFY(test::writeAll(pilotsFile, ""));
    page->ToolButton11Click();
    QFile::remove(pilotsFile);
    page->ToolButton11Click();
    QCOMPARE(pilots->rowCount(), 2);
    QVERIFY(f.platform.warnings.isEmpty());
    // A file that cannot be read: the warning, and the rows kept.
    QDir().mkpath(pilotsFile);
    page->ToolButton11Click();
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Orbitra"));
    QCOMPARE(f.platform.warnings[0].message,
             QStringLiteral("Unable to operate on the pilot list at this time\n\rGame might be open!"));
    QCOMPARE(pilots->rowCount(), 2);
    // A pilot number that is no number reaches the exception handler; the current pilot stays.
    QDir(pilotsFile).removeRecursively();
    QVERIFY(test::writeAll(pilotsFile, "x,Odd,2021-01-01\r\n"));
    page->ToolButton11Click();
    pilots->selectRow(0);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, window->btnClose2Click());
    QCOMPARE(f.core.currentPilot(), 0);
  }

  void spoilerImportAsksTwiceAndImportsNothing_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    // Each row holds the answers the fake platform gives and the number of questions expected: the
    // second question is asked unless the first answer is No, so Cancel leads on to it.
    QTest::newRow("yes, yes") << QList<int>{int(Platform::Answer::Yes), int(Platform::Answer::Yes)} << 2;
    QTest::newRow("cancel counts as not no")
        << QList<int>{int(Platform::Answer::Cancel), int(Platform::Answer::No)} << 2;
    QTest::newRow("no") << QList<int>{int(Platform::Answer::No)} << 1;
  }
  void spoilerImportAsksTwiceAndImportsNothing() {
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    test::CoreFixture f;
    auto window = f.window();
    // The answers are queued before the click and handed out in order as the questions come.
    for (int a : answers) f.platform.answers.enqueue(Platform::Answer(a));
    // The configuration's bytes from before the click are compared afterwards, showing that not
    // even a setting is written.
    const QByteArray cfgBefore = test::readAll(f.cfg());
    window->findChild<QToolButton*>(QStringLiteral("ToolButton18"))->click();
    QCOMPARE(f.platform.questions.size(), questions);
    QCOMPARE(f.platform.questions[0],
             QStringLiteral("This includes SPOILER information, are you sure you wish to proceed?"));
    if (questions == 2)
      QCOMPARE(f.platform.questions[1],
               QStringLiteral("The information about to be imported is spoiler information and cannot be undone!"));
    // Whatever the answers, the navigation list stays empty and the automatic collection button
    // stays checked.
    QCOMPARE(window->findChild<ReportList*>(QStringLiteral("lvNavigation"))->rowCount(), 0);
    QCOMPARE(test::readAll(f.cfg()), cfgBefore);
    NavigationPage* nav = window->navigationPage();
    QVERIFY(nav->btnAutoCollect()->isChecked());
    QCOMPARE(
        window->findChild<QToolButton*>(QStringLiteral("ToolButton18"))->toolTip(),
        QStringLiteral("SPOILER data import!\nClicking this button will import spoiler \ninformation and cannot be "
                       "undone!"));
  }

  void placementAndPageKeptForTheNextStart() {
    Fixture f;
    {
      auto form = f.start();
      TfrmOrbitra* window = form->frmOrbitra();
      // Clicking the side button rather than calling showPage also checks that the button leads to
      // the page.
      window->findChild<QAbstractButton*>(QStringLiteral("btnEarnLoss"))->click();
      QCOMPARE(window->currentPage(), int(TfrmOrbitra::PageEarnLoss));
      window->placeAt(30, 40);
      window->tmrUpdateTimer();  // the 5-second save
      window->placeAt(60, 70);   // moved again, and the program ends before the next save
      form->FormClose();
    }
    // The stored values are those of the timer save: page 6, the Earn/Loss page, and place 30,40;
    // the later move to 60,70 is not written when the form closes.
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadInteger("Orbitra", "Page", -1), 6);
    QCOMPARE(ini.ReadInteger("Orbitra", "Left", -1), 30);
    QCOMPARE(ini.ReadInteger("Orbitra", "Top", -1), 40);
    // A second start from the same configuration restores the page, the checked side button, the
    // position and the notebook's visible page.
    auto again = f.start();
    QCOMPARE(again->frmOrbitra()->currentPage(), 6);
    QVERIFY(again->frmOrbitra()->findChild<QAbstractButton*>(QStringLiteral("btnEarnLoss"))->isChecked());
    QCOMPARE(again->frmOrbitra()->pos(), QPoint(30, 40));
    QCOMPARE(again->frmOrbitra()->nbOrbitra()->currentWidget()->objectName(), QStringLiteral("pgEarnLosses"));
  }
};

int main(int argc, char** argv) {
  // The test runs under the program's own application class rather than a plain QApplication.
  orbitra::OrbitraApplication app(argc, argv);
  TestOrbitraWindow t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_orbitrawindow.moc"
