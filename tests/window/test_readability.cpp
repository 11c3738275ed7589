// Every window and dialog reads: each visible control that shows text (text and number boxes,
// labels, combo boxes, buttons, heading sections, tab labels) shows pixels that contrast at least
// 3:1 (WCAG) with its own background, under every style this Qt has. The pictures are taken of the
// whole window, as the screen shows it, and cut to each control's text area.
//
// ORBITRA_READABILITY_DIR=FOLDER keeps the window pictures and names the failing controls' files.

#include "../shell/WhenModal.h"
#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "about/uDLGAbout.h"
#include "builds/uLoadOutEditor.h"
#include "ledger/LedgerFeature.h"
#include "ledger/LedgerWindow.h"
#include "news/uDLGNewsViewer.h"
#include "prices/MarketsHookup.h"
#include "prices/MarketsWindow.h"
#include "platform/StartArguments.h"
#include "shell/uDLGOptions.h"
#include "shell/uMain.h"
#include "window/uOrbitra.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace orbitra;

namespace {

// Relative luminance of an opaque sRGB colour, from 0 for black to 1 for white: each 8-bit channel
// is made linear (a straight line up to 0.03928, a 2.4 power curve above) and the three are
// weighted, green the most. Mid-grey 128 gives about 0.216.
double luminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Contrast ratio of two colours, from 1 for equal luminance to 21 for black on white. Mid-grey 128
// against white gives (1 + 0.05) / (0.216 + 0.05), about 3.9, so it passes 3:1; against black it
// gives about 5.3.
double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast in the picture against its background, the colour most of it has.
double bestContrast(const QImage& image, QRgb* background = nullptr) {
  // Counting by colour makes the ground the commonest pixel; alpha is forced to opaque so one
  // colour at different alphas counts once.
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  // An empty picture, such as a crop lying wholly outside the shot, yields 0 and so always fails.
  if (counts.empty()) return 0;
  // On a tie max_element keeps the first, the colour with the lowest QRgb value in map order.
  const QRgb ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->first;
  if (background) *background = ground;
  // Starting at 1 means a picture of one colour scores 1:1, the lowest ratio there is.
  double best = 1;
  for (const auto& [colour, n] : counts) best = std::max(best, contrast(colour, ground));
  return best;
}

// One place to check: the control, the name reported when it fails, and the rectangle to cut from
// the window picture.
struct TextArea {
  QWidget* widget;
  QString name;
  QRect rect;  // in the widget's coordinates
};

// Names a control by the nearest named widget from it up to, but not including, its window,
// skipping Qt's internal qt_ names and falling back to the class name, with the window's name in
// front; an unnamed line edit inside a named spin box is reported under the spin box's name.
QString nameOf(QWidget* w) {
  QStringList path;
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
      path.prepend(p->objectName());
      break;
    }
  if (path.isEmpty()) path << QString::fromLatin1(w->metaObject()->className());
  return w->window()->objectName() + QLatin1Char('/') + path.join(QLatin1Char('/'));
}

// The areas where the visible controls of window draw their text, a little inside their frames.
// Disabled controls only when disabledToo: a dialog in the system's colours dims them as the system
// does (inactive controls need not reach the contrast), the Orbitra look keeps them legible.
QList<TextArea> textAreas(QWidget* window, bool disabledToo) {
  QList<TextArea> out;
  // Each area is shrunk 3 pixels on every side to leave out frames, and kept only if more than 4
  // pixels remain each way: a 20 by 10 label becomes 14 by 4 and is dropped.
  const auto add = [&](QWidget* w, const QString& what, QRect r) {
    r = r.adjusted(3, 3, -3, -3);
    if (r.width() > 4 && r.height() > 4) out.append({w, nameOf(w) + what, r});
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Skipped are controls hidden in this window, those belonging to another top-level window such
    // as a child dialog, and those whose visible region is empty.
    if (!w->isVisibleTo(window) || w->window() != window || w->visibleRegion().isEmpty()) continue;
    if (!disabledToo && !w->isEnabled()) continue;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // The boxes inside number and combo boxes are the boxes' text areas, below.
      if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
          !edit->text().isEmpty())
        add(w, QString(), w->rect());
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
      // The inner line edit's geometry is in the spin box's own coordinates, which is what
      // TextArea::rect expects.
      if (QLineEdit* inner = spin->findChild<QLineEdit*>()) add(w, QString(), inner->geometry());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // An empty combo shows no text to check.
      if (combo->currentText().isEmpty()) continue;
      // A combo without a line edit draws its text itself; its rightmost 20 pixels are left out
      // for the drop-down arrow.
      if (QLineEdit* inner = combo->lineEdit())
        add(w, QString(), inner->geometry());
      else
        add(w, QString(), QRect(0, 0, w->width() - 20, w->height()));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      // Labels showing a pixmap, and empty or blank ones, are skipped.
      if (!label->text().trimmed().isEmpty() && label->pixmap().isNull()) add(w, QString(), w->rect());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // Buttons inside a tab bar are skipped; the tabs themselves are checked through tabRect
      // below.
      if (button->text().trimmed().isEmpty() || qobject_cast<QTabBar*>(w->parentWidget())) continue;
      // For a button other than a tool button that has an icon, the left edge later moves to where
      // the centred caption starts plus 4 pixels, leaving the icon out.
      QRect r = w->rect();
      // The picture beside a caption is no text.
      if (auto* tool = qobject_cast<QToolButton*>(w); tool && !tool->icon().isNull()) {
        // Icon-only tool buttons have no text; a caption under the icon starts 2 pixels below it,
        // one beside it 6 pixels to its right, so the crop holds caption pixels and not the
        // picture.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
          r.setTop(tool->iconSize().height() + 2);
        else if (tool->toolButtonStyle() != Qt::ToolButtonTextOnly)
          r.setLeft(tool->iconSize().width() + 6);
      } else if (!button->icon().isNull() && !qobject_cast<QToolButton*>(w))
        r.setLeft(r.center().x() - button->fontMetrics().horizontalAdvance(button->text()) / 2 + 4);
      add(w, QString(), r);
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      // A heading without a model has no captions to read.
      if (!header->model()) continue;
      for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const QString text = header->model()->headerData(i, header->orientation()).toString();
        const int at = header->sectionViewportPosition(i);
        // Hidden, blank, scrolled-off and right-clipped sections are skipped, since only a fully
        // shown caption can be measured.
        if (text.isEmpty() || at < 0 || at + header->sectionSize(i) > header->viewport()->width()) continue;
        // Left of the sort arrow, in the middle of the section's height.
        const QRect section(at, 0, std::min(header->sectionSize(i), header->fontMetrics().horizontalAdvance(text) + 8),
                            header->height());
        // The section's rectangle is in viewport coordinates; shifting it by the viewport's
        // position puts it in the header's, as TextArea::rect expects.
        add(w, QStringLiteral(" \"%1\"").arg(text), section.translated(header->viewport()->pos()));
      }
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      // Every tab's label is checked, the current one and the others.
      for (int i = 0; i < tabs->count(); ++i)
        add(w, QStringLiteral(" tab \"%1\"").arg(tabs->tabText(i)), tabs->tabRect(i));
    }
  }
  return out;
}

// The controls of window, as shown now, whose text does not stand out from their ground.
QStringList unreadable(QWidget* window, const QString& state, bool disabledToo = false) {
  // Pending events are handled first so the picture shows any page change or layout just made.
  QApplication::processEvents();
  const QImage shot = window->grab().toImage();
  // Read once for the whole run; when set, each window picture is saved there as
  // style-window-state.png, with spaces in the name turned into underscores.
  static const QString keep = qEnvironmentVariable("ORBITRA_READABILITY_DIR");
  const QString file = QStringLiteral("%1-%2-%3.png")
                           .arg(QApplication::style()->name(), window->objectName(), state)
                           .replace(QLatin1Char(' '), QLatin1Char('_'));
  if (!keep.isEmpty()) shot.save(QDir(keep).filePath(file));
  QStringList out;
  // On a high-density screen the picture has more pixels than the widget, so positions and sizes
  // are scaled by its pixel ratio to cut the right part.
  const qreal dpr = shot.devicePixelRatio();
  for (const TextArea& area : textAreas(window, disabledToo)) {
    const QRect r(area.widget->mapTo(window, area.rect.topLeft()) * dpr, area.rect.size() * dpr);
    // Cutting to the shot's own rectangle keeps the crop inside the picture; an area wholly
    // outside gives an empty crop, which scores 0.
    const QImage crop = shot.copy(r.intersected(shot.rect()));
    QRgb ground = 0;
    const double best = bestContrast(crop, &ground);
    // A failure reads, for example, "Window/name (page0: best contrast 2.10:1 on #303030)".
    if (best < 3.0)
      out << QStringLiteral("%1 (%2: best contrast %3:1 on %4)")
                 .arg(area.name, state)
                 .arg(best, 0, 'f', 2)
                 .arg(QColor(ground).name());
  }
  return out;
}

// Every page of every page container in window, one after the other, each checked.
QStringList unreadableOnEveryPage(QWidget* window, const QString& state, bool disabledToo = false) {
  // The page shown on entry is checked first, then every tab of every tab widget in this window;
  // the state gains the tab's label so failures name the page, and the tab widgets are left on
  // their last tab.
  QStringList out = unreadable(window, state, disabledToo);
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    // Tab widgets inside other top-level windows are left to their own checks.
    if (tabs->window() != window) continue;
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      out << unreadable(window, state + QLatin1Char('-') + tabs->tabText(i), disabledToo);
    }
  }
  return out;
}

// A started program with a fixed clock, a pilot file of two pilots and a profile folder of its
// own, fed three save files so the windows show rows.
struct Fixture {
  QTemporaryDir dir;
  test::FakePlatform platform;
  std::unique_ptr<TfrmMain> form;
  int pilot = 0;

  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString profile() const { return dir.filePath(QStringLiteral("profile")); }

  Fixture() {
    platform.clock = QDateTime(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
    platform.program = dir.filePath(QStringLiteral("program/orbitra"));
    QDir().mkpath(profile());
    test::writeAll(profile() + QStringLiteral("/pilotnames.sw"), "0,Kestrel,2021-05-12\r\n1,Wren,2021-06-01\r\n");
    form = std::make_unique<TfrmMain>(platform, data());
    form->FormCreate();
    // The profile folder is set after FormCreate, straight into the core's options, so the polls
    // below read their save files from it.
    form->core().fOptions.LegacyProfile = profile().toStdString() + "/";
    // A flight with trades: the window's pages and the ledger fill with known values.
    poll(test::SaveData().cash(1250000).hold(6, {"FOOD - 10", "DIAM - 2"}));
    // Between the polls, cash falls by 20,000 as 5 GOLD appear in hold 6, then rises by 60,000 as
    // they leave.
    poll(test::SaveData().cash(1230000).hold(6, {"FOOD - 10", "DIAM - 2", "GOLD - 5"}));
    poll(test::SaveData().cash(1290000).hold(6, {"FOOD - 10", "DIAM - 2"}));
  }
  void poll(const test::SaveData& save) {
    // Each poll moves the clock on a minute, writes savedata.txt and runs the main timer once.
    platform.clock = platform.clock.addSecs(60);
    test::writeAll(profile() + QStringLiteral("/savedata.txt"), save.bytes());
    form->tmrMainTimer();
  }
};

template <typename Body>
void withStyle(const QString& style, Body body) {
  // A failing QVERIFY inside the body lambda only returns from the lambda, so the previous style
  // is still put back.
  const QString before = QApplication::style()->name();
  QApplication::setStyle(style);
  body();
  QApplication::setStyle(before);
}

}  // namespace

class TestReadability : public QObject {
  Q_OBJECT

  void everyStyle() {
    // One data row per style this Qt reports, shared by the window tests' _data functions.
    QTest::addColumn<QString>("style");
    for (const QString& key : QStyleFactory::keys()) QTest::newRow(qPrintable(key)) << key;
  }

  // Each control that does not read on a line of its own, then the verdict.
  static void verifyReadable(QStringList failures) {
    // A failure found twice is reported and counted once.
    failures.removeDuplicates();
    for (const QString& f : failures) qInfo("unreadable: %s", qPrintable(f));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 controls do not read").arg(failures.size())));
  }

 private Q_SLOTS:
  void orbitraWindow_data() { everyStyle(); }
  void orbitraWindow() {
    QFETCH(QString, style);
    QStringList failures;
    withStyle(style, [&] {
      Fixture f;
      TfrmOrbitra* window = f.form->frmOrbitra();
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      // Every page up to and including PageEarnLoss is shown and checked, disabled controls too,
      // since the Orbitra look keeps them legible.
      for (int page = 0; page < TfrmOrbitra::PageEarnLoss + 1; ++page) {
        window->showPage(page);
        failures << unreadable(window, QStringLiteral("page%1").arg(page), true);
      }
      window->hide();
    });
    verifyReadable(failures);
  }

  void ledgerWindow_data() { everyStyle(); }
  void ledgerWindow() {
    QFETCH(QString, style);
    QStringList failures;
    withStyle(style, [&] {
      Fixture f;
      auto* ledger = f.form->findChild<LedgerFeature*>(QStringLiteral("ledgerFeature"));
      QVERIFY(ledger);
      // The ledger is opened through its action, the way the user opens it.
      ledger->action()->trigger();
      LedgerWindow* window = ledger->window();
      QVERIFY(window && QTest::qWaitForWindowExposed(window));
      failures << unreadableOnEveryPage(window, QStringLiteral("ledger"), true);
      window->close();
    });
    verifyReadable(failures);
  }

  void marketsWindow_data() { everyStyle(); }
  void marketsWindow() {
    QFETCH(QString, style);
    QStringList failures;
    withStyle(style, [&] {
      Fixture f;
      // The price book opens through its Tools entry; its window is then reached through the
      // hookup object.
      QAction* entry = f.form->host().toolsEntry(QStringLiteral("actToolsPriceBook"));
      QVERIFY(entry);
      entry->trigger();
      auto* markets = f.form->findChild<MarketsHookup*>(QStringLiteral("marketsHookup"));
      QVERIFY(markets);
      MarketsWindow* window = markets->window();
      QVERIFY(window && QTest::qWaitForWindowExposed(window));
      failures << unreadableOnEveryPage(window, QStringLiteral("markets"), true);
      window->close();
    });
    verifyReadable(failures);
  }

  void dialogs_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("dialog");
    for (const QString& key : QStyleFactory::keys())
      for (const char* dialog : {"settings", "about", "news", "configurator"})
        QTest::addRow("%s %s", qPrintable(key), dialog) << key << QString::fromLatin1(dialog);
  }
  void dialogs() {
    QFETCH(QString, style);
    QFETCH(QString, dialog);
    QStringList failures;
    withStyle(style, [&] {
      Fixture f;
      std::unique_ptr<QWidget> window;
      if (dialog == QLatin1String("settings")) {
        // As the program opens it: the stored settings, and the pages of the features.
        bool seen = false;
        // whenModal runs the callback while the dialog is open; the callback checks each notebook
        // page with disabled controls left out, as this dialog uses the system's colours, then
        // rejects the dialog so the action returns.
        test::whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* options) {
          seen = true;
          for (int page = 0; page < options->notebook()->count(); ++page) {
            options->notebook()->setCurrentIndex(page);
            failures << unreadable(options, QStringLiteral("page%1").arg(page));
          }
          options->reject();
        });
        f.form->actApplicationSettingsExecute();
        // seen shows the dialog was opened at all; the return skips the checks below, which belong
        // to the other dialogs.
        QVERIFY(seen);
        return;
      }
      if (dialog == QLatin1String("about")) {
        auto* about = new TfrmDLGAbout(f.platform);
        window.reset(about);
      } else if (dialog == QLatin1String("news")) {
        // Two news lines give the viewer text to show.
        test::writeAll(f.profile() + QStringLiteral("/news.txt"),
                       "CONTRACT: Escort a freighter to Sirius\r\nBUY: Gold at 1,200 cr\r\n");
        window.reset(new TfrmDLGNewsViewer(f.platform, f.profile() + QLatin1Char('/'), f.pilot));
      } else {
        window.reset(new TfrmLoadOutEditor(f.platform, [&f] { return f.profile(); }));
      }
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      failures << unreadableOnEveryPage(window.get(), dialog);
      // Stacked pages not held by a tab widget were not reached by unreadableOnEveryPage, so each
      // of their pages is shown and checked here.
      for (QStackedWidget* pages : window->findChildren<QStackedWidget*>()) {
        if (pages->window() != window.get() || qobject_cast<QTabWidget*>(pages->parentWidget())) continue;
        for (int i = 0; i < pages->count(); ++i) {
          pages->setCurrentIndex(i);
          failures << unreadable(window.get(), QStringLiteral("%1-page%2").arg(dialog).arg(i));
        }
      }
    });
    verifyReadable(failures);
  }

  // A disabled control looks disabled: its caption is dimmer than an enabled one's, and still reads.
  void disabledSideButtonLooksDisabled() {
    Fixture f;
    TfrmOrbitra* window = f.form->frmOrbitra();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* osd = window->findChild<QToolButton*>(QStringLiteral("btnOrbitra"));
    auto* settings = window->findChild<QToolButton*>(QStringLiteral("btnSettings"));
    QVERIFY(osd && settings && !osd->isEnabled() && settings->isEnabled());
    // The brightest pixel right of the icon, 3 pixels inside the button's top and bottom, is taken
    // as the caption's brightness.
    const auto brightestCaption = [window](QToolButton* b) {
      const QImage shot = window->grab().toImage();
      const QRect r(b->mapTo(window, QPoint(b->iconSize().width() + 6, 3)),
                    QSize(b->width() - b->iconSize().width() - 9, b->height() - 6));
      int best = 0;
      const QImage crop = shot.copy(r);
      for (int y = 0; y < crop.height(); ++y)
        for (int x = 0; x < crop.width(); ++x) best = std::max(best, QColor(crop.pixel(x, y)).lightness());
      return best;
    };
    const int enabled = brightestCaption(settings), disabled = brightestCaption(osd);
    // The disabled caption must be more than 30 lightness steps dimmer, and the palette must hold
    // a disabled button-text colour different from the active one.
    QVERIFY2(disabled < enabled - 30, qPrintable(QStringLiteral("%1 vs %2").arg(disabled).arg(enabled)));
    QVERIFY(osd->palette().color(QPalette::Disabled, QPalette::ButtonText) !=
            osd->palette().color(QPalette::Active, QPalette::ButtonText));
  }
};

// As the program starts its application object: under Wine with Qt's FreeType font engine.
int main(int argc, char** argv) {
  StartArguments arguments(argc, argv);
  QApplication app(arguments.argc(), arguments.argv());
  // Qt assumes 96 DPI whatever the screen reports, so text sizes, and with them the pictures, do
  // not depend on the display.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestReadability test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, arguments.argc(), arguments.argv());
}

#include "test_readability.moc"
