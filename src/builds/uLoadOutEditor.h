#pragma once
// The ship configurator: a window in which the player composes a ship build (hull, the seven
// limits that share the hull's build points, the component classes, equipment and weapons) with a
// ribbon of commands, one of which sends the build towards one of the game's template slots.

#include "platform/Platform.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string_view>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace orbitra {

class TfrmLoadOutEditor : public QWidget {
  Q_OBJECT
 public:
  // The game's profile folder, asked for each time it is needed so a changed setting counts.
  using ProfileFolder = std::function<QString()>;
  // Opens the program's settings dialog; without one "Settings" is disabled.
  using OpenSettings = std::function<void()>;

  TfrmLoadOutEditor(Platform& platform, ProfileFolder profileFolder, OpenSettings openSettings = {},
                    QWidget* parent = nullptr);

  // Build points a hull offers; shown after the "/" of the points label.
  static int HullBuildPoints(std::string_view hull);

  bool modified() const { return fModified; }
  QString fileName() const { return fFileName; }
  int buildPoints() const { return fBuildPoints; }
  int buildPointsUsed() const { return fBuildPointsUsed; }
  int classCost() const { return fClassCost; }
  // True once the window has been closed: it is on its way to being freed.
  bool isClosed() const { return fClosed; }

  // Handlers, wired to the controls and actions.
  void cboHullClick();
  void sbCrewChange();
  void cboShieldClassChange();
  void actFileNewExecute();
  void actFileSaveExecute();
  void actSpecialExportExecute();
  void actWindowCloseExecute();
  void actWindowSettingsExecute();
  void txtEquipment01Click();
  void btnEquipment01Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  void checkModified();
  void showHullPicture(int pictureIndex);

  QWidget* createRibbon();
  QWidget* createBody();

  Platform& fPlatform;
  ProfileFolder fProfileFolder;
  OpenSettings fOpenSettings;

  bool fModified = true;
  bool fClosed = false;
  QString fFileName;
  int fBuildPoints = 0;
  int fBuildPointsUsed = 0;
  int fClassCost = 0;

  QAction* actWindowClose;
  QAction* actWindowSettings;
  QAction* actFileNew;
  QAction* actFileOpen;
  QAction* actFileSave;
  QAction* actFileSaveAs;
  QAction* actFileProperites;
  QAction* actSpecialImport;
  QAction* actSpecialExport;
  QAction* actHelpAbout;
  QAction* actHelpContents;
  QToolButton* btnLinks = nullptr;
  QTabWidget* fRibbon = nullptr;
  QSize fBodySize;

  QComboBox* cboHull = nullptr;
  QComboBox* cboType = nullptr;
  QPlainTextEdit* memHullDesc = nullptr;
  QLabel* imgHull = nullptr;
  QScrollBar* sbCrew = nullptr;
  QScrollBar* sbEquipment = nullptr;
  QScrollBar* sbCMLimit = nullptr;
  QScrollBar* sbHardpointLimit = nullptr;
  QScrollBar* sbArmorLimit = nullptr;
  QScrollBar* sbFuelTankLimit = nullptr;
  QScrollBar* sbCargoBayLimit = nullptr;
  QLabel* stBuildPointsRemaining = nullptr;
  QComboBox* cboShieldClass = nullptr;
  QComboBox* cboEngineClass = nullptr;
  QComboBox* cboWingThrusterClass = nullptr;
  QLabel* stClassCost = nullptr;
  QLabel* stApproxBaseCost = nullptr;
  QComboBox* cboParticleWeapon = nullptr;
  QComboBox* cboBeamWeapon = nullptr;
  std::array<QSpinBox*, 10> seEquipment{};
  std::array<QLineEdit*, 10> txtEquipment{};
  std::array<QToolButton*, 10> btnEquipment{};
  std::array<QSpinBox*, 8> seSecWep{};
  std::array<QLineEdit*, 8> txtSecWep{};
  std::array<QToolButton*, 8> btnSecWep{};
};

}  // namespace orbitra
