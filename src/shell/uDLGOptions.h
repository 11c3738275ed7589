#pragma once
// The settings dialog: shows the keys of the configuration file on six pages chosen from a tree,
// and hands back what the user set. Reading and writing the file is its caller's part. The pages
// the features add come after its own, each from its feature's description.

#include "config/Settings.h"
#include "host/FeatureHost.h"
#include "platform/Platform.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace orbitra {

class PathEdit;

class TfrmDLGOptions : public QDialog {
  Q_OBJECT
 public:
  // The dialog's own pages; 6 to 8 are spare and not reachable from the tree. The features' pages
  // follow from kPageCount on, in the order they were added.
  static constexpr int kPageCount = 9;

  explicit TfrmDLGOptions(Platform& platform, QWidget* parent = nullptr, std::vector<FeaturePage> featurePages = {});

  // Fills the controls from values read from the configuration file (LoadDialogSettings).
  void LoadSettings(const ConfigValues& values);
  // What the controls hold, one value for every key the dialog writes back.
  ConfigValues Settings() const;
  // The features' pages filled from the configuration file, and (after OK) written back to it.
  void LoadFeaturePages(TBigIniFile& ini);
  void WriteFeaturePages(TBigIniFile& ini);

  QTreeWidget* selector() const { return tvSelector; }
  QStackedWidget* notebook() const { return nbSelector; }
  // The content of the i-th feature's page, as its description made it.
  QWidget* featurePage(size_t i) const { return i < fFeatureWidgets.size() ? fFeatureWidgets[i] : nullptr; }
  // The page a tree node shows (kept as the node's data, its "state index").
  static int PageOf(const QTreeWidgetItem* node);

  // A caption bar, and a row of the bold right-aligned 176-pixel label and the controls (returns
  // the row).
  void addCaptionBar(int page, const QString& caption);
  QWidget* addRow(int page, const QString& label, std::initializer_list<QWidget*> controls);

 public Q_SLOTS:
  void FormCreate();
  void tvSelectorClick();
  void sbUpdateSpeedChange();
  void seUpdateSpeedChange();
  void chkUpdateEnabledChange();
  void btnGetPageClick();
  void imgHint1Click();
  void lblOldGamesClick();
  void lblOldGamesMouseEnter();
  void lblOldGamesMouseLeave();
  void btnPlayAlertClick(int alert);  // 1..7

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTree();
  void addFeaturePages();
  QWidget* addPage(int index);
  QVBoxLayout* pageLayout(int index) const;
  QCheckBox* addCheckRow(int page, const QString& label, const char* name, const QString& caption, CfgKey key);
  PathEdit* addFolderRow(int page, const QString& label, const char* name, CfgKey key);
  PathEdit* addGameRow(int page, const QString& label, const char* name, CfgKey key, const char* pageButton);
  void addSoundRow(int page, const QString& label, int alert, CfgKey key);
  QToolButton* makePageButton(const char* name, CfgKey game);
  void buildGamesFooter();
  void showPage(int page);

  Platform& fPlatform;
  QTreeWidget* tvSelector = nullptr;
  QStackedWidget* nbSelector = nullptr;
  QSpinBox* seUpdateSpeed = nullptr;
  QScrollBar* sbUpdateSpeed = nullptr;
  QCheckBox* chkUpdateEnabled = nullptr;
  QCheckBox* chkNotifiers = nullptr;
  QCheckBox* chkNotifiers1 = nullptr;
  QLabel* lblOldGames = nullptr;
  QLabel* imgHint1 = nullptr;
  std::vector<PathEdit*> fAlerts;  // feAlert1 .. feAlert7
  std::vector<FeaturePage> fFeaturePages;
  std::vector<QWidget*> fFeatureWidgets;  // each feature page's content
  // The controls that carry a key, in the order they were made.
  std::vector<std::pair<CfgKey, QLineEdit*>> fTextControls;
  std::vector<std::pair<CfgKey, QCheckBox*>> fCheckControls;
  std::vector<std::pair<CfgKey, QSpinBox*>> fSpinControls;
  ConfigValues fLoaded;  // what LoadSettings showed, in stored form
};

}  // namespace orbitra
