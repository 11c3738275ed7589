// The ship configurator, its ribbon, its slot picker and the keeper of its one window.

#include "../shell/WhenModal.h"
#include "FakePlatform.h"
#include "TestData.h"
#include "Widgets.h"
#include "builds/LoadOutEditorHost.h"
#include "builds/uDLGExportToEvochron.h"
#include "builds/uLoadOutEditor.h"
#include "gamedata/uGameData.h"
#include "resources/ImageLists.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace orbitra;
using orbitra::test::child;
using orbitra::test::labelOf;
using orbitra::test::FakePlatform;
using orbitra::test::whenModal;
using orbitra::test::writeAll;

// Registers Platform::Answer with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it as a data column in closingAsksAndFreesWhateverTheAnswer. Without it those templates do
// not compile for this enum.
Q_DECLARE_METATYPE(orbitra::Platform::Answer)

namespace {

// Collects every entry of a combo box in index order, so a whole list can be checked against an
// expected QStringList in one QCOMPARE. An empty box gives an empty list.
QStringList items(const QComboBox* box) {
  QStringList list;
  for (int i = 0; i < box->count(); ++i) list.append(box->itemText(i));
  return list;
}

// Converts the label's pixmap to ARGB32 so that two pictures compare pixel by pixel with QImage's
// operator==, whatever format each pixmap was stored in.
QImage imageOf(const QLabel* label) { return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }

// Renders entry index of the hull image list at 100x99, the size asserted for the imgHull label,
// and converts it the same way as imageOf. Comparing the two shows which list entry the form is
// displaying.
QImage hullPicture(int index) {
  return ilHull128().pixmap(index, QSize(100, 99)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Object names of the seven limit scroll bars, in the same order as the caption list in
// createdWithTheDesignValues. Loops use it to check or set every bar, so a new bar means updating
// both lists together.
const QStringList AllLimitBars = {QStringLiteral("sbCrew"),         QStringLiteral("sbEquipment"),
                                  QStringLiteral("sbCMLimit"),      QStringLiteral("sbHardpointLimit"),
                                  QStringLiteral("sbArmorLimit"),   QStringLiteral("sbFuelTankLimit"),
                                  QStringLiteral("sbCargoBayLimit")};

}  // namespace

// Each test starts from a fresh FakePlatform and an empty temporary profile folder set up in init.
// cleanup deletes the test-owned editor, so no window outlives its test.
class TestLoadOutEditor : public QObject {
  Q_OBJECT

  FakePlatform platform;
  // Export tests write template files into this folder before creating the editor, because the
  // editor finds the folder only through its path callback.
  std::unique_ptr<QTemporaryDir> profileDir;  // fresh for every test
  // Owned here so that cleanup can delete it. Tests that need a self-deleting window create their
  // own with new instead.
  std::unique_ptr<TfrmLoadOutEditor> editor;

  // The path callback reads profileDir when it is called rather than copying the path now, so it
  // always follows the current test's folder. No settings callback is passed, which leaves
  // actWindowSettings disabled, as saveDoesNothingAndSettingsOpensTheDialog checks.
  TfrmLoadOutEditor* newEditor() {
    editor = std::make_unique<TfrmLoadOutEditor>(platform, [this] { return profileDir->path(); });
    // The editor deletes itself on close, as closingAsksAndFreesWhateverTheAnswer shows. With that
    // left on, closing would post a deleteLater for an object the unique_ptr also deletes.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    return editor.get();
  }

  // Selects an entry by its visible text, so the form's change handlers run as if a user picked
  // it. Choosing the entry that is already current emits no change signal. A failed QVERIFY2
  // returns only from this helper; the calling test goes on, but the failure is still recorded.
  void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
  }

 private Q_SLOTS:
  // Replacing the platform clears any recorded questions, events and queued answers. Replacing the
  // QTemporaryDir removes the previous test's folder.
  void init() {
    platform = FakePlatform();
    profileDir = std::make_unique<QTemporaryDir>();
    QVERIFY(profileDir->isValid());
  }
  // Deletes the editor after each test so that no window or state carries into the next one.
  void cleanup() { editor.reset(); }

  void createdWithTheDesignValues() {
    TfrmLoadOutEditor* form = newEditor();
    QCOMPARE(form->windowTitle(), QStringLiteral("Ship Configurator"));
    // A brand-new build already counts as modified, which is why New and Close ask the save
    // question even when nothing has been touched.
    QVERIFY(form->modified());
    QVERIFY(form->fileName().isEmpty());

    auto* hull = child<QComboBox>(form, QStringLiteral("cboHull"));
    QVERIFY(hull && !hull->isEditable());
    QCOMPARE(
        items(hull),
        QStringList({"Talon",     "Osprey",    "Saber", "Falcon",     "Raptor",    "Phoenix",  "Eagle",   "Renegade",
                     "Centurion", "Leviathan", "Arrow", "Scorpion",   "Hunter",    "Typhoon",  "Venture", "Sentinel",
                     "Guardian",  "Paladin",   "Titan", "Starmaster", "Pulsar",    "Shadow",   "Evoch",   "Lamprey",
                     "Avenger",   "Predator",  "Razor", "Wraith",     "Nighthawk", "Firestar", "Shrike",  "Chimera"}));
    QCOMPARE(hull->currentIndex(), 0);
    QCOMPARE(labelOf(form, hull), QStringLiteral("Hull Type (Use drop down to select): "));
    auto* type = child<QComboBox>(form, QStringLiteral("cboType"));
    QCOMPARE(items(type), QStringList({"Civilian", "Military"}));
    QCOMPARE(type->currentText(), QStringLiteral("Civilian"));
    QCOMPARE(labelOf(form, type), QStringLiteral("Frame Type (Automatically Sets) : "));
    auto* description = child<QPlainTextEdit>(form, QStringLiteral("memHullDesc"));
    QVERIFY(description->isReadOnly());
    // The expected text is taken from the game-data HullDescription lookup for the first hull, so
    // it is not written out here.
    QCOMPARE(description->toPlainText(), QString::fromStdString(HullDescription("Talon")));
    QCOMPARE(labelOf(form, description), QStringLiteral("Hull Description (Read Only) : "));
    auto* picture = child<QLabel>(form, QStringLiteral("imgHull"));
    QCOMPARE(picture->size(), QSize(100, 99));
    QCOMPARE(imageOf(picture), hullPicture(0));

    const QStringList barLabels = {
        "Crew Limit : ",  "Equipment Limit : ", "Countermeasure Limit : ", "Hardpoint Limit : ",
        "Armor Limit : ", "Fuel Tanks : ",      "Cargo Bay Limit : "};
    // Every bar is horizontal, ranges from 0 to 10 and starts at 0. With seven bars a build can
    // use at most 70 points, as limitBarsShareTheBuildPoints confirms.
    for (int i = 0; i < AllLimitBars.size(); ++i) {
      auto* bar = child<QScrollBar>(form, AllLimitBars[i]);
      QVERIFY(bar);
      QCOMPARE(bar->orientation(), Qt::Horizontal);
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->maximum(), 10);
      QCOMPARE(bar->value(), 0);
      QCOMPARE(labelOf(form, bar), barLabels[i]);
    }
    auto* points = child<QLabel>(form, QStringLiteral("stBuildPointsRemaining"));
    // Before any hull change the label holds the plain design value "0", not the "used/available"
    // form that the handlers write later.
    QCOMPARE(points->text(), QStringLiteral("0"));
    QCOMPARE(labelOf(form, points), QStringLiteral("Build Points Remaining : "));

    auto* shield = child<QComboBox>(form, QStringLiteral("cboShieldClass"));
    auto* engine = child<QComboBox>(form, QStringLiteral("cboEngineClass"));
    auto* wing = child<QComboBox>(form, QStringLiteral("cboWingThrusterClass"));
    QCOMPARE(shield->count(), 10);
    QCOMPARE(shield->itemText(9), QStringLiteral("Composite Hull Plating"));
    QCOMPARE(engine->count(), 10);
    QCOMPARE(engine->itemText(0), QStringLiteral("Illumine MK I Engine"));
    QCOMPARE(engine->itemText(9), QStringLiteral("Quantum Ion MK II Engine'"));
    QCOMPARE(wing->count(), 12);
    QCOMPARE(wing->itemText(11), QStringLiteral("Aerovoch MK II"));
    QCOMPARE(labelOf(form, wing), QStringLiteral("Wing / Thruster Class : "));
    for (QComboBox* list : {shield, engine, wing}) QCOMPARE(list->currentIndex(), 0);

    auto* particle = child<QComboBox>(form, QStringLiteral("cboParticleWeapon"));
    QCOMPARE(items(particle), QStringList({"<Empty>", "FlareBeam", "IceSpear", "FireFury", "StarGuard", "Stalker",
                                           "Eclipse", "StarForge", "Maxim-R", "SunRail", "Razor", "Predator",
                                           "Trebuchet", "Atlas", "Phantom", "Banshee"}));
    QCOMPARE(labelOf(form, particle), QStringLiteral("Primary Particle Weapon : "));
    auto* beam = child<QComboBox>(form, QStringLiteral("cboBeamWeapon"));
    QCOMPARE(items(beam), QStringList({"<Empty>", "Refractor Laser", "Metal-Vapor Laser", "Coil Laser",
                                       "Neodymium Laser", "Fusion Laser"}));
    QCOMPARE(labelOf(form, beam), QStringLiteral("Primary Beam Weapon : "));

    // Slot names are zero-padded to two digits: arg(i, 2, 10, '0') turns 1 into "01" and 10 into
    // "10", matching object names such as txtEquipment01.
    for (int i = 1; i <= 10; ++i) {
      const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
      auto* text = child<QLineEdit>(form, QStringLiteral("txtEquipment") + n);
      QVERIFY(text && text->isReadOnly() && text->text().isEmpty());
      QCOMPARE(text->placeholderText(), QStringLiteral("Use Button to Right to Select"));
      QCOMPARE(labelOf(form, text), QStringLiteral("Equipment Slot %1 : ").arg(n));
      auto* number = child<QSpinBox>(form, QStringLiteral("seEquipment") + n);
      // The count spin boxes exist but stay hidden and read-only. The read-only text fields beside
      // them are meant to be filled through the neighbouring buttons.
      QVERIFY(number && number->isReadOnly() && number->isHidden());
      QVERIFY(child<QToolButton>(form, QStringLiteral("btnEquipment") + n));
    }
    for (int i = 1; i <= 8; ++i) {
      const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
      auto* text = child<QLineEdit>(form, QStringLiteral("txtSecWep") + n);
      QVERIFY(text && text->isReadOnly());
      // The caption of slot 02 does not follow the pattern of the other seven, so it is compared
      // as its own literal.
      QCOMPARE(labelOf(form, text), i == 2 ? QStringLiteral("ESecondary Weapon Slot 02 : ")
                                           : QStringLiteral("Secondary Weapon Slot %1 : ").arg(n));
      QVERIFY(child<QSpinBox>(form, QStringLiteral("seSecWep") + n)->isHidden());
      QVERIFY(child<QToolButton>(form, QStringLiteral("btnSecWep") + n));
    }

    // Titles are gathered from every QGroupBox and each expected title is then looked up, so extra
    // groups or a different order do not fail the test.
    QStringList groups;
    for (QGroupBox* group : form->findChildren<QGroupBox*>()) groups.append(group->title());
    for (const char* title :
         {"Ship Component Classes", "Equipment Slots", "Primary Weapon Load-Out", "Secondary Weapon Load-Out"})
      QVERIFY2(groups.contains(QLatin1String(title)), title);
    // Both cost panels start hidden. The base-cost label still carries its formatted starting
    // text.
    QVERIFY(child<QWidget>(form, QStringLiteral("pnlComponentApproxCost"))->isHidden());
    QCOMPARE(labelOf(form, child<QLabel>(form, QStringLiteral("stClassCost"))),
             QStringLiteral("Approx. Total Cost : "));
    QVERIFY(child<QWidget>(form, QStringLiteral("pnlApproxBaseCost"))->isHidden());
    QCOMPARE(child<QLabel>(form, QStringLiteral("stApproxBaseCost"))->text(), QStringLiteral("0,000"));
  }

  // Each row names a ribbon pane and its caption, then lists the pane's actions in button order
  // with their captions, portable shortcuts ("" for none) and enabled state.
  void ribbonCommands_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("paneCaption");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("Window") << "paneWindow"
                            << "Window" << QStringList{"actWindowClose", "actWindowSettings"}
                            << QStringList{"Close", "Settings"} << QStringList{"", ""} << QList<bool>{true, true};
    QTest::newRow("File") << "paneFile"
                          << "File"
                          << QStringList{"actFileNew", "actFileOpen", "actFileSave", "actFileSaveAs",
                                         "actFileProperites"}
                          << QStringList{"New", "Open", "Save", "Save As...", "Properties"}
                          << QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+S", "F12", ""}
                          << QList<bool>{true, false, true, false, false};
    QTest::newRow("Special") << "paneSpecial"
                             << "Special" << QStringList{"actSpecialImport", "actSpecialExport"}
                             << QStringList{"Import Current", "Export to Evochron"} << QStringList{"Ctrl+I", "Ctrl+E"}
                             << QList<bool>{false, true};
    QTest::newRow("Help") << "paneHelp"
                          << "Help" << QStringList{"actHelpAbout", "actHelpContents"}
                          << QStringList{"About", "Contents"} << QStringList{"Ctrl+F1", "F1"}
                          << QList<bool>{false, false};
  }
  void ribbonCommands() {
    QFETCH(QString, pane);
    QFETCH(QString, paneCaption);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);
    QFETCH(QList<bool>, enabled);
    // The three-argument constructor gets an empty settings callback, so actWindowSettings counts
    // as offered and the Window row expects it enabled.
    editor = std::make_unique<TfrmLoadOutEditor>(
        platform, [] { return QString(); }, [] {});
    auto* ribbon = child<QTabWidget>(editor.get(), QStringLiteral("tbRibbon"));
    QVERIFY(ribbon);
    QCOMPARE(ribbon->count(), 1);
    QCOMPARE(ribbon->tabText(0), QStringLiteral("Main"));
    auto* frame = child<QFrame>(ribbon->widget(0), pane);
    QVERIFY(frame);
    QCOMPARE(child<QLabel>(frame, pane + QStringLiteral("Caption"))->text(), paneCaption);

    QStringList shown;
    // Only direct QToolButton children that carry a default action are listed. Buttons without one
    // are skipped, and the result must match the expected order exactly.
    for (QToolButton* button : frame->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
      if (button->defaultAction()) shown.append(button->defaultAction()->objectName());
    QCOMPARE(shown, actions);
    for (int i = 0; i < actions.size(); ++i) {
      auto* action = editor->findChild<QAction*>(actions[i]);
      QVERIFY(action);
      QCOMPARE(action->text(), captions[i]);
      // PortableText yields fixed strings such as "Ctrl+N" on every platform, and an action
      // without a shortcut yields "".
      QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcuts[i]);
      QCOMPARE(action->isEnabled(), enabled[i]);
      QVERIFY(!action->icon().isNull());
    }
    if (pane == QLatin1String("paneHelp")) {
      auto* links = child<QToolButton>(frame, QStringLiteral("btnLinks"));
      QCOMPARE(links->text(), QStringLiteral("Links"));
      // The Links button already has a menu attached at creation, but the menu has no entries.
      QVERIFY(links->menu() && links->menu()->isEmpty());
    }
    if (pane == QLatin1String("paneFile"))
      QCOMPARE(child<QToolButton>(frame, QStringLiteral("btnFileOpen"))->popupMode(), QToolButton::MenuButtonPopup);
  }

  void saveDoesNothingAndSettingsOpensTheDialog() {
    int settingsOpened = 0;
    editor = std::make_unique<TfrmLoadOutEditor>(
        platform, [] { return QString(); }, [&] { ++settingsOpened; });
    // Save leaves the build modified and records no platform event, so nothing is written.
    editor->findChild<QAction*>(QStringLiteral("actFileSave"))->trigger();
    QVERIFY(editor->modified());
    QVERIFY(platform.events.isEmpty());
    editor->findChild<QAction*>(QStringLiteral("actWindowSettings"))->trigger();
    QCOMPARE(settingsOpened, 1);

    // Without a settings dialog to open, the command is not offered.
    newEditor();
    // newEditor passes no settings callback, so the command is created disabled.
    QVERIFY(!editor->findChild<QAction*>(QStringLiteral("actWindowSettings"))->isEnabled());
  }

  // Each row gives a hull, the frame type the form sets for it, its entry in the hull image list
  // and its build points.
  void choosingAHull_data() {
    QTest::addColumn<QString>("hull");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("points");
    QTest::newRow("Wraith") << "Wraith"
                            << "Military" << 17 << 1;
    // Arrow sits at combo index 10, but its picture is image-list entry 22. A form that used the
    // combo index as the picture index would fail this row.
    QTest::newRow("Arrow is picture 22, not 10") << "Arrow"
                                                 << "Civilian" << 22 << 0;
    QTest::newRow("Chimera") << "Chimera"
                             << "Military" << 21 << 1;
    QTest::newRow("Starmaster") << "Starmaster"
                                << "Civilian" << 31 << 0;
  }
  void choosingAHull() {
    QFETCH(QString, hull);
    QFETCH(QString, type);
    QFETCH(int, picture);
    QFETCH(int, points);
    TfrmLoadOutEditor* form = newEditor();
    choose(child<QComboBox>(form, QStringLiteral("cboHull")), hull);
    QCOMPARE(child<QComboBox>(form, QStringLiteral("cboType"))->currentText(), type);
    QCOMPARE(child<QPlainTextEdit>(form, QStringLiteral("memHullDesc"))->toPlainText(),
             QString::fromStdString(HullDescription(hull.toStdString())));
    const QImage shown = imageOf(child<QLabel>(form, QStringLiteral("imgHull")));
    QCOMPARE(shown, hullPicture(picture));
    // The picture list's order is not the hull list's order.
    const int listPosition = child<QComboBox>(form, QStringLiteral("cboHull"))->currentIndex();
    // When the two indices differ, the shown image must also differ from the combo position's
    // image. This rules out a form that picks pictures by list position and happens to match.
    if (listPosition != picture) QVERIFY(shown != hullPicture(listPosition));
    QCOMPARE(form->buildPoints(), points);
    // After a hull change the label shows "XX/" plus the hull's points. The "XX" stays until a bar
    // handler rewrites it with the points used.
    QCOMPARE(child<QLabel>(form, QStringLiteral("stBuildPointsRemaining"))->text(),
             QStringLiteral("XX/%1").arg(points));
  }

  void limitBarsShareTheBuildPoints() {
    TfrmLoadOutEditor* form = newEditor();
    choose(child<QComboBox>(form, QStringLiteral("cboHull")), QStringLiteral("Wraith"));
    auto* points = child<QLabel>(form, QStringLiteral("stBuildPointsRemaining"));
    const QColor green(0, 128, 0);

    child<QScrollBar>(form, QStringLiteral("sbCrew"))->setValue(1);
    // One point used of Wraith's 1 available gives green text and no filled background.
    QCOMPARE(points->text(), QStringLiteral("1/1"));
    QCOMPARE(points->palette().color(QPalette::WindowText), green);
    QVERIFY(!points->autoFillBackground());

    child<QScrollBar>(form, QStringLiteral("sbCrew"))->setValue(4);
    child<QScrollBar>(form, QStringLiteral("sbArmorLimit"))->setValue(3);
    // 4 crew plus 3 armor makes 7 used against 1 available, so the label fills its background in
    // red.
    QCOMPARE(form->buildPointsUsed(), 7);
    QCOMPARE(points->text(), QStringLiteral("7/1"));
    QVERIFY(points->autoFillBackground());
    QCOMPARE(points->palette().color(QPalette::Window), QColor(Qt::red));

    // Back within the points: green text, and the red background stays.
    child<QScrollBar>(form, QStringLiteral("sbCrew"))->setValue(0);
    child<QScrollBar>(form, QStringLiteral("sbArmorLimit"))->setValue(0);
    QCOMPARE(points->text(), QStringLiteral("0/1"));
    QCOMPARE(points->palette().color(QPalette::WindowText), green);
    QVERIFY(points->autoFillBackground());
    QCOMPARE(points->palette().color(QPalette::Window), QColor(Qt::red));

    // All seven bars count.
    for (const QString& name : AllLimitBars) child<QScrollBar>(form, name)->setValue(10);
    // Seven bars at their maximum of 10 each make 70 used. The available part still shows the
    // hull's 1.
    QCOMPARE(form->buildPointsUsed(), 70);
    QCOMPARE(points->text(), QStringLiteral("70/1"));
  }

  void classCostFollowsTheShieldAndWeaponLists() {
    TfrmLoadOutEditor* form = newEditor();
    auto* cost = child<QLabel>(form, QStringLiteral("stClassCost"));
    child<QComboBox>(form, QStringLiteral("cboShieldClass"))->setCurrentIndex(2);  // class 3
    QCOMPARE(form->classCost(), 1000 + 3000 + 1000);
    // The label shows the total with a comma between thousands: 5000 becomes "5,000".
    QCOMPARE(cost->text(), QStringLiteral("5,000"));

    // The engine and wing lists alone do not recompute it...
    child<QComboBox>(form, QStringLiteral("cboEngineClass"))->setCurrentIndex(9);         // class 10
    child<QComboBox>(form, QStringLiteral("cboWingThrusterClass"))->setCurrentIndex(11);  // class 12
    QCOMPARE(form->classCost(), 5000);
    // ...a weapon list does, with every class as it now stands.
    child<QComboBox>(form, QStringLiteral("cboBeamWeapon"))->setCurrentIndex(2);
    // The recompute picks up the engine and wing classes set earlier. The figures fit 1000 per
    // class: shield class 3 gives 3000, engine class 10 gives 10000 and wing class 12 gives 12000,
    // for 25,000.
    QCOMPARE(form->classCost(), 10000 + 3000 + 12000);
    QCOMPARE(cost->text(), QStringLiteral("25,000"));
    child<QComboBox>(form, QStringLiteral("cboParticleWeapon"))->setCurrentIndex(1);
    // Changing the particle weapon triggers a recompute, yet the total stays 25,000, so the weapon
    // choice itself adds nothing to the sum.
    QCOMPARE(form->classCost(), 25000);
  }

  void newAsksThenResetsTheBuild() {
    TfrmLoadOutEditor* form = newEditor();
    choose(child<QComboBox>(form, QStringLiteral("cboHull")), QStringLiteral("Wraith"));
    child<QScrollBar>(form, QStringLiteral("sbCrew"))->setValue(4);
    child<QScrollBar>(form, QStringLiteral("sbArmorLimit"))->setValue(3);
    child<QComboBox>(form, QStringLiteral("cboShieldClass"))->setCurrentIndex(4);
    child<QComboBox>(form, QStringLiteral("cboEngineClass"))->setCurrentIndex(5);
    child<QComboBox>(form, QStringLiteral("cboWingThrusterClass"))->setCurrentIndex(6);
    child<QComboBox>(form, QStringLiteral("cboParticleWeapon"))->setCurrentIndex(3);
    child<QComboBox>(form, QStringLiteral("cboBeamWeapon"))->setCurrentIndex(2);
    child<QLineEdit>(form, QStringLiteral("txtEquipment04"))->setText(QStringLiteral("Shield Booster"));
    child<QSpinBox>(form, QStringLiteral("seSecWep08"))->setValue(7);
    child<QLineEdit>(form, QStringLiteral("txtSecWep08"))->setText(QStringLiteral("Missile"));
    QVERIFY(form->classCost() != 0);

    // The queued Yes answers the save question. Nothing saves the build, so New resets it anyway
    // and leaves it modified with no file name.
    platform.answers.enqueue(Platform::Answer::Yes);
    form->findChild<QAction*>(QStringLiteral("actFileNew"))->trigger();

    QCOMPARE(platform.questions, QStringList{QStringLiteral("File is modified, save first?")});
    QVERIFY(form->modified());
    QVERIFY(form->fileName().isEmpty());
    QCOMPARE(form->buildPoints(), 0);
    QCOMPARE(form->buildPointsUsed(), 0);
    QCOMPARE(form->classCost(), 0);
    QCOMPARE(child<QComboBox>(form, QStringLiteral("cboHull"))->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(form, QStringLiteral("cboType"))->currentIndex(), 0);
    QCOMPARE(child<QPlainTextEdit>(form, QStringLiteral("memHullDesc"))->toPlainText(),
             QString::fromStdString(HullDescription("TALON")));
    // The picture is not refreshed by New; the bars' handler writes the points label.
    QCOMPARE(imageOf(child<QLabel>(form, QStringLiteral("imgHull"))), hullPicture(17));
    // Resetting the bars to zero runs their handler, which writes "0/0": zero used of the reset
    // hull's zero points.
    QCOMPARE(child<QLabel>(form, QStringLiteral("stBuildPointsRemaining"))->text(), QStringLiteral("0/0"));
    for (const QString& name : AllLimitBars) QCOMPARE(child<QScrollBar>(form, name)->value(), 0);
    for (const char* name : {"cboShieldClass", "cboEngineClass", "cboWingThrusterClass"})
      QCOMPARE(child<QComboBox>(form, QLatin1String(name))->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(form, QStringLiteral("cboParticleWeapon"))->currentText(), QStringLiteral("<Empty>"));
    QCOMPARE(child<QComboBox>(form, QStringLiteral("cboBeamWeapon"))->currentText(), QStringLiteral("<Empty>"));
    QVERIFY(child<QLineEdit>(form, QStringLiteral("txtEquipment04"))->text().isEmpty());
    QVERIFY(child<QLineEdit>(form, QStringLiteral("txtSecWep08"))->text().isEmpty());
    QCOMPARE(child<QSpinBox>(form, QStringLiteral("seSecWep08"))->value(), 0);

    // The question comes every time, as nothing ever saves the build.
    form->actFileNewExecute();
    // A second New, with no further answer queued, still records a second question.
    QCOMPARE(platform.questions.size(), 2);
  }

  // Every answer, including Cancel from the close box, must end with the window hidden and then
  // deleted.
  void closingAsksAndFreesWhateverTheAnswer_data() {
    QTest::addColumn<Platform::Answer>("answer");
    QTest::newRow("Yes") << Platform::Answer::Yes;
    QTest::newRow("No") << Platform::Answer::No;
    QTest::newRow("Cancel (close box)") << Platform::Answer::Cancel;
  }
  void closingAsksAndFreesWhateverTheAnswer() {
    QFETCH(Platform::Answer, answer);
    // Created with new rather than newEditor so that the editor's own delete-on-close stays on.
    // The QPointer turns null once Qt deletes the window, which is what the test watches.
    QPointer<TfrmLoadOutEditor> form = new TfrmLoadOutEditor(platform, [] { return QString(); });
    form->show();
    platform.answers.enqueue(answer);
    form->findChild<QAction*>(QStringLiteral("actWindowClose"))->trigger();
    QCOMPARE(platform.questions, QStringList{QStringLiteral("File is modified, save first?")});
    // Right after Close the window is hidden but still alive, because its deletion is only posted
    // as a DeferredDelete event.
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    // Delivering the pending DeferredDelete events runs the posted deletion, after which the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form);
  }

  void exportPicksATemplateSlot() {
    // Templates exist for slots 0, 3, 5 and 10. The picker lists ten rows: row i shows the first
    // line of shiptemplate<i>, or "Slot NN" with NN = i+1. So the empty file 5 shows as "Slot 06",
    // and file 10 is never listed.
    QVERIFY(writeAll(profileDir->filePath(QStringLiteral("shiptemplate0.sw")), "First\r\nline two\r\n"));
    QVERIFY(writeAll(profileDir->filePath(QStringLiteral("shiptemplate3.sw")), "Fourth\n"));
    QVERIFY(writeAll(profileDir->filePath(QStringLiteral("shiptemplate5.sw")), ""));  // no lines: keeps its name
    QVERIFY(writeAll(profileDir->filePath(QStringLiteral("shiptemplate10.sw")), "Eleventh\n"));
    TfrmLoadOutEditor* form = newEditor();

    QStringList listed;
    QString announced;
    bool fixedAndHeaderless = false;
    // The handler is armed before the export action runs and receives the picker once it is shown
    // modally.
    whenModal<TfrmDLGExportToEvochron>([&](TfrmDLGExportToEvochron* picker) {
      QCOMPARE(picker->windowTitle(), QStringLiteral("Export Build to Evochron"));
      QCOMPARE(picker->minimumSize(), picker->maximumSize());
      auto* list = picker->findChild<QTreeWidget*>(QStringLiteral("lvExport"));
      QVERIFY(list);
      // The checks are gathered into a bool and verified after the dialog closes, because a
      // failing QVERIFY inside this lambda would only return from the lambda.
      fixedAndHeaderless = list->isHeaderHidden() && list->columnCount() == 1 &&
                           list->headerItem()->text(0) == QLatin1String("Title") &&
                           list->editTriggers() == QAbstractItemView::NoEditTriggers &&
                           list->selectionBehavior() == QAbstractItemView::SelectRows &&
                           list->toolTip() == QLatin1String(
                                                  "Select Slot to Export to and press OK, or Cancel to "
                                                  "exit without selection");
      for (int i = 0; i < list->topLevelItemCount(); ++i) listed.append(list->topLevelItem(i)->text(0));
      // Row 3 corresponds to shiptemplate3.sw, so the announced path must end in that file name.
      list->setCurrentItem(list->topLevelItem(3));
      // The announcement comes once the picker has closed.
      whenModal<QMessageBox>([&](QMessageBox* box) {
        announced = box->text();
        box->accept();
      });
      picker->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    form->findChild<QAction*>(QStringLiteral("actSpecialExport"))->trigger();

    QVERIFY(fixedAndHeaderless);
    QCOMPARE(listed, QStringList({"First", "Slot 02", "Slot 03", "Fourth", "Slot 05", "Slot 06", "Slot 07", "Slot 08",
                                  "Slot 09", "Slot 10"}));
    QCOMPARE(announced, QStringLiteral("Exporting to : ") + profileDir->path() + QStringLiteral("/shiptemplate3.sw"));
    // While open, the picker is a child of the form. A null result afterwards shows it was
    // deleted, not just hidden.
    QVERIFY(!form->findChild<TfrmDLGExportToEvochron*>());  // freed once closed
  }

  void exportWithoutAChosenSlotAnnouncesNothing_data() {
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Cancel after selecting") << true << false;
    QTest::newRow("OK with nothing selected") << false << true;
  }
  void exportWithoutAChosenSlotAnnouncesNothing() {
    QFETCH(bool, select);
    QFETCH(bool, ok);
    TfrmLoadOutEditor* form = newEditor();
    whenModal<TfrmDLGExportToEvochron>([&](TfrmDLGExportToEvochron* picker) {
      auto* list = picker->findChild<QTreeWidget*>(QStringLiteral("lvExport"));
      QVERIFY(list->selectedItems().isEmpty());
      // With ok false this row selects a slot and then cancels. With ok true nothing is selected
      // before OK is pressed.
      if (select) list->setCurrentItem(list->topLevelItem(0));
      picker->findChild<QPushButton*>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
    });
    bool announced = false;
    // The check is scheduled two event-loop turns ahead so that it runs after the picker's handler
    // has closed it. Any message box that is then the active modal widget is accepted, so the test
    // cannot hang, and it is counted as an announcement.
    QTimer::singleShot(0, this, [&] {
      // Runs after the picker has closed: a message box would be the modal window now.
      QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          announced = true;
          box->accept();
        }
      });
    });
    form->actSpecialExportExecute();
    QVERIFY(!announced);
  }

  void unreadableTemplateReachesTheErrorHandler() {
    // A folder where a template file is expected cannot be read as one.
    QVERIFY(QDir(profileDir->path()).mkdir(QStringLiteral("shiptemplate2.sw")));
    TfrmLoadOutEditor* form = newEditor();
    bool pickerShown = false;
    whenModal<TfrmDLGExportToEvochron>([&](TfrmDLGExportToEvochron*) { pickerShown = true; });
    // Opening the folder as a file throws std::system_error out of the export command before any
    // picker is created.
    QVERIFY_THROWS_EXCEPTION(std::system_error, form->actSpecialExportExecute());
    // Processing events lets any pending whenModal timer fire, so a picker that had opened would
    // have set pickerShown.
    QCoreApplication::processEvents();
    QVERIFY(!pickerShown);
    QVERIFY(!form->findChild<TfrmDLGExportToEvochron*>());
  }

  void hostKeepsOneWindowAndReopensAFreshOne() {
    // The host builds editor windows on demand with the same profile path callback used by
    // newEditor.
    auto host = std::make_unique<LoadOutEditorHost>(platform, [this] { return profileDir->path(); });
    QVERIFY(!host->window());
    QPointer<TfrmLoadOutEditor> first = host->show();
    QVERIFY(first && first->isVisible());
    // A second show returns the same window that is already open instead of building another.
    QCOMPARE(host->show(), first.data());  // shown again, not a second window

    // Changing the hull marks the first window, so the checks on the second window can tell a new
    // window from a reused one.
    choose(child<QComboBox>(first, QStringLiteral("cboHull")), QStringLiteral("Wraith"));
    first->close();
    // Opened again before the closed window is freed: a fresh one all the same.
    QPointer<TfrmLoadOutEditor> second = host->show();
    QVERIFY(second && second != first);
    QCOMPARE(child<QComboBox>(second, QStringLiteral("cboHull"))->currentText(), QStringLiteral("Talon"));
    // The second window shows Talon and the design value "0", confirming it is new rather than the
    // closed one brought back.
    QCOMPARE(child<QLabel>(second, QStringLiteral("stBuildPointsRemaining"))->text(), QStringLiteral("0"));
    // Delivering deferred deletions frees the closed first window, and the host then refers only
    // to the second.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(host->window(), second.data());

    // The program's end frees the open window without the question.
    const qsizetype asked = platform.questions.size();
    // Resetting the host deletes its window at once, without a DeferredDelete step, so the
    // QPointer is null immediately afterwards.
    host.reset();
    QVERIFY(!second);
    QCOMPARE(platform.questions.size(), asked);
  }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot of
// the class. The moc include provides the meta-object code for this Q_OBJECT class declared in a
// .cpp file.
QTEST_MAIN(TestLoadOutEditor)
#include "test_loadouteditor.moc"
