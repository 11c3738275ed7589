#pragma once
// The Orbitra window's "Pilot Manager" page: the pilots the game keeps in its profile folder
// (pilotnames.sw) and the current pilot's record from the export file, with rank names and
// insignia.

#include "gamedata/uGameData.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace orbitra {

class Platform;
class ReportList;

class PilotManagerPage : public QWidget {
  Q_OBJECT
 public:
  // profileFolder: the pilot profile folder (LegacyProfile) at the time of asking; data: the game
  // state of the last poll.
  using ProfileFolder = std::function<std::string()>;
  using DataSource = std::function<const rData&()>;

  PilotManagerPage(Platform& platform, ProfileFolder profileFolder, DataSource data, QWidget* parent = nullptr);

  ReportList* lvPilots() const { return fList; }

  // Loads the pilot list, then refreshes the record. A file the game holds open is reported in the
  // warning dialog; a missing or empty file leaves the rows as they were.
  void ToolButton11Click();
  // Fills the record (name, faction, cash, kills, contracts, ranks) from the last poll.
  void btnPilotRefreshClick();
  void refresh(const rData& data);

  // The pilot number of the selected row (field 0 of its line). Throws std::runtime_error when
  // that is not an integer or the row is empty. Nothing when no row is selected.
  std::optional<int32_t> selectedPilot() const;

 private:
  Platform& fPlatform;
  ProfileFolder fProfileFolder;
  DataSource fData;

  QToolBar* fToolBar = nullptr;
  ReportList* fList = nullptr;
  QLabel* fName = nullptr;
  QLabel* fFaction = nullptr;
  QLabel* fCash = nullptr;
  QLineEdit* fKills = nullptr;
  QLineEdit* fContracts = nullptr;
  QLabel* fCivRating = nullptr;
  QLabel* fCivRank = nullptr;
  QLabel* fMilRating = nullptr;
  QLabel* fMilRank = nullptr;
};

// "'text' is not a valid integer value" unless text is a whole 32-bit decimal.
int32_t StrToIntOrThrow(const QString& text);

}  // namespace orbitra
