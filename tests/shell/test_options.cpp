// The settings dialog and the configuration restore.

#include "FakePlatform.h"
#include "TestData.h"
#include "WhenModal.h"
#include "backup/RetentionPage.h"
#include "config/uBigIni.h"
#include "dashboard/SecondScreenHookup.h"
#include "dashboard/SecondScreenPage.h"
#include "desktop/DesktopPage.h"
#include "launcher/Launcher.h"
#include "shell/OrbitraApplication.h"
#include "shell/PathEdit.h"
#include "shell/uDLGOptions.h"
#include "shell/uMain.h"
#include "widgets/OrbitraStyle.h"
#include "window/uOrbitra.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace orbitra;
using orbitra::test::FakePlatform;
using orbitra::test::readAll;
using orbitra::test::whenModal;
using orbitra::test::writeAll;

// Registers Platform::Answer with Qt's meta-type system. restore_data can then store a QList of
// answers as a QTest data column and restore can QFETCH it; neither works for a type Qt does not
// know.
Q_DECLARE_METATYPE(orbitra::Platform::Answer)

namespace {

// A platform whose sound player fails the way the real one reports a damaged file.
class BrokenSoundPlatform : public FakePlatform {
 public:
  // Throws instead of playing, with the path followed by the message text. playButtons expects the
  // dialog to catch this SoundError and turn it into a single "Problem playing sound!" warning.
  void playSoundFileChecked(const QString& path) override {
    throw SoundError(path.toStdString() + ": Format not recognised.");
  }
};

// Gives each settings-action test its own temporary folder, fake platform and main form. Members
// are destroyed in reverse order, so the form goes before the platform it was built from, and the
// folder goes last.
struct Fixture {
  QTemporaryDir dir;
  FakePlatform platform;
  std::unique_ptr<TfrmMain> form;
  // The data folder does not exist until a test or the form makes it. cfg() and bak() are the
  // configuration file and its backup inside that folder.
  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString cfg() const { return data() + QStringLiteral("/Orbitra.cfg"); }
  QString bak() const { return data() + QStringLiteral("/Orbitra.bak"); }
  Fixture() {
    // The form takes its start-up defaults from these paths. The profile folder becomes
    // docs/EvochronLegacySE/ under the temporary folder, and the alert sounds come from a Sounds
    // folder beside the program's folder, for example program/Sounds/alert1.wav.
    platform.folders[QStringLiteral("Personal")] = dir.filePath(QStringLiteral("docs/"));
    platform.program = dir.filePath(QStringLiteral("program/orbitra"));
  }
  // FormCreate reads the configuration and makes its backup. The balloons and warnings raised
  // during start-up are cleared afterwards, so every count a test checks covers only what came
  // after start-up.
  TfrmMain& start() {
    form = std::make_unique<TfrmMain>(platform, data());
    form->FormCreate();
    platform.balloons.clear();
    platform.warnings.clear();
    return *form;
  }
  // Runs the settings action; action() gets the open dialog, then it is closed with OK or Cancel.
  template <typename Action>
  void runDialog(bool ok, Action action) {
    // Stays false if the action never opened a dialog. The QVERIFY below then fails, instead of
    // the test passing without its checks having run.
    bool seen = false;
    // The hook has to be set up before the call on the line that runs the action, because `seen`
    // is true after that call only if the callback ran while the call was still going on, with the
    // dialog open.
    whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      seen = true;
      action(d);
      // Closes the dialog through its own OK or Cancel button rather than accept or reject, so the
      // dialog's click handling decides what happens to the settings.
      d->findChild<QPushButton*>(ok ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"))->click();
    });
    // Runs the settings action, which calls the hook set up above while its dialog is open; `seen`
    // shows whether that happened.
    form->actApplicationSettingsExecute();
    QVERIFY(seen);
  }
  // Stamps the file with a modification time in 2000, so that isOld can later tell whether
  // anything rewrote it. The file must be open to set its time; ReadWrite creates the file if it
  // is missing.
  void setOld(const QString& file) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime));
  }
  // Only the year is compared. Any rewrite during the test moves the time stamp to the present, so
  // 2000 means the file was left alone.
  bool isOld(const QString& file) const { return QFileInfo(file).lastModified().date().year() == 2000; }
};

// Looks a widget up by object name. On a miss it logs "no <name>" first, so a renamed control can
// be identified from the output.
template <typename T>
T* child(QWidget* parent, const QString& name) {
  T* w = parent->findChild<T*>(name);
  if (!w) qWarning("no %s", qPrintable(name));
  return w;
}

// Shorthands for the text of a line edit and the state of a check box, each found by object name.
QString text(QWidget* dialog, const char* name) { return child<QLineEdit>(dialog, QString::fromLatin1(name))->text(); }

// Reads the named check box's state, found the same way as text() above, for the many checks on
// the dialog's switches.
bool checked(QWidget* dialog, const char* name) {
  return child<QCheckBox>(dialog, QString::fromLatin1(name))->isChecked();
}

}  // namespace

// The pages the tray form's features add to the dialog, in the order it makes them.
std::vector<FeaturePage> featurePages(Platform& platform) {
  // Built in the same order as the tray form builds its feature pages. The dialog then numbers
  // them 9, 10 and 11, and featurePage(1) is the second screen page, whose own buttons and check
  // boxes several tests leave out.
  return {RetentionSettingsPage({}), SecondScreenSettingsPage(nullptr), DesktopSettingsPage(platform)};
}

// Each slot builds its own platform and dialog, or its own Fixture, so no state passes from one
// test to the next.
class TestOptions : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // --- the dialog itself --------------------------------------------------------------------------

  void dialogFrameAndTree() {
    // Builds the dialog with all three feature pages, which gives the twelve notebook pages
    // compared below.
    FakePlatform platform;
    TfrmDLGOptions d(platform, nullptr, featurePages(platform));
    QCOMPARE(d.windowTitle(), QStringLiteral("Orbitra Configuration"));
    QCOMPARE(d.size(), QSize(769, 479));
    QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(d.selector()->width(), 280);
    QCOMPARE(d.notebook()->count(), 12);
    QStringList tree;
    // The iterator walks the tree depth-first, parents before children. Each entry is indented two
    // spaces per ancestor and records its label and PageOf, so "Backup Retention", two levels
    // deep, reads "    Backup Retention=9". No node points to pages 6, 7 or 8.
    for (QTreeWidgetItemIterator it(d.selector()); *it; ++it) {
      QString indent;
      for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) indent += "  ";
      tree << QStringLiteral("%1%2=%3").arg(indent, (*it)->text(0)).arg(TfrmDLGOptions::PageOf(*it));
    }
    // "Backup Retention" (under "Back-Ups"), "Second Screen" and "Desktop" are pages of our own.
    QCOMPARE(tree, (QStringList{"General=0", "  Game Locations=1", "  Back-Ups=2", "    Backup Retention=9",
                                "  Sounds And Notifications=5", "SE Mod Manager=3", "Tour Guide=4", "Second Screen=10",
                                "Desktop=11"}));
    // Only "General" opens expanded, so the top-level nodes read in their order.
    for (QTreeWidgetItemIterator it(d.selector()); *it; ++it)
      QCOMPARE((*it)->isExpanded(), *it == d.selector()->topLevelItem(0));
    // The dialog opens on the first node and on notebook page 0. Selecting each node in turn must
    // then show the page that PageOf gives for it.
    QCOMPARE(d.selector()->currentItem(), d.selector()->topLevelItem(0));
    QCOMPARE(d.notebook()->currentIndex(), 0);
    // Selects every node in turn, children included, so each tree entry's PageOf is checked
    // against the notebook page it actually brings up.
    for (QTreeWidgetItemIterator it(d.selector()); *it; ++it) {
      d.selector()->setCurrentItem(*it);
      QCOMPARE(d.notebook()->currentIndex(), TfrmDLGOptions::PageOf(*it));
    }
    // Only OK and Cancel (our own pages have buttons of their own).
    QStringList buttons;
    // Collects the texts of every push button outside the second screen page, in the order
    // findChildren returns them.
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (!d.featurePage(1)->isAncestorOf(b)) buttons << b->text();
    QCOMPARE(buttons, (QStringList{"OK", "Cancel"}));
  }

  // For each notebook page: the captions of its HeadingBars, and the texts of the labels that have
  // a buddy. Plain labels are skipped. Pages 6 to 8 have neither. The empty row texts on pages 9
  // and 10 are buddied labels without text.
  void pagesRowsAndCaptionBars() {
    FakePlatform platform;
    TfrmDLGOptions d(platform, nullptr, featurePages(platform));
    // Indexed by notebook page, so the position of each entry, not only its contents, says which
    // page it belongs to; the three empty entries are pages 6, 7 and 8.
    const QList<QStringList> bars = {
        {"General Settings"},
        {"Evochron Game Locations", "Arvoch Game Locations", "Other StarWraith Games Locations"},
        {"Back Up Settings"},
        {"Evochron Legacy SE Mod Manager"},
        {"Tour Guide Settings"},
        {"Sound, Alert and Notification Settings"},
        {},
        {},
        {},
        {"Backup Retention", "Keep The Newest Backups (0 = Keep All)"},
        {"Second Screen"},
        {"Desktop Settings"}};
    // Row labels per page in findChildren order; both "Notifiers : " rows, on page 0 and page 5,
    // are expected because the dialog shows that switch twice.
    const QList<QStringList> rows = {
        {"Legacy Profile Directory : ", "Notifiers : ", "Read Update (m/s) : ", "Read Enable : ", "Logging : ",
         "Orbitra Window : "},
        {"Legacy SE - Steam Link : ", "Legacy SE - Direct : ", "Mercenary - Direct : ", "Legends - Direct : ",
         "Renegades - Direct : ", "Alliance - Direct : ", "Arvoch Conflict - Direct : ",
         "Arvoch Alliance SE - Direct : ", "Starwraith 2 - Direct : ", "Starwraith 3 - Direct : ",
         "Riftspace - Direct : "},
        {"Backup Directory : ", "Perodic Enable : ", "Daily Enable : ", "Quest Backup Enable : "},
        {"SE Mod Repository : ", "Backup First : ", "Overwrite : "},
        {"Tour Guide Directory : "},
        {"Notifiers : ", "All Cargo Bays Used : ", "Cargo Full : ", "Cash Goal Reached : ", "Back-Up Created : ",
         "Daily Back-Up Created : ", "Quest Back-Up Created : ", "Waypoint Approach : "},
        {},
        {},
        {},
        {"After-Flight Backup : ", "Idle Time : ", "Daily : ", "Quests : ", "After-Flight : ", "Before-Restore : ", ""},
        {"Second Screen : ", "Port : ", "Network : ", "Address : ", "Token : ", "Status : ", ""},
        {"Start With Desktop : "}};
    // Checks the page count first, so the loop's bars[page] and rows[page] stay in range.
    QCOMPARE(d.notebook()->count(), bars.size());
    for (int page = 0; page < d.notebook()->count(); ++page) {
      QWidget* p = d.notebook()->widget(page);
      QStringList gotBars, gotRows;
      for (HeadingBar* bar : p->findChildren<HeadingBar*>()) gotBars << bar->text();
      for (QLabel* label : p->findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        gotRows << label->text();
        // Every row label has the same fixed width (minimum equals maximum), is bold, and is
        // aligned right and centred vertically.
        QCOMPARE(label->minimumWidth(), 176);
        QCOMPARE(label->maximumWidth(), 176);
        QVERIFY(label->font().bold());
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
      }
      QCOMPARE(gotBars, bars[page]);
      QCOMPARE(gotRows, rows[page]);
    }
    // Every check box checked as designed; the quest row hidden and disabled. Starting with the
    // desktop is off until the player turns it on; the second screen's page has boxes of its own.
    for (QCheckBox* box : d.findChildren<QCheckBox*>())
      if (!d.featurePage(1)->isAncestorOf(box))
        QVERIFY2(box->isChecked() == (box->objectName() != QLatin1String("chkStartAtLogin")),
                 qPrintable(box->objectName()));
    // This check box is read by name, so a missing control shows up through child's warning.
    auto* quest = child<QCheckBox>(&d, "chkQuestEnable");
    QVERIFY(!quest->isEnabled());
    // isVisibleTo asks whether the box is visible relative to the dialog. The dialog itself is
    // never shown, so isVisible would be false for every widget and would prove nothing.
    QVERIFY(!quest->isVisibleTo(&d));
    // Compares the spin box's width alone; the scroll bar beside it is checked in
    // updateSpeedControlsStayInStep.
    QCOMPARE(child<QSpinBox>(&d, "seUpdateSpeed")->width(), 72);
  }

  // Each row gives the edit's object name, the picker title, a filter in "description|pattern"
  // form (empty for a folder), and the path the fake picker hands back.
  void fileAndFolderEdits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    // An empty answer queues nothing for the picker. The edit must then keep its earlier text
    // "before".
    QTest::addColumn<QString>("answer");  // what the picker returns; empty: cancelled
    QTest::newRow("game") << "feRiftspace"
                          << "Find EXE File"
                          << "Application Files (*.exe)|*.exe"
                          << "/games/Rift Space/RiftSpace.exe";
    QTest::newRow("game, cancelled") << "feLegacySE"
                                     << "Find EXE File"
                                     << "Application Files (*.exe)|*.exe"
                                     << "";
    QTest::newRow("sound") << "feAlert3"
                           << "Select Sound for Event"
                           << "Windows Wave Files (*.wav)|*.wav"
                           << "/sounds/goal.wav";
    QTest::newRow("folder") << "deBackup"
                            << "Backup Directory"
                            << ""
                            << "/backups";
  }
  void fileAndFolderEdits() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, answer);
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    // Looks the edit up as a PathEdit, so its picker title, filter and selector action can be read
    // directly.
    auto* edit = child<PathEdit>(&d, name);
    QCOMPARE(edit->dialogTitle(), title);
    QCOMPARE(edit->filter(), filter);
    edit->setText(QStringLiteral("before"));
    if (!answer.isEmpty()) platform.fileAnswers.enqueue(answer);
    // Triggers the edit's button action, as a click would. The picker has to go through the
    // platform exactly once, with the row's title.
    edit->selectorAction()->trigger();
    QCOMPARE(platform.pickerTitles, QStringList{title});
    QCOMPARE(edit->text(), answer.isEmpty() ? QStringLiteral("before") : answer);
    // Only the sound edits, whose names begin with feAlert, are checked for the selector's tool
    // tip.
    if (name.startsWith(QLatin1String("feAlert")))
      QCOMPARE(edit->selectorAction()->toolTip(), QStringLiteral("Click to open file selector"));
  }

  // The spin box and the scroll bar share the range 500 to 10000. The bar's page step of 10 is
  // what the step below relies on.
  void updateSpeedControlsStayInStep() {
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    auto* se = child<QSpinBox>(&d, "seUpdateSpeed");
    auto* sb = child<QScrollBar>(&d, "sbUpdateSpeed");
    QCOMPARE(se->minimum(), 500);
    QCOMPARE(se->maximum(), 10000);
    QCOMPARE(sb->minimum(), 500);
    QCOMPARE(sb->maximum(), 10000);
    QCOMPARE(sb->pageStep(), 10);
    ConfigValues values;
    values.set(CfgKey::UpdateSpeed, int32_t(1750));
    // Loading 1750 fills only the spin box. The bar stays at its minimum of 500.
    d.LoadSettings(values);
    QCOMPARE(se->value(), 1750);
    QCOMPARE(sb->value(), 500);  // filling the box does not move the bar
    // One page step moves the bar from 500 to 510, and the spin box follows it to 510, replacing
    // the loaded 1750.
    sb->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(se->value(), 510);
    // The link also works the other way: setting the spin box moves the bar to the same value.
    se->setValue(9000);
    QCOMPARE(sb->value(), 9000);
    // 20000 is above the spin box's maximum. The box clamps it, so Settings() reports 10000.
    values.set(CfgKey::UpdateSpeed, int32_t(20000));  // outside the range the dialog offers
    d.LoadSettings(values);
    QCOMPARE(d.Settings().integer(CfgKey::UpdateSpeed), 10000);
  }

  // The box starts checked, like every check box on the page. The first click turns it off and
  // raises one warning; the second click turns it back on and adds none.
  void readEnableWarnsWhenTurnedOff() {
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    auto* box = child<QCheckBox>(&d, "chkUpdateEnabled");
    box->click();
    QCOMPARE(platform.warnings.size(), 1);
    QCOMPARE(platform.warnings[0].caption, QStringLiteral("Orbitra"));
    QCOMPARE(platform.warnings[0].message,
             QStringLiteral("Turning this off will disable several features of Orbitra!"));
    box->click();  // on again: no warning
    QCOMPARE(platform.warnings.size(), 1);
  }

  // DoNotifiers is shown by two boxes, chkNotifiers and chkNotifiers1. Loading false clears
  // chkNotifiers1, and clicking that box must check chkNotifiers as well and make Settings()
  // report true.
  void notifierBoxesShowOneSwitch() {
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    ConfigValues values;
    values.set(CfgKey::DoNotifiers, false);
    d.LoadSettings(values);
    QVERIFY(!checked(&d, "chkNotifiers1"));
    child<QCheckBox>(&d, "chkNotifiers1")->click();
    QVERIFY(checked(&d, "chkNotifiers"));
    QVERIFY(d.Settings().boolean(CfgKey::DoNotifiers));
  }

  // Row i's button is named btnGetPage for i = 0 and btnGetPage<i> for i = 1 to 10. Its tool tip
  // is the page GameByKey gives for that row's game, and a click must open exactly that page
  // through the platform.
  void pageButtonsAndOldGamesLink() {
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    const QList<CfgKey> rowGames = {CfgKey::GamesLegacySteam,    CfgKey::GamesLegacy,         CfgKey::GamesMercenary,
                                    CfgKey::GamesLegends,        CfgKey::GamesRenegades,      CfgKey::GamesAlliance,
                                    CfgKey::GamesArvochConflict, CfgKey::GamesArvochAlliance, CfgKey::GamesStarWraith2,
                                    CfgKey::GamesStarWraith3,    CfgKey::GamesRiftSpace};
    for (int i = 0; i < rowGames.size(); ++i) {
      const QString name = i == 0 ? QStringLiteral("btnGetPage") : QStringLiteral("btnGetPage%1").arg(i);
      auto* button = child<QToolButton>(&d, name);
      QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
      const QString page = QString::fromStdString(GameByKey(rowGames[i]).page);
      QVERIFY(page.startsWith(QLatin1String("https://")));
      QCOMPARE(button->toolTip(), page);
      platform.shellOpens.clear();
      button->click();
      QCOMPARE(platform.shellOpens, QStringList{page});
    }
    // The hint is trimmed; an empty one opens nothing.
    auto* first = child<QToolButton>(&d, "btnGetPage");
    // The click uses the tool tip as it reads at that moment. Padded text is opened trimmed, and a
    // tip of spaces alone opens nothing, so only one entry is recorded.
    first->setToolTip(QStringLiteral("  https://example.org/x  "));
    platform.shellOpens.clear();
    first->click();
    first->setToolTip(QStringLiteral("   "));
    first->click();
    QCOMPARE(platform.shellOpens, QStringList{"https://example.org/x"});

    // Both the text link and the image beside it open OldGamesPage, one shell open per click.
    auto* link = child<QLabel>(&d, "lblOldGames");
    QCOMPARE(link->text(),
             QStringLiteral("Click here, or the image to the left to launch the Starwraith Old Games Page"));
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    platform.shellOpens.clear();
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::mouseClick(child<QLabel>(&d, "imgHint1"), Qt::LeftButton);
    const QString oldGames = QString::fromStdString(OldGamesPage());
    QCOMPARE(platform.shellOpens, (QStringList{oldGames, oldGames}));
    // A synthetic enter event makes the link italic and underlined; a leave event takes both away
    // again.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    QVERIFY(link->font().italic() && link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QVERIFY(!link->font().italic() && !link->font().underline());
  }

  // All seven alert edits point at an existing file except feAlert4, which points at a missing
  // one. Seven clicks give six sounds and no warning, so a missing file is skipped without a
  // message.
  void playButtons() {
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("alert.wav"));
    QVERIFY(writeAll(wave, "RIFF"));
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    for (int i = 1; i <= 7; ++i) child<QLineEdit>(&d, QStringLiteral("feAlert%1").arg(i))->setText(wave);
    child<QLineEdit>(&d, "feAlert4")->setText(dir.filePath(QStringLiteral("missing.wav")));
    for (int i = 1; i <= 7; ++i) child<QToolButton>(&d, QStringLiteral("btnPlayAlert%1").arg(i))->click();
    QCOMPARE(platform.sounds.size(), 6);
    QVERIFY(platform.warnings.isEmpty());

    // Uses the platform whose player throws. The thrown SoundError must become exactly one warning
    // captioned "Configuration".
    BrokenSoundPlatform broken;
    TfrmDLGOptions d2(broken);
    child<QLineEdit>(&d2, "feAlert7")->setText(wave);
    child<QToolButton>(&d2, "btnPlayAlert7")->click();
    QCOMPARE(broken.warnings.size(), 1);
    QCOMPARE(broken.warnings[0].caption, QStringLiteral("Configuration"));
    QCOMPARE(broken.warnings[0].message, QStringLiteral("Problem playing sound!"));
  }

  // Loading every dialog key and reading it back through Settings() must return the same text. A
  // key without a control, or a control that changes its value, fails here.
  void everyDialogKeyHasAControl() {
    FakePlatform platform;
    TfrmDLGOptions d(platform);
    ConfigValues in;
    int n = 0;
    for (CfgKey key : DialogKeys()) {
      const ConfigKey& k = KeyInfo(key);
      // One counter numbers the strings ("value 1", "value 2", …) and also decides the booleans:
      // true when the counter's new value is even. The integer 4321 lies inside UpdateSpeed's 500
      // to 10000, so no clamping changes it.
      if (k.type == CfgType::String) in.set(key, "value " + std::to_string(++n));
      if (k.type == CfgType::Boolean) in.set(key, (++n % 2) == 0);
      if (k.type == CfgType::Integer) in.set(key, int32_t(4321));
    }
    d.LoadSettings(in);
    const ConfigValues out = d.Settings();
    for (CfgKey key : DialogKeys()) {
      QVERIFY2(out.has(key), KeyInfo(key).key.c_str());
      QCOMPARE(out.text(key), in.text(key));
    }
  }

  // --- the settings action ------------------------------------------------------------------------

  void dialogIsFilledFromTheFileAndCancelChangesNothing() {
    // The configuration is written before start(), so start-up reads it. The changes to memory
    // made afterwards then differ from the file.
    Fixture f;
    QDir().mkpath(f.data());
    QVERIFY(writeAll(f.cfg(),
                     "[Options]\r\nUpdateSpeed=700\r\nDoNotifiers=0\r\nOnTop=0\r\nLogging=0\r\n"
                     "[Games]\r\nLegacy=/games/els\r\n[Directories]\r\nModRepository=/mods\r\n"));
    TfrmMain& form = f.start();
    // Keys present in the file (Legacy, DoNotifiers) must be shown with the file's values. The
    // backup folder, absent from the file, is shown from memory as "/memory/backups/".
    form.core().fOptions.Games.Legacy = "/in/memory/only";
    form.core().fOptions.DoNotifiers = true;  // the dialog shows the file's value all the same
    form.core().fOptions.BackupDir = "/memory/backups/";
    const optionsRec before = form.core().fOptions;
    const QByteArray file = readAll(f.cfg());
    // Setting the file's time stamp back lets the later isOld check prove that Cancel wrote
    // nothing. Removing the backup lets the later check prove that opening the dialog made a new
    // one.
    f.setOld(f.cfg());
    QFile::remove(f.bak());
    f.runDialog(false, [&](TfrmDLGOptions* d) {
      QCOMPARE(child<QSpinBox>(d, "seUpdateSpeed")->value(), 700);
      QCOMPARE(text(d, "feLegacySE"), QStringLiteral("/games/els"));  // from the file, not from memory
      QCOMPARE(text(d, "feLegends"), QStringLiteral("C:\\sw3dg\\EvochronLegends\\EvochronLegends.exe"));
      QCOMPARE(text(d, "feRenegades"), QStringLiteral("C:\\sw3dg\\EvochronRenegades\\EvochronRenegades.EXE"));
      QCOMPARE(text(d, "feStarWraith2"), QString());
      QCOMPARE(text(d, "txtGamesLegacySteam"), QStringLiteral("steam://rungameid/398170"));
      QCOMPARE(text(d, "deProfileDir"), f.dir.filePath(QStringLiteral("docs/EvochronLegacySE/")));
      QCOMPARE(text(d, "deBackup"), QStringLiteral("/memory/backups/"));
      QCOMPARE(text(d, "deModRepository"), QStringLiteral("/mods"));
      QCOMPARE(text(d, "deTourGuideDirectory"), QString::fromStdString(before.TourGuidesDir));
      QCOMPARE(text(d, "feAlert1"), f.dir.filePath(QStringLiteral("program/Sounds/alert1.wav")));
      QCOMPARE(text(d, "feAlert7"), f.dir.filePath(QStringLiteral("program/Sounds/alert5.wav")));
      QVERIFY(!checked(d, "chkNotifiers"));
      QVERIFY(!checked(d, "chkOnTop"));
      QVERIFY(!checked(d, "chkLogging"));
      QVERIFY(checked(d, "chkUpdateEnabled"));
      QVERIFY(checked(d, "chkPerodicEnable"));
      // Changes that Cancel throws away.
      child<QSpinBox>(d, "seUpdateSpeed")->setValue(5000);
      child<QLineEdit>(d, "feLegacySE")->setText(QStringLiteral("/elsewhere"));
    });
    QCOMPARE(readAll(f.cfg()), file);
    QVERIFY(f.isOld(f.cfg()));
    QCOMPARE(form.core().fOptions.UpdateSpeed, before.UpdateSpeed);
    QCOMPARE(form.core().fOptions.Games.Legacy, before.Games.Legacy);
    // 850 is the file's UpdateSpeed of 700 plus 150, the same offset that
    // pollingIntervalFollowsTheSetting checks.
    QCOMPARE(form.tmrMain()->interval(), 850);
    // Once closed, the dialog is no longer a child of the form.
    QVERIFY(form.findChildren<TfrmDLGOptions*>().isEmpty());  // freed
    // The backup is renewed and announced all the same.
    QCOMPARE(readAll(f.bak()), file);
    QCOMPARE(f.platform.balloons.size(), 1);
    QCOMPARE(f.platform.balloons[0].title, QStringLiteral("Configuration"));
    QCOMPARE(f.platform.balloons[0].text, QStringLiteral("Config Backed Up!"));
  }

  // Starts with no configuration file. Showing the main window first gives the stay-on-top check
  // something to see change.
  void okWritesEveryKeyInOrderAndApplies() {
    Fixture f;
    TfrmMain& form = f.start();
    QVERIFY(!QFile::exists(f.cfg()));
    form.actMainShowMainWindowExecute();
    QVERIFY(form.frmOrbitra()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QString profile = f.dir.filePath(QStringLiteral("my profile"));
    f.runDialog(true, [&](TfrmDLGOptions* d) {
      child<QSpinBox>(d, "seUpdateSpeed")->setValue(2500);
      child<QLineEdit>(d, "feLegacySE")->setText(QStringLiteral("/games/Legacy SE/EvochronLegacySE.exe"));
      child<QLineEdit>(d, "txtGamesLegacySteam")->clear();
      child<QLineEdit>(d, "deProfileDir")->setText(profile);
      child<QLineEdit>(d, "deBackup")->setText(QStringLiteral("/backups"));
      child<QLineEdit>(d, "feAlert2")->setText(QStringLiteral("/sounds/full.wav"));
      child<QCheckBox>(d, "chkOnTop")->setChecked(false);
      child<QCheckBox>(d, "chkNotifiers")->setChecked(false);
      child<QCheckBox>(d, "chkUpdateEnabled")->setChecked(false);
    });
    // Every key the dialog shows, defaults included, in the order of writing within each section.
    QMap<QString, QStringList> keysBySection;
    QStringList sections;
    QString section;
    // Splitting on '\n' and trimming removes each '\r'. A "[Name]" line starts a section, and
    // every "key=" line is filed under the section it falls in.
    for (const QByteArray& raw : readAll(f.cfg()).split('\n')) {
      const QString line = QString::fromUtf8(raw).trimmed();
      if (line.startsWith(QLatin1Char('['))) {
        section = line.mid(1, line.size() - 2);
        sections << section;
      } else if (line.contains(QLatin1Char('='))) {
        keysBySection[section] << line.section(QLatin1Char('='), 0, 0);
      }
    }
    // Sections are listed in the order DialogKeys first reaches them, with keys in DialogKeys
    // order inside each. This is the layout the written file must match exactly.
    QMap<QString, QStringList> expected;
    QStringList expectedSections;
    for (CfgKey key : DialogKeys()) {
      const ConfigKey& k = KeyInfo(key);
      const QString s = QString::fromStdString(k.section);
      if (!expectedSections.contains(s)) expectedSections << s;
      expected[s] << QString::fromStdString(k.key);
    }
    // The sections of our own pages are written only when their values changed: none here.
    QCOMPARE(sections, expectedSections);
    QCOMPARE(keysBySection, expected);
    // The "?" default tells a LegacySteam key written with an empty value apart from a key that is
    // missing altogether.
    TBigIniFile ini(f.cfg().toStdString());
    QCOMPARE(ini.ReadString("Options", "UpdateSpeed", ""), std::string("2500"));
    QCOMPARE(ini.ReadString("Options", "ReadEnable", ""), std::string("0"));
    QCOMPARE(ini.ReadString("Games", "LegacySteam", "?"), std::string());
    QCOMPARE(ini.ReadString("Games", "Mercenary", ""),
             std::string("C:\\sw3dg\\EvochronMercenary\\EvochronMercenary.exe"));
    // The file keeps the profile folder exactly as typed, with no trailing separator. Memory,
    // checked below, has "/" appended.
    QCOMPARE(ini.ReadString("Directories", "LegacyProfile", ""), profile.toStdString());  // as typed
    ini.Close();

    // Memory: the timer, the switches, every path (the profile and backup folders with a separator).
    QCOMPARE(form.core().fOptions.UpdateSpeed, 2500);
    // 2650 is the new UpdateSpeed of 2500 plus 150.
    QCOMPARE(form.tmrMain()->interval(), 2650);
    QVERIFY(!form.core().fOptions.ReadEnable);
    QVERIFY(!form.core().fOptions.DoNotifiers);
    QCOMPARE(form.core().fOptions.LegacyProfile, (profile + "/").toStdString());
    QCOMPARE(form.core().fOptions.BackupDir, std::string("/backups/"));
    QCOMPARE(form.core().fOptions.Games.Legacy, std::string("/games/Legacy SE/EvochronLegacySE.exe"));
    QCOMPARE(form.core().fOptions.Sounds.CargoFull, std::string("/sounds/full.wav"));
    QVERIFY(form.core().fOptions.Games.LegacySteam.empty());
    // Runs the update tick by hand so the actions' enabled states are refreshed. The Steam launch
    // is disabled because its path is now empty.
    form.tmrUpdateTimer();
    QVERIFY(!form.action(QStringLiteral("actLaunchLegacyViaSteam"))->isEnabled());
    QVERIFY(!form.frmOrbitra()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // After OK the backup holds exactly what was just written.
    QCOMPARE(readAll(f.bak()), readAll(f.cfg()));
    QVERIFY(f.platform.balloons.isEmpty());  // notifiers are off now

    // Confirming again without a change leaves the file alone.
    f.setOld(f.cfg());
    f.runDialog(true, [](TfrmDLGOptions*) {});
    QVERIFY(f.isOld(f.cfg()));
    // One change rewrites it.
    f.runDialog(true, [](TfrmDLGOptions* d) { child<QCheckBox>(d, "chkLogging")->setChecked(false); });
    QVERIFY(!f.isOld(f.cfg()));
  }

  // A path read in another encoding than the system's (a Latin-1 folder name carried over from
  // Windows) is shown with a replacement character; OK without touching it keeps its bytes.
  void okKeepsTheBytesOfUnchangedTexts() {
    Fixture f;
    QDir().mkpath(f.data());
    // The byte 0xEB on its own is not valid UTF-8, so the dialog shows U+FFFD in its place.
    const QByteArray profile = "LegacyProfile=/games/Zo\xEB/\r\n";
    const QByteArray game = "Legacy=/games/Zo\xEB/els.exe\r\n";
    QVERIFY(writeAll(f.cfg(), "[Games]\r\n" + game + "[Directories]\r\n" + profile));
    f.start();
    // Only the profile folder's text is checked for the replacement character; both paths must
    // nevertheless come back byte for byte.
    f.runDialog(true, [](TfrmDLGOptions* d) { QVERIFY(text(d, "deProfileDir").contains(QChar(0xFFFD))); });
    // After an OK with nothing touched, both keys must still hold their original bytes, not the
    // replacement character.
    const QByteArray written = readAll(f.cfg());
    QVERIFY2(written.contains(profile), written.constData());
    QVERIFY2(written.contains(game), written.constData());
    // A text the user changed is written as typed.
    f.runDialog(true, [](TfrmDLGOptions* d) {
      // A changed text is written as UTF-8, so ë becomes the bytes C3 AB. The game path,
      // untouched, keeps its single original byte.
      child<QLineEdit>(d, "deProfileDir")->setText(QStringLiteral("/games/Zo\u00EB/"));
    });
    QVERIFY(readAll(f.cfg()).contains("LegacyProfile=/games/Zo\xC3\xAB/\r\n"));
    QVERIFY(readAll(f.cfg()).contains(game));
  }

  // The lowest value, the default and the highest value of the spin box's range.
  void pollingIntervalFollowsTheSetting_data() {
    QTest::addColumn<int>("speed");
    QTest::newRow("fastest") << 500;
    QTest::newRow("default") << 1000;
    QTest::newRow("slowest") << 10000;
  }
  void pollingIntervalFollowsTheSetting() {
    QFETCH(int, speed);
    Fixture f;
    TfrmMain& form = f.start();
    f.runDialog(true, [&](TfrmDLGOptions* d) { child<QSpinBox>(d, "seUpdateSpeed")->setValue(speed); });
    // The main timer runs 150 ms behind the setting. For example, 500 gives 650 and 10000 gives
    // 10150.
    QCOMPARE(form.tmrMain()->interval(), speed + 150);
    QCOMPARE(form.core().fOptions.UpdateSpeed, speed);
  }

  // A stored ReadEnable=0 clears the box while the dialog is being filled. That raises the same
  // warning as turning it off by hand, and the warning is already there by the time the dialog is
  // open.
  void storedReadEnableOffWarnsWhileFilling() {
    Fixture f;
    QDir().mkpath(f.data());
    QVERIFY(writeAll(f.cfg(), "[Options]\r\nReadEnable=0\r\n"));
    f.start();
    int warningsWhenShown = -1;
    f.runDialog(false, [&](TfrmDLGOptions*) { warningsWhenShown = f.platform.warnings.size(); });
    QCOMPARE(warningsWhenShown, 1);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Orbitra"));
  }

  void everyWayInOpensTheSameDialog_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("tray menu") << "menu";
    QTest::newRow("middle click") << "middle";
    QTest::newRow("Orbitra window") << "window";
  }
  void everyWayInOpensTheSameDialog() {
    QFETCH(QString, way);
    Fixture f;
    TfrmMain& form = f.start();
    int open = 0;
    // While the dialog is open, the action is asked for again. The dialog count, taken before and
    // after that request, must never go above 1.
    whenModal<TfrmDLGOptions>([&](TfrmDLGOptions* d) {
      open = form.findChildren<TfrmDLGOptions*>().size();
      form.actApplicationSettingsExecute();  // a second request while it is open opens no second one
      open = std::max<int>(open, form.findChildren<TfrmDLGOptions*>().size());
      d->reject();
    });
    // The same dialog must come from the tray menu action, from a middle click on the tray icon
    // (the signal is emitted directly), and from the Orbitra window's settings button.
    if (way == QLatin1String("menu"))
      form.action(QStringLiteral("actApplicationSettings"))->trigger();
    else if (way == QLatin1String("middle"))
      Q_EMIT form.sysTray()->activated(QSystemTrayIcon::MiddleClick);
    else
      child<QToolButton>(form.frmOrbitra(), "btnSettings")->click();
    QCOMPARE(open, 1);
    // With no configuration file, opening the dialog announces no backup.
    QCOMPARE(f.platform.balloons.size(), 0);  // no configuration file yet, so no backup to announce
  }

  // --- restoring the backup -----------------------------------------------------------------------

  void restore_data() {
    // Each row says whether a backup exists, the answers queued for the confirmation question
    // (none when no question is expected), and whether the file should end up restored.
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QList<Platform::Answer>>("answers");
    QTest::addColumn<bool>("restored");
    QTest::newRow("no backup") << false << QList<Platform::Answer>{} << false;
    QTest::newRow("no") << true << QList<Platform::Answer>{Platform::Answer::No} << false;
    // Cancel stands for the question's window being closed, and must count as a refusal.
    QTest::newRow("window closed") << true << QList<Platform::Answer>{Platform::Answer::Cancel} << false;
    QTest::newRow("yes") << true << QList<Platform::Answer>{Platform::Answer::Yes} << true;
  }
  void restore() {
    QFETCH(bool, backup);
    QFETCH(QList<Platform::Answer>, answers);
    QFETCH(bool, restored);
    Fixture f;
    QDir().mkpath(f.data());
    // start() backs up this content. Showing the main window creates the timers whose state the
    // warning hook inspects.
    const QByteArray saved = "[Options]\r\nUpdateSpeed=3000\r\n[Graph]\r\nValue50=77\r\n";
    QVERIFY(writeAll(f.cfg(), saved));
    TfrmMain& form = f.start();  // makes the backup
    form.actMainShowMainWindowExecute();
    const QByteArray current = "[Options]\r\nUpdateSpeed=600\r\n";
    QVERIFY(writeAll(f.cfg(), current));
    // With a backup, its time stamp is set back, so it can be seen to carry over to the restored
    // file. Without one, the backup made by start-up is deleted.
    if (backup)
      f.setOld(f.bak());
    else
      QVERIFY(QFile::remove(f.bak()));
    for (Platform::Answer a : answers) f.platform.answers.enqueue(a);
    // While "Back-Up Restored!" is open the event loop runs: no timer that writes the configuration
    // (the Orbitra window's placement, the backup timetable's day and hour) may still be running.
    QStringList writersRunning;
    // Runs while the restore message is showing. It records every active timer among the
    // daily-events timer and the Orbitra window's timers, if that window still exists.
    f.platform.onWarning = [&](const QString&, const QString& message) {
      if (!message.startsWith(QLatin1String("Back-Up Restored!"))) return;
      QList<QTimer*> writers{form.tmrDailyEvents()};
      if (TfrmOrbitra* window = form.frmOrbitra()) writers += window->findChildren<QTimer*>();
      for (QTimer* t : writers)
        if (t->isActive()) writersRunning << t->objectName();
    };

    // Runs the restore. With a backup, it asks "Are you sure?" and takes the answer queued above.
    form.actToolsRestoreConfigExecute();
    // Clears the hook, which holds the form and the local list by reference, before any later
    // warning could call it.
    f.platform.onWarning = nullptr;
    QCOMPARE(writersRunning, QStringList());
    // With no backup there is no question, only the one warning captioned "Tools".
    if (!backup) {
      QVERIFY(f.platform.questions.isEmpty());
      QCOMPARE(f.platform.warnings.size(), 1);
      QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Tools"));
      QCOMPARE(f.platform.warnings[0].message, QStringLiteral("The back-up for the configuration doesn't exist!"));
    } else {
      QCOMPARE(f.platform.questions, QStringList{"Are you sure?"});
    }
    // Refused or impossible: the current file is left as it was, and the program keeps running
    // with its main timer active.
    if (!restored) {
      QCOMPARE(readAll(f.cfg()), current);
      QVERIFY(!form.Terminated());
      QVERIFY(form.tmrMain()->isActive());
      return;
    }
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Tools"));
    QCOMPARE(f.platform.warnings[0].message,
             QStringLiteral("Back-Up Restored!\n\rTo Reload from the new config, restart.\n\rOrbitra is shutting down "
                            "to allow this to happen."));
    QCOMPARE(readAll(f.cfg()), saved);
    QVERIFY(f.isOld(f.cfg()));  // the backup's time stamp kept
    // The program ends without its shutdown save: nothing writes the restored file any more.
    QVERIFY(form.Terminated());
    QVERIFY(!form.frmOrbitra());
    for (QTimer* t : {form.tmrMain(), form.tmrUpdate(), form.tmrDailyEvents(), form.tmrUpdateBUList()})
      QVERIFY(!t->isActive());
    // Closing the form must not write over the restored file.
    form.FormClose();
    QCOMPARE(readAll(f.cfg()), saved);
    // The old form is destroyed before start() builds the next one.
    f.form.reset();
    // The next start reads the restored file and backs it up at once.
    TfrmMain& next = f.start();
    // The next form reads UpdateSpeed 3000 from the restored file, and backs up that same content
    // at start-up.
    QCOMPARE(next.core().fOptions.UpdateSpeed, 3000);
    QCOMPARE(readAll(f.bak()), saved);
  }

  // Runs only on Linux, where /proc/self/mem exists.
  void failedRestoreLeavesTheConfigurationAlone() {
#ifndef Q_OS_LINUX
    QSKIP("needs a file that cannot be read even by root");
#else
    Fixture f;
    QDir().mkpath(f.data());
    QVERIFY(writeAll(f.cfg(), "[Options]\r\nUpdateSpeed=600\r\n"));
    TfrmMain& form = f.start();
    // A file every read of which fails, whoever reads it.
    QVERIFY(QFile::remove(f.bak()));
    // The link leads to the memory file of whichever process opens it. Reading that file from its
    // start fails, so the restore's read of the backup fails too.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), f.bak()));
    f.platform.answers.enqueue(Platform::Answer::Yes);
    form.actToolsRestoreConfigExecute();
    // The configuration keeps its bytes, and a single "Tools" warning beginning with "The back-up
    // could not be restored!" reports the failure.
    QCOMPARE(readAll(f.cfg()), QByteArray("[Options]\r\nUpdateSpeed=600\r\n"));
    QCOMPARE(f.platform.warnings.size(), 1);
    QCOMPARE(f.platform.warnings[0].caption, QStringLiteral("Tools"));
    QVERIFY(f.platform.warnings[0].message.startsWith(QLatin1String("The back-up could not be restored!")));
    // Unlike a successful restore, a failed one does not end the program.
    QVERIFY(!form.Terminated());
    // The two entries are the configuration file and the backup link. A temporary copy left by the
    // restore would make three.
    QCOMPARE(QDir(f.data()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
#endif
  }
};

// Builds the program's own application object, rather than using a QTEST_ macro, and then runs
// every test under it.
int main(int argc, char** argv) {
  // OrbitraApplication is created before any test runs, since the dialogs and forms the tests
  // build are widgets and need the application object to exist.
  orbitra::OrbitraApplication app(argc, argv);
  // The test object is created after the application object, so it is destroyed before it when
  // main returns.
  TestOptions t;
  // qExec receives the command-line arguments, so a single test function or data row can be chosen
  // by name when running.
  return QTest::qExec(&t, argc, argv);
}
#include "test_options.moc"
