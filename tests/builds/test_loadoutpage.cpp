// The Orbitra window's load-out page, the load-out file it saves, and the page heading bar.

#include "FakePlatform.h"
#include "TestData.h"
#include "Widgets.h"
#include "builds/LoadOutFile.h"
#include "builds/LoadOutPage.h"
#include "gamedata/uGameData.h"
#include "resources/ImageLists.h"
#include "shell/OrbitraApplication.h"
#include "widgets/GameText.h"
#include "widgets/OrbitraStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace orbitra;
using orbitra::test::child;
using orbitra::test::FakePlatform;
using orbitra::test::labelOf;
using orbitra::test::readAll;
using orbitra::test::writeAll;

namespace {

QString n2(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Renders at a fixed 128×128 and converts to ARGB32, so two icons compare pixel for pixel whatever
// size or format their pixmaps were stored in.
QImage iconImage(const QIcon& icon) {
  return icon.pixmap(QSize(128, 128)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A Wraith as a poll would leave it in fData: limits in the game's own units.
rData wraith() {
  // Every field not set below keeps rData's default, so the save tests can tell the values written
  // here from the defaults.
  rData data;
  rShipBuild& b = data.ShipBuild;
  b.Hull = "WRAITH";
  b.ShieldClass = 3;
  b.EngineClass = 11;  // past the table: shown as the bare number
  b.WingThrustClass = 12;
  b.CargoBayLimit = 6;
  b.CrewLimit = 2;
  b.EquipmentLimit = 5;
  b.HardpointLimit = 8;
  b.CMLimit = 4;
  b.FuelLimit = 3;
  b.ArmorLimit = 2;
  b.BeamWeapon = "Fusion Laser";
  b.ParticleWeapon = "StarForge";
  // Each equipment slot gets a numbered name, Equip[0] being "Equip 1"; the tenth is then emptied
  // so the tests see an empty last slot on the page and "Equip10=" with no value in the file.
  for (size_t i = 0; i < b.Equip.size(); ++i) b.Equip[i] = "Equip " + std::to_string(i + 1);
  b.Equip[9].clear();
  // Every secondary slot is filled the same way; SecWep[0] stays "Missile 1" unless a test
  // overwrites it, as the Excalibur test does.
  for (size_t i = 0; i < b.SecWep.size(); ++i) b.SecWep[i] = "Missile " + std::to_string(i + 1);
  return data;
}

// Colour distance small enough for anti-aliasing and the gradient's first pixels.
bool near(QColor a, QColor b, int tolerance = 6) {
  // Compares red, green and blue separately and ignores alpha: (5,64,122) against (9,60,122)
  // differs by 4 in two channels and passes with the default tolerance of 6.
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class TestLoadOutPage : public QObject {
  Q_OBJECT

  FakePlatform platform;
  std::unique_ptr<QTemporaryDir> folderDir;  // fresh for every test
  // The build the page reads through its data callback; tests may change it after the page exists,
  // because the callback returns a reference to this member.
  rData fData;
  // Each title and text the page passes to its notifier, in the order received.
  QList<QPair<QString, QString>> notices;
  std::unique_ptr<LoadOutPage> page;

  // The page gets no copy of the build: its getter returns fData by reference, so a refresh reads
  // whatever fData holds at click time, and the notifier appends to notices.
  LoadOutPage* newPage() {
    page = std::make_unique<LoadOutPage>(
        platform, [this]() -> const rData& { return fData; },
        [this](const QString& title, const QString& text) {
          notices.append({title, text});
        });
    return page.get();
  }

  // Text of the named field; the page must already have been made by newPage.
  QString text(const QString& name) { return child<QLineEdit>(page.get(), name)->text(); }

  // Saves through the page with the save dialog answering fileName; returns the file's text.
  QByteArray saveAs(const QString& fileName) {
    // The fake platform answers the next save dialog from this queue; with nothing queued the
    // dialog counts as cancelled, which cancellingSavesNothing relies on.
    platform.fileAnswers.enqueue(fileName);
    page->ToolButton23Click();
    return readAll(fileName);
  }

 private Q_SLOTS:
  // A fixed locale, so any locale-dependent number or date text in fields and files is the same on
  // every machine.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
  // Runs before every test: platform, build, notices and temporary folder are all replaced, so no
  // queued answer, record or file carries over from an earlier test.
  void init() {
    platform = FakePlatform();
    fData = rData();
    notices.clear();
    folderDir = std::make_unique<QTemporaryDir>();
    QVERIFY(folderDir->isValid());
  }
  // The page is destroyed here, before the next init replaces the state its callbacks read.
  void cleanup() { page.reset(); }

  void pageHeadingAndToolBar() {
    newPage();
    QCOMPARE(page->objectName(), QStringLiteral("pgLoadOut"));
    auto* heading = page->findChild<HeadingBar*>();
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Ship Load-Out"));
    // The page colours itself: dark blue background with white text, the same blue the heading
    // gradient starts from.
    QCOMPARE(page->palette().color(QPalette::Window), QColor(5, 64, 122));
    QCOMPARE(page->palette().color(QPalette::WindowText), QColor(Qt::white));

    auto* bar = child<QToolBar>(page.get(), QStringLiteral("tbLoadOut"));
    QVERIFY(bar);
    QStringList buttons;
    // Only tool buttons are collected, in toolbar order, so separators or other widgets in the bar
    // do not count; each collected button must have an icon.
    for (QAction* action : bar->actions())
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
        buttons.append(button->objectName());
        QVERIFY(!button->icon().isNull());
      }
    QCOMPARE(buttons, QStringList({"btnLoadOutRefresh", "ToolButton23", "ToolButton25"}));

    // The third button does nothing at all.
    fData = wraith();
    child<QToolButton>(page.get(), QStringLiteral("ToolButton25"))->click();
    // Had the click refreshed, the WRAITH just put in fData would show here; the empty field and
    // the absence of any picker, event or notice mean the click had no effect.
    QVERIFY(text(QStringLiteral("txtHullClass")).isEmpty());
    QVERIFY(platform.pickerTitles.isEmpty() && platform.events.isEmpty() && notices.isEmpty());
  }

  void headingBarPaintsTheGradient() {
    newPage();
    page->resize(400, 300);
    auto* bar = page->findChild<HeadingBar*>();
    // The bar is asked for 40 pixels of height but stays 25 high, so its height is fixed while its
    // width follows the resize.
    bar->resize(400, 40);
    QCOMPARE(bar->height(), 25);
    const QImage image = bar->grab().toImage();
    QCOMPARE(image.height(), 25);
    // A few pixels in from each end at mid-height: the gradient runs left to right from the page's
    // background blue to a lighter blue.
    QVERIFY(near(image.pixelColor(3, 12), QColor(5, 64, 122)));
    QVERIFY(near(image.pixelColor(396, 12), QColor(7, 92, 177)));
    // The heading is drawn in white, in the middle.
    int white = 0, whiteAtTheEnds = 0;
    // Counts near-white pixels in rows 2 to 22; the wider tolerance of 40 admits anti-aliased
    // glyph edges, and any such pixel outside x 100 to 300 would mean the heading is off-centre or
    // reaches the ends.
    for (int x = 0; x < image.width(); ++x)
      for (int y = 2; y < 23; ++y)
        if (near(image.pixelColor(x, y), Qt::white, 40)) (x > 100 && x < 300 ? white : whiteAtTheEnds)++;
    QVERIFY(white > 20);
    QCOMPARE(whiteAtTheEnds, 0);
  }

  void showsTheBuildWithItsLabels() {
    newPage();
    page->refresh(wraith());
    // Each row is field name, label text, shown value. Limits are not the raw numbers in wraith():
    // CM limit 4 shows as "100 CM.", fuel 3 as 750 and armour 2 as 300, while shield and wing
    // classes show names and engine class 11 stays a bare number.
    const QList<QPair<const char*, QPair<const char*, QString>>> rows = {
        {"txtHullClass", {"Hull : ", "WRAITH"}},
        {"txtHullType", {"Type : ", "Military"}},
        {"txtClassShield", {"Shield Class : ", "3 Resistor Packs (+8%)"}},
        {"txtClassEngine", {"Engine Class : ", "11"}},
        {"txtClassWingThruster", {"Wing/Thruster Class : ", "Aerovoch MK II"}},
        {"txtLimitCargoBay", {"Cargo Bay Limit : ", "6 bays."}},
        {"txtLimitCrew", {"Crew Limit :  ", "2"}},
        {"txtLimitEquipment", {"Equipment Limit : ", "5"}},
        {"txtLimitHardpoint", {"Hardpoint Limit : ", "8"}},
        {"txtLimitCM", {"CM Limit : ", "100 CM."}},
        {"txtLimitFuel", {"Fuel Limit : ", "750"}},
        {"txtLimitArmor", {"Armour Limit : ", "300"}},
        {"txtWeaponBeam", {"Beam Weapon : ", "Fusion Laser"}},
        {"txtWeaponParticle", {"Particle Weapon : ", "StarForge"}},
    };
    for (const auto& row : rows) {
      auto* edit = child<QLineEdit>(page.get(), QLatin1String(row.first));
      QVERIFY(edit && edit->isReadOnly());
      QCOMPARE(labelOf(page.get(), edit), QLatin1String(row.second.first));
      QCOMPARE(edit->text(), row.second.second);
    }
    // Ten equipment and eight secondary slots numbered from 01; the emptied tenth equipment slot
    // must show nothing rather than a placeholder.
    for (int i = 1; i <= 10; ++i) {
      auto* edit = child<QLineEdit>(page.get(), QStringLiteral("txtEquip") + n2(i));
      QCOMPARE(labelOf(page.get(), edit), QStringLiteral("Equipment Slot %1 : ").arg(n2(i)));
      QCOMPARE(edit->text(), i == 10 ? QString() : QStringLiteral("Equip %1").arg(i));
    }
    for (int i = 1; i <= 8; ++i) {
      auto* edit = child<QLineEdit>(page.get(), QStringLiteral("txtSecWep") + n2(i));
      QCOMPARE(labelOf(page.get(), edit), QStringLiteral("Sec. Weapon Slot %1 : ").arg(n2(i)));
      QCOMPARE(edit->text(), QStringLiteral("Missile %1").arg(i));
    }
    auto* description = child<QPlainTextEdit>(page.get(), QStringLiteral("memHullDesc"));
    QVERIFY(description->isReadOnly());
    QCOMPARE(labelOf(page.get(), description), QStringLiteral("Desc : "));
    // The hull arrives as "WRAITH" but gets the description of "Wraith" and picture 17, so the
    // hull lookup ignores case.
    QCOMPARE(description->toPlainText(), QString::fromStdString(HullDescription("Wraith")));
    QCOMPARE(iconImage(child<QToolButton>(page.get(), QStringLiteral("btnHull"))->icon()),
             ilHull128().pixmap(17).toImage().convertToFormat(QImage::Format_ARGB32));
  }

  // Rows give hull text, expected picture index (-1 for none) and type. Case is ignored but blanks
  // are not, so "TALON " is unknown; unknown and empty hulls fall back to Civilian.
  void hullPictureAndType_data() {
    QTest::addColumn<QString>("hull");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("type");
    QTest::newRow("arrow (any case) is picture 22") << "arrow" << 22 << "Civilian";
    QTest::newRow("Pulsar") << "Pulsar" << 10 << "Military";
    QTest::newRow("blank after the name: unknown") << "TALON " << -1 << "Civilian";
    QTest::newRow("no game data yet") << "" << -1 << "Civilian";
  }
  void hullPictureAndType() {
    QFETCH(QString, hull);
    QFETCH(int, picture);
    QFETCH(QString, type);
    newPage();
    fData.ShipBuild.Hull = hull.toStdString();
    // Unlike refresh(rData), the button reads the build through the page's getter, that is the
    // fData set just above.
    page->btnLoadOutRefreshClick();
    const QIcon icon = child<QToolButton>(page.get(), QStringLiteral("btnHull"))->icon();
    // An unknown hull leaves no picture and no description, while the hull field still shows the
    // text exactly as given, trailing blank included.
    if (picture < 0) {
      QVERIFY(icon.isNull());
      QVERIFY(child<QPlainTextEdit>(page.get(), QStringLiteral("memHullDesc"))->toPlainText().isEmpty());
    } else {
      QCOMPARE(iconImage(icon), ilHull128().pixmap(picture).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    QCOMPARE(text(QStringLiteral("txtHullType")), type);
    QCOMPARE(text(QStringLiteral("txtHullClass")), hull);
  }

  void refreshReplacesAnEarlierBuild() {
    newPage();
    page->refresh(wraith());
    fData = rData();
    // A full build followed by an empty one: every field must be overwritten rather than keep the
    // Wraith's text, and zero values still print, with their units where the field has them.
    child<QToolButton>(page.get(), QStringLiteral("btnLoadOutRefresh"))->click();
    QVERIFY(text(QStringLiteral("txtHullClass")).isEmpty());
    QVERIFY(child<QToolButton>(page.get(), QStringLiteral("btnHull"))->icon().isNull());
    QVERIFY(child<QPlainTextEdit>(page.get(), QStringLiteral("memHullDesc"))->toPlainText().isEmpty());
    QCOMPARE(text(QStringLiteral("txtClassShield")), QStringLiteral("0"));
    QCOMPARE(text(QStringLiteral("txtClassEngine")), QStringLiteral("0"));
    QCOMPARE(text(QStringLiteral("txtClassWingThruster")), QStringLiteral("0"));
    QCOMPARE(text(QStringLiteral("txtLimitCargoBay")), QStringLiteral("0 bays."));
    QCOMPARE(text(QStringLiteral("txtLimitCM")), QStringLiteral("0 CM."));
    QCOMPARE(text(QStringLiteral("txtLimitArmor")), QStringLiteral("0"));
    QVERIFY(text(QStringLiteral("txtEquip01")).isEmpty());
    QVERIFY(text(QStringLiteral("txtSecWep08")).isEmpty());
  }

  // Only the first secondary slot decides, compared without regard to case; a trailing blank or a
  // longer name leaves every slot as it is.
  void excaliburFillsEverySecondarySlot_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("pack");
    QTest::newRow("Excalibur") << QByteArray("Excalibur") << true;
    QTest::newRow("EXCALIBUR") << QByteArray("EXCALIBUR") << true;
    QTest::newRow("eXcAlIbUr") << QByteArray("eXcAlIbUr") << true;
    QTest::newRow("with a trailing blank") << QByteArray("Excalibur ") << false;
    QTest::newRow("longer name") << QByteArray("Excalibur II") << false;
  }
  void excaliburFillsEverySecondarySlot() {
    QFETCH(QByteArray, first);
    QFETCH(bool, pack);
    newPage();
    fData = wraith();
    fData.ShipBuild.SecWep[0] = first.toStdString();
    page->refresh(fData);
    // When matched, all eight fields show "Excalibur Pack"; otherwise slot 1 shows the name
    // exactly as given and the rest keep their missiles.
    for (int i = 1; i <= 8; ++i)
      QCOMPARE(text(QStringLiteral("txtSecWep") + n2(i)),
               pack ? QStringLiteral("Excalibur Pack")
                    : (i == 1 ? QString::fromLatin1(first) : QStringLiteral("Missile %1").arg(i)));

    // The file keeps the names the game exported.
    const QByteArray file = saveAs(folderDir->filePath(QStringLiteral("excalibur.oblo")));
    // Slot 1 is written with the exact case and blanks of the input, and the pack name appears
    // nowhere.
    QVERIFY(file.contains("\r\nSecWep01=" + first + "\r\n"));
    QVERIFY(file.contains("\r\nSecWep08=Missile 8\r\n"));
    QVERIFY(!file.contains("Excalibur Pack"));
  }

  void gameTextIsUtf8OrLatin1() {
    QCOMPARE(gameText("Fusion Laser"), QStringLiteral("Fusion Laser"));
    // Text that is valid UTF-8 is read as UTF-8, anything else byte by byte as Latin-1, so the
    // same letter may arrive as two UTF-8 bytes or one Latin-1 byte.
    QCOMPARE(gameText("K\xc3\xa4"
                      "fer"),
             QStringLiteral("K\u00e4fer"));
    QCOMPARE(gameText("K\xe4"
                      "fer"),
             QStringLiteral("K\u00e4fer"));
    // A string cut inside a UTF-8 sequence is not valid UTF-8, so its last byte becomes a Latin-1
    // character of its own.
    QCOMPARE(gameText("ends in half a letter \xc3"), QStringLiteral("ends in half a letter \u00c3"));
  }

  void savesEveryKeyInOrder() {
    newPage();
    fData = wraith();
    const QString fileName = folderDir->filePath(QStringLiteral("wraith.oblo"));
    const QByteArray file = saveAs(fileName);

    // Exactly one dialog, with a fixed title, a filter written as description|pattern, a default
    // suffix that includes the dot and no starting folder.
    QCOMPARE(platform.fileDialogs.size(), 1);
    QCOMPARE(platform.fileDialogs[0].title, QStringLiteral("Save Load Out To File..."));
    QCOMPARE(platform.fileDialogs[0].filter, QStringLiteral("Orbitra Load Out (*.oblo)|*.oblo"));
    QCOMPARE(platform.fileDialogs[0].defaultSuffix, QStringLiteral(".oblo"));
    QVERIFY(platform.fileDialogs[0].dir.isEmpty());

    // Exact bytes: CRLF line ends, a blank line after each section, sections in this fixed order.
    // Hull is written as a number, Creator comes from platform.user, and [Build] has its own key
    // order with no hardpoint limit; values are the raw game units, not the page's text.
    QCOMPARE(file, QByteArray("[Header]\r\nCreator=tester\r\nCreatedOn=16/12/2026 12:00:00\r\n\r\n"
                              "[LoadOut]\r\nHull=17\r\n\r\n"
                              "[Class]\r\nShieldClass=3\r\nEngineClass=11\r\nWingThrustClass=12\r\n\r\n"
                              "[Build]\r\nCargoBayLimit=6\r\nCrewLimit=2\r\nEquipmentLimit=5\r\nCMLimit=4\r\n"
                              "ArmorLimit=2\r\nFuelLimit=3\r\n\r\n"
                              "[Weapons]\r\nBeamWeapon=Fusion Laser\r\nParticleWeapon=StarForge\r\n\r\n"
                              "[Equipment]\r\nEquip01=Equip 1\r\nEquip02=Equip 2\r\nEquip03=Equip 3\r\n"
                              "Equip04=Equip 4\r\nEquip05=Equip 5\r\nEquip06=Equip 6\r\nEquip07=Equip 7\r\n"
                              "Equip08=Equip 8\r\nEquip09=Equip 9\r\nEquip10=\r\n\r\n"
                              "[SecondaryWeapons]\r\nSecWep01=Missile 1\r\nSecWep02=Missile 2\r\n"
                              "SecWep03=Missile 3\r\nSecWep04=Missile 4\r\nSecWep05=Missile 5\r\n"
                              "SecWep06=Missile 6\r\nSecWep07=Missile 7\r\nSecWep08=Missile 8\r\n\r\n"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0].first, QStringLiteral("Orbitra Load-Out"));
    // The notice names the file without its folder.
    QCOMPARE(notices[0].second, QStringLiteral("wraith.oblo\n\rLoad Out Saved!"));
    // Saving plays no sound.
    QVERIFY(platform.sounds.isEmpty());
  }

  void beforeAnyGameDataTheHullIsMinusOne() {
    newPage();
    // No refresh and no game data: the default build is what gets saved.
    const QByteArray file = saveAs(folderDir->filePath(QStringLiteral("empty.oblo")));
    QVERIFY(file.contains("[LoadOut]\r\nHull=-1\r\n"));
    QVERIFY(file.contains("[Class]\r\nShieldClass=0\r\nEngineClass=0\r\nWingThrustClass=0\r\n"));
    QVERIFY(file.contains("\r\nBeamWeapon=\r\nParticleWeapon=\r\n"));
    QVERIFY(file.contains("\r\nSecWep08=\r\n"));
  }

  void creatorIsTheUserNameUpToTwentyCharacters_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("creator");
    // The limit counts characters: 19 letters plus é is 20 characters but 21 UTF-8 bytes and is
    // kept, written as UTF-8; 21 characters leave Creator empty rather than cut short.
    QTest::newRow("20 characters") << QString(20, u'a') << QByteArray(20, 'a');
    QTest::newRow("21 characters") << QString(21, u'a') << QByteArray();
    QTest::newRow("20 characters, not all ASCII")
        << QString(19, u'b') + QStringLiteral("\u00e9") << QByteArray(19, 'b') + "\xc3\xa9";
  }
  void creatorIsTheUserNameUpToTwentyCharacters() {
    QFETCH(QString, user);
    QFETCH(QByteArray, creator);
    newPage();
    platform.user = user;
    const QByteArray file = saveAs(folderDir->filePath(QStringLiteral("creator.oblo")));
    QVERIFY2(file.startsWith("[Header]\r\nCreator=" + creator + "\r\nCreatedOn="), file.constData());
  }

  void extensionIsAddedWhenTypedWithout() {
    newPage();
    platform.fileAnswers.enqueue(folderDir->filePath(QStringLiteral("mybuild")));
    page->ToolButton23Click();
    // The suffix is added before writing, so only mybuild.oblo exists and the notice uses that
    // name.
    QVERIFY(QFileInfo::exists(folderDir->filePath(QStringLiteral("mybuild.oblo"))));
    QVERIFY(!QFileInfo::exists(folderDir->filePath(QStringLiteral("mybuild"))));
    QCOMPARE(notices.value(0).second, QStringLiteral("mybuild.oblo\n\rLoad Out Saved!"));
  }

  void savingOverAFileKeepsItsOtherSections() {
    const QString fileName = folderDir->filePath(QStringLiteral("old.oblo"));
    // An existing file with a section the page does not write, a comment line, a stale value, a
    // foreign key, and sections in a different order from the page's.
    QVERIFY(writeAll(fileName,
                     "[Notes]\r\nText=my favourite build\r\n; a comment\r\n\r\n"
                     "[Build]\r\nCMLimit=99\r\nMine=1\r\n\r\n"
                     "[Header]\r\nCreator=someone\r\n"));
    newPage();
    fData = wraith();
    const QByteArray file = saveAs(fileName);
    // Existing sections keep their place and content; in [Build] CMLimit is replaced where it
    // stood, Mine stays, and the missing keys follow in the page's order; [Header] is updated in
    // place and the new sections come after.
    QVERIFY2(file.startsWith("[Notes]\r\nText=my favourite build\r\n; a comment\r\n\r\n"
                             "[Build]\r\nCMLimit=4\r\nMine=1\r\nCargoBayLimit=6\r\nCrewLimit=2\r\n"
                             "EquipmentLimit=5\r\nArmorLimit=2\r\nFuelLimit=3\r\n\r\n"
                             "[Header]\r\nCreator=tester\r\nCreatedOn=16/12/2026 12:00:00\r\n\r\n"
                             "[LoadOut]\r\nHull=17\r\n"),
             file.constData());
    // Keys are merged into the existing section; no second [Build] is added.
    QCOMPARE(file.count("[Build]"), 1);
    QCOMPARE(notices.size(), 1);
  }

  void cancellingSavesNothing() {
    newPage();
    page->ToolButton23Click();  // no answer queued: the dialog is cancelled
    QCOMPARE(platform.fileDialogs.size(), 1);
    QVERIFY(notices.isEmpty());
    // Cancelling still shows the dialog once, but nothing is written and no notice appears.
    QVERIFY(QDir(folderDir->path()).isEmpty());
  }

  void aFileThatCannotBeWrittenThrowsAndAnnouncesNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("folder gone") << QStringLiteral("gone/build.oblo");
    QTest::newRow("a folder in the file's place") << QStringLiteral("taken.oblo");
  }
  void aFileThatCannotBeWrittenThrowsAndAnnouncesNothing() {
    QFETCH(QString, target);
    // taken.oblo is made a folder for both rows; the first row instead aims inside a subfolder
    // that does not exist.
    QVERIFY(QDir(folderDir->path()).mkdir(QStringLiteral("taken.oblo")));
    newPage();
    platform.fileAnswers.enqueue(folderDir->filePath(target));
    // The failure leaves the click handler as an exception; the notice follows only a successful
    // write, and no file is left at the target.
    QVERIFY_THROWS_EXCEPTION(std::exception, page->ToolButton23Click());
    QVERIFY(notices.isEmpty());
    QVERIFY(!QFileInfo(folderDir->filePath(target)).isFile());
  }

  // Clicked as the player clicks it: the failure ends in the program's exception handler.
  void aWriteFailureReachesTheExceptionHandler() {
    QStringList reported;
    OrbitraApplication::instance()->setExceptionHandler([&](const QString& message) { reported.append(message); });
    newPage();
    // Shown so the simulated mouse click reaches the button through the event loop, as a player's
    // click would.
    page->show();
    platform.fileAnswers.enqueue(folderDir->filePath(QStringLiteral("gone/build.oblo")));
    QTest::mouseClick(child<QToolButton>(page.get(), QStringLiteral("ToolButton23")), Qt::LeftButton);
    // Removed before any check can return early, so the handler never keeps a reference to
    // reported after this function ends.
    OrbitraApplication::instance()->setExceptionHandler({});
    QCOMPARE(reported.size(), 1);
    // The reported message names the file that could not be written.
    QVERIFY2(reported[0].contains(QStringLiteral("build.oblo")), qPrintable(reported[0]));
    QVERIFY(notices.isEmpty());
  }

  void withoutANotifierTheFileIsStillSaved() {
    // An empty notifier: saving must not depend on having one.
    LoadOutPage quiet(platform, [this]() -> const rData& { return fData; }, {});
    platform.fileAnswers.enqueue(folderDir->filePath(QStringLiteral("quiet.oblo")));
    quiet.ToolButton23Click();
    QVERIFY(QFileInfo::exists(folderDir->filePath(QStringLiteral("quiet.oblo"))));
  }

  void creatorCountsCharacters() {
    // The creator helper on its own: 20 characters pass, 21 or none give an empty name.
    QCOMPARE(LoadOutCreator(std::string(20, 'x')), std::string(20, 'x'));
    QCOMPARE(LoadOutCreator(std::string(21, 'x')), std::string());
    QCOMPARE(LoadOutCreator(""), std::string());
  }
};

int main(int argc, char** argv) {
  // The application object comes first, since widgets need one and the tests reach its exception
  // handler through instance().
  OrbitraApplication app(argc, argv);
  TestLoadOutPage test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_loadoutpage.moc"
