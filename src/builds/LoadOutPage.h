#pragma once
// The Orbitra window's "Ship Load-Out" page: the build of the ship the pilot flies, as the game
// last exported it, and the command that saves that build to a load-out file (.oblo).

#include "gamedata/uGameData.h"
#include "platform/Platform.h"

#include <QWidget>

#include <array>
#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace orbitra {

class HeadingBar;  // window/OrbitraStyle.h

class LoadOutPage : public QWidget {
  Q_OBJECT
 public:
  // The game state the refresh and save commands read (the main form's fData).
  using DataSource = std::function<const rData&()>;
  // The main form's ShowNotifier: a tray balloon, or nothing when notifiers are switched off.
  using Notifier = std::function<void(const QString& title, const QString& text)>;

  // Either function may be empty: no data reads as a state before the first poll, no notifier
  // shows no balloon.
  explicit LoadOutPage(Platform& platform, DataSource data = {}, Notifier notifier = {}, QWidget* parent = nullptr);

  void setDataSource(DataSource data) { fData = std::move(data); }
  void setNotifier(Notifier notifier) { fNotifier = std::move(notifier); }

  // Fills every control from data's ship build. The polling cycle calls this on each poll.
  void refresh(const rData& data);

  // The page's tool bar: refresh from the current data; save the current build to a file picked
  // in the save dialog. A file that cannot be written throws FileError (for the application's
  // exception handler) and announces nothing.
  void btnLoadOutRefreshClick();
  void ToolButton23Click();

  static const QString SaveDialogTitle;
  static const QString SaveDialogFilter;
  static const QString DefaultExtension;

 private:
  const rData& currentData() const;
  QLineEdit* addField(QFormLayout* form, const QString& name, const QString& label);

  Platform& fPlatform;
  DataSource fData;
  Notifier fNotifier;

  HeadingBar* fHeading;
  QToolBar* tbLoadOut;
  QToolButton* btnLoadOutRefresh;
  QToolButton* ToolButton23;
  QToolButton* ToolButton25;

  QToolButton* btnHull;
  QLineEdit* txtHullClass;
  QLineEdit* txtHullType;
  QPlainTextEdit* memHullDesc;
  QLineEdit* txtClassShield;
  QLineEdit* txtClassEngine;
  QLineEdit* txtClassWingThruster;
  QLineEdit* txtLimitCargoBay;
  QLineEdit* txtLimitCrew;
  QLineEdit* txtLimitEquipment;
  QLineEdit* txtLimitHardpoint;
  QLineEdit* txtLimitCM;
  QLineEdit* txtLimitFuel;
  QLineEdit* txtLimitArmor;
  QLineEdit* txtWeaponBeam;
  QLineEdit* txtWeaponParticle;
  std::array<QLineEdit*, 10> txtEquip{};
  std::array<QLineEdit*, 8> txtSecWep{};
};

}  // namespace orbitra
