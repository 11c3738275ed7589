#pragma once
// The Orbitra window's Backups page: the make-backup button with its drop-down, restore, delete and
// refresh, and the list of archives in the backup folder.

#include "files/uStringUtils.h"
#include "platform/FileStamps.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace orbitra {

class Companion;

class BackupsPage : public QWidget {
  Q_OBJECT
 public:
  // Builds the page's tool bar and list below the heading of page (the notebook's pgBackups).
  BackupsPage(Companion& core, QWidget* page);

  QTreeWidget* lvBackups() const { return fList; }
  // The line under the list: how many archives, their size, and the room left on their disk.
  QLabel* lblBackupUsage() const { return fUsage; }
  QMenu* popBUDropdown() const { return fDropdown; }

  // Shows the archives (full paths) with their last-modified times. The list is rebuilt only when
  // the archives, their sizes or times, or the regional formats changed, so the once-a-second
  // refresh neither flickers nor moves the scroll position, and costs little with a thousand
  // archives; the selected archive stays selected (by name; when it is gone, the row at its
  // position, if there is one).
  void ShowArchives(const StringList& archives);
  // Whether the dates shown would now be written differently (locale, formats, UTC offset).
  bool formatsChanged() const;
  // The file name of the selected archive; empty when none is selected.
  QString selectedArchive() const;

 public Q_SLOTS:
  void btnMakeBackupClick();
  void btnExtractBUItemClick();
  void btnDeleteBUItemClick();
  void btnRefreshBUListClick();
  void btnPruneBackupsClick();
  void mnuProfileBUClick();
  void mnuPeriodicBUClick();
  void mnuDailyBUClick();

 private:
  void buildDropdown();
  QWidget* buildToolBar();
  void buildList();
  QString backupFolder() const;
  QString currentFormats(bool anyDates) const;
  void showUsage();
  // Runs the program's command of that name, as its menu entry would (whether or not it is enabled).
  void run(const char* actionName);
  // The backup care, when the program runs it.

  Companion& fCore;
  QMenu* fDropdown = nullptr;
  QToolButton* fMakeBackup = nullptr;
  QTreeWidget* fList = nullptr;
  QLabel* fUsage = nullptr;
  int64_t fArchiveBytes = 0;
  // What the file system said of each archive the list shows, and the regional formats its dates
  // were written in: a refresh that finds all of it unchanged leaves the rows alone.
  StringList fArchives;
  std::vector<FileStamp> fStamps;
  QString fFormats;
};

}  // namespace orbitra
