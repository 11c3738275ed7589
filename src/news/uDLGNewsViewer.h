#pragma once
// The in-game news viewer: the current pilot's news log ("flightlogN.sw" in the profile folder),
// sorted onto one page per entry type and a page of all entries, with counts and change marks.

#include "platform/Platform.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace orbitra {

class TfrmDLGNewsViewer : public QDialog {
  Q_OBJECT
 public:
  // profileFolder: the game's pilot profile folder (the LegacyProfile setting), with or without a
  // trailing separator. currentPilot is the main form's own field: a -1 there is set to 0 by the
  // first refresh, and stays so after the viewer closes. Creating the viewer runs the first refresh.
  TfrmDLGNewsViewer(Platform& platform, const QString& profileFolder, int& currentPilot, QWidget* parent = nullptr);

  // Re-reads the news log into the lists. Asked for while a refresh is running (its progress
  // window lets clicks through), it does nothing.
  void Refresh();
  // The news log of the current pilot.
  QString newsFileName() const;

 public Q_SLOTS:
  void btnRefreshNewsClick();
  void imgNewsIonClick();
  void tmrNewsTimer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setupUi();
  void FormCreate();
  QTreeWidget* createNewsList(const QString& objectName);

  Platform& fPlatform;
  QString fProfileFolder;
  int& fCurrentPilot;
  bool fRefreshing = false;

  QLabel* imgNewsIon = nullptr;
  QLabel* imgBanner = nullptr;
  QLabel* lblContract = nullptr;
  QLabel* lblEvent = nullptr;
  QLabel* lblBuy = nullptr;
  QLabel* lblSell = nullptr;
  QLabel* lblNotice = nullptr;
  QLabel* lblRaw = nullptr;
  QToolButton* btnRefreshNews = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet4 = nullptr;
  QWidget* TabSheet5 = nullptr;
  QWidget* lvRaw = nullptr;
  QTreeWidget* lvContract = nullptr;
  QTreeWidget* lvEvents = nullptr;
  QTreeWidget* lvBuy = nullptr;
  QTreeWidget* lvSell = nullptr;
  QTreeWidget* lvNotices = nullptr;
  QTreeWidget* lvNews = nullptr;
  QLabel* stUpdated = nullptr;
  QPushButton* OKButton = nullptr;
  QTimer* tmrNews = nullptr;
};

// The tray action "Legacy In-Game News Viewer": creates the viewer, shows it modally and frees it
// before returning.
void RunNewsViewer(Platform& platform, const QString& profileFolder, int& currentPilot, QWidget* parent = nullptr);

}  // namespace orbitra
