#pragma once
// Orbitra's own artwork: the indexed image lists the forms use, and the single pictures
// (banner, splash, warning, page and side-bar buttons, ...). Everything is drawn from the SVG
// files compiled into the program (resources.qrc) at the size asked for, and cached.
// Use from the GUI thread only, after the QApplication exists.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace orbitra {

class ImageList {
 public:
  ImageList(QString name, QSize size, int count);

  const QString& name() const { return fName; }  // e.g. "ilMain_22px"
  QSize size() const { return fSize; }           // the size the forms show the pictures at
  int count() const { return fCount; }

  // ":/orbitra/<name>/NN.svg", or an empty text for an index outside 0..count()-1.
  QString resourcePath(int index) const;
  // Null for an index outside the list (a list row with image -1 shows no icon).
  QIcon icon(int index) const;  // holds the picture at size() and at twice that for high-density screens
  QPixmap pixmap(int index) const;
  QPixmap pixmap(int index, QSize size) const;  // drawn at another size, aspect ratio kept

 private:
  QString fName;
  QSize fSize;
  int fCount;
};

// The tray menu and action icons (TfrmMain's ilMain_22px), 37 pictures; see MainImage.
const ImageList& ilMain22();
// Commodity icons in commodity index order (CommodityImageIndex), 27 pictures.
const ImageList& ilCommodity22();
// Rank insignia by rank index 0..9 (CivilianRankName, MilitaryRankName), 60 x 20.
const ImageList& ilCivRank();
const ImageList& ilMilRank();
// Hull pictures by picture index (HullImageIndex), 32 pictures of 128 x 128.
const ImageList& ilHull128();
// The ship configurator's equipment and weapon pictures, 100 x 100; see EquipmentImage, WeaponImage.
const ImageList& ilEquipment100();
const ImageList& ilWeapons100();
// Tool-bar pictures of the Orbitra window's pages, 22 x 22; see OrbitraImage.
const ImageList& ilOrbitra22();
// The about box's tree icons, 32 x 32; the index is the page number of the node (see AboutImage).
const ImageList& ilAbout32();

// Every image list above, for tools and tests.
QList<const ImageList*> allImageLists();

// A single picture by name, drawn at size (the picture's own size when size is empty), aspect
// ratio kept; null for an unknown name. Names: pictureNames().
QPixmap picture(const QString& name, QSize size = QSize());
// ":/orbitra/pictures/<name>.svg", or an empty text for an unknown name.
QString picturePath(const QString& name);
// The natural size of a picture (its SVG's width and height); empty for an unknown name.
QSize pictureSize(const QString& name);
QStringList pictureNames();

// The program's icon (tray, windows, about box) at the usual icon sizes.
QIcon appIcon();

// Image indices of ilMain_22px, as the action list and the lists of the Orbitra window use them.
namespace MainImage {
enum : int {
  LaunchLegacy = 0,
  Play = 1,
  Save = 2,
  Settings = 3,
  Refresh = 4,
  Delete = 5,
  Backup = 6,
  Restore = 7,
  Exit = 8,
  About = 9,
  Help = 10,
  Warning = 11,
  Web = 12,
  LaunchAlliance = 13,
  LaunchLegends = 14,
  LaunchMercenary = 15,
  LaunchRenegades = 16,
  LaunchLegacyViaSteam = 17,
  OrbitraOSD = 18,
  ShowMainWindow = 19,
  ModManager = 20,
  OtherGames = 21,  // RiftSpace and the "Other StarWraith Games" submenu
  ViewFolder = 22,
  Schedule = 23,
  Pilot = 24,      // rows of the pilot list
  CashEntry = 25,  // rows of the earnings log
  StarWraith2 = 26,
  StarWraith3 = 27,
  ArvochConflict = 28,  // also the "Other Editions" submenu
  ArvochAlliance = 29,  // also the "Arvoch" submenu
  HelpContents = 30,
  HelpGuide = 31,
  HelpReadme = 32,
  TourGuide = 33,
  ShipConfigurator = 34,
  NewsViewer = 35,
  Tools = 36,  // the "Tools" submenu and restoring the settings
  Count = 37
};
}

// Image indices of ilOrbitra_22px (tool bars of the Orbitra window's pages and the configurator).
namespace OrbitraImage {
enum : int {
  MakeBackup = 0,
  RestoreBackup = 1,
  DeleteBackup = 2,
  Refresh = 3,
  Save = 4,
  AddEntry = 5,
  DeleteEntry = 6,
  Database = 7,
  SpoilerImport = 8,
  AutoCollect = 9,
  PilotAdd = 10,
  PilotEdit = 11,
  PilotDelete = 12,
  New = 13,
  Open = 14,
  SaveAs = 15,
  Properties = 16,
  Import = 17,
  Export = 18,
  HelpContents = 19,
  Links = 20,
  Close = 21,
  Settings = 22,
  About = 23,
  Copy = 24,
  Count = 25
};
}

// Image indices of ilAbout_32px: the page number each node of the about tree shows.
namespace AboutImage {
enum : int {
  AboutOrbitra = 0,
  ApplicationDetails = 1,
  WithThanks = 2,
  Feedback = 3,
  Links = 4,
  Updates = 5,
  AboutEvochron = 6,
  AboutMaker = 7,
  Count = 8
};
}

namespace EquipmentImage {
enum : int {
  ShieldBooster = 0,
  FuelProcessor = 1,
  MiningBeam = 2,
  TractorBeam = 3,
  Scanner = 4,
  Cloak = 5,
  RepairSystem = 6,
  Afterburner = 7,
  JumpDrive = 8,
  CargoExpander = 9,
  Count = 10
};
}

namespace WeaponImage {
enum : int {
  ParticleCannon = 0,
  BeamLaser = 1,
  Missile = 2,
  Torpedo = 3,
  Mine = 4,
  Countermeasure = 5,
  Emp = 6,
  RailGun = 7,
  Count = 8
};
}

}  // namespace orbitra
