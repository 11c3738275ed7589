/*
 * A backup-folder page: a toolbar, a sortable name/date list of archives and a usage line, placed
 * into the host page under its heading. Its dropdown menu mirrors tray actions that it looks up on
 * the core by name. ShowArchives is handed the archive paths and keeps the last paths, file stamps
 * and regional formats. It rebuilds the rows only when one of these differs, and it keeps the
 * selection and scroll position. The restore, delete, refresh and prune handlers confirm where
 * needed, act, then call the core's backupsChanged or askToPrune.
 */
#include "window/BackupsPage.h"

#include "archive/BackupSets.h"
#include "archive/BackupUsage.h"
#include "archive/BackupStamps.h"
#include "files/uFileUtils.h"
#include "host/Companion.h"
#include "platform/SettingsPaths.h"
#include "resources/ImageLists.h"
#include "widgets/OrbitraStyle.h"
#include "window/GridDelegate.h"
#include "window/ListHeadings.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orbitra {

namespace {

// Column indexes of the list, in the same order as the header labels set in buildList.
enum Column { ColName, ColDate };

// A row of the list: the name sorts as text without regard to case, the date by the time itself
// (the regional text of a date does not sort by time).
class BackupItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    // With no tree, as for an item not yet inserted, it compares by name.
    const int column = treeWidget() ? treeWidget()->sortColumn() : ColName;
    if (column == ColDate) {
      const qint64 mine = data(ColDate, Qt::UserRole).toLongLong();
      const qint64 theirs = other.data(ColDate, Qt::UserRole).toLongLong();
      // Equal times fall through to the name, so rows with the same date keep a fixed order.
      if (mine != theirs) return mine < theirs;
    }
    const QString a = text(ColName), b = other.text(ColName);
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Names that are equal apart from case are ordered case-sensitively, so "a.zip" and "A.zip"
    // always sort the same way: "A.zip" first, since 'A' has the lower code.
    return c != 0 ? c < 0 : a < b;
  }
};

// Lines of a message are joined by a line feed and a carriage return, in that order.
const QString kLineBreak = QStringLiteral("\n\r");

// Where a restore left the files it replaced.
QString savedIn(const std::string& safetyArchive) {
  // Only the file name, not its folder, is shown to the user.
  return QStringLiteral("The files it replaced are saved in %1").arg(QFileInfo(fromStdPath(safetyArchive)).fileName());
}

QToolButton* toolButton(QWidget* parent, const char* name, int image, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(ilOrbitra22().icon(image));
  // Icon size is taken from the image list, so pictures are drawn at their own size.
  b->setIconSize(ilOrbitra22().size());
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

BackupsPage::BackupsPage(Companion& core, QWidget* page) : QWidget(page), fCore(core) {
  setObjectName(QStringLiteral("pnlBackups"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Built before the toolbar, which attaches this menu to its make-backup button.
  buildDropdown();
  layout->addWidget(buildToolBar());
  buildList();
  layout->addWidget(fList, 1);
  fUsage = new QLabel(this);
  fUsage->setObjectName(QStringLiteral("lblBackupUsage"));
  fUsage->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(fUsage);

  // Below the page's heading, in place of the stretch that held the heading up.
  if (auto* pageLayout = qobject_cast<QVBoxLayout*>(page->layout())) {
    // Walks from the end so that removing an item does not shift the indexes still to visit; every
    // spacer goes, not just one.
    for (int i = pageLayout->count() - 1; i >= 0; --i) {
      if (pageLayout->itemAt(i)->spacerItem()) delete pageLayout->takeAt(i);
    }
    // Only inside a vertical page layout; otherwise the page owns this widget but no layout places
    // it.
    pageLayout->addWidget(this, 1);
  }
}

void BackupsPage::buildDropdown() {
  fDropdown = new QMenu(this);
  fDropdown->setObjectName(QStringLiteral("popBUDropdown"));
  // Each entry shows its tray action's caption and picture, follows its availability, and runs the
  // action exactly once when chosen.
  auto entry = [this](const char* name, const char* actionName, auto run) {
    QAction* source = fCore.action(QString::fromLatin1(actionName));
    if (!source) return;  // a page on a core without the tray's commands
    // A separate action owned by the menu; the icon is copied once, while the connection below
    // keeps its enabled state and text in step.
    auto* a = new QAction(source->icon(), source->text(), fDropdown);
    a->setObjectName(QString::fromLatin1(name));
    a->setIconVisibleInMenu(true);
    a->setEnabled(source->isEnabled());
    connect(source, &QAction::changed, a, [a, source] {
      a->setEnabled(source->isEnabled());
      a->setText(source->text());
    });
    connect(a, &QAction::triggered, this, run);
    fDropdown->addAction(a);
  };
  entry("mnuProfileBU", "actBackupProfile", [this] { mnuProfileBUClick(); });
  // The action name is looked up as spelled here; a name the core lacks leaves the entry out.
  entry("mnuPeriodicBU", "actBackupPerodic", [this] { mnuPeriodicBUClick(); });
  fDropdown->addSeparator();
  entry("mnuDailyBU", "actBackupDaily", [this] { mnuDailyBUClick(); });
  fDropdown->addSeparator();
  // The quests and folder entries call the core action's trigger(), unlike the three above, which
  // go through run().
  entry("mnuQuestBU", "actBackupQuests", [this] { fCore.action(QStringLiteral("actBackupQuests"))->trigger(); });
  fDropdown->addSeparator();
  entry("MenuItem2", "actBackupViewDir", [this] { fCore.action(QStringLiteral("actBackupViewDir"))->trigger(); });
}

QWidget* BackupsPage::buildToolBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("tbBackups"));
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  fMakeBackup = toolButton(bar, "btnMakeBackup", OrbitraImage::MakeBackup, QStringLiteral("Make a backup"));
  fMakeBackup->setMenu(fDropdown);
  fMakeBackup->setPopupMode(QToolButton::MenuButtonPopup);  // the arrow opens the menu below the button
  auto* extract =
      toolButton(bar, "btnExtractBUItem", OrbitraImage::RestoreBackup, QStringLiteral("Restore the selected backup"));
  auto* remove =
      toolButton(bar, "btnDeleteBUItem", OrbitraImage::DeleteBackup, QStringLiteral("Delete the selected backup"));
  auto* refresh = toolButton(bar, "btnRefreshBUList", OrbitraImage::Refresh, QStringLiteral("Refresh the list"));
  auto* prune = toolButton(bar, "btnPruneBackups", OrbitraImage::DeleteEntry,
                           QStringLiteral("Prune now: delete the old backups the retention settings do not keep"));
  for (QToolButton* b : {fMakeBackup, extract, remove, refresh, prune}) layout->addWidget(b);
  layout->addStretch(1);
  connect(fMakeBackup, &QToolButton::clicked, this, &BackupsPage::btnMakeBackupClick);
  connect(extract, &QToolButton::clicked, this, &BackupsPage::btnExtractBUItemClick);
  connect(remove, &QToolButton::clicked, this, &BackupsPage::btnDeleteBUItemClick);
  connect(refresh, &QToolButton::clicked, this, &BackupsPage::btnRefreshBUListClick);
  connect(prune, &QToolButton::clicked, this, &BackupsPage::btnPruneBackupsClick);
  return bar;
}

void BackupsPage::buildList() {
  fList = new QTreeWidget(this);
  fList->setObjectName(QStringLiteral("lvBackups"));
  fList->setColumnCount(2);
  fList->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Date")});
  fList->headerItem()->setTextAlignment(ColDate, Qt::AlignCenter);
  fList->setColumnWidth(ColName, 400);
  fList->setColumnWidth(ColDate, 446);
  fList->setRootIsDecorated(false);
  fList->setUniformRowHeights(true);
  fList->setSelectionMode(QAbstractItemView::SingleSelection);
  fList->setSelectionBehavior(QAbstractItemView::SelectRows);
  fList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fList->setFrameShape(QFrame::NoFrame);
  fList->setIconSize(ilMain22().size());
  fList->setItemDelegate(new GridDelegate(kOrbitraColour.lighter(170), fList));
  QFont font = fList->font();
  font.setPixelSize(13);
  fList->setFont(font);
  QPalette p = fList->palette();
  // Both the active and inactive groups get the same colours, so the list looks the same with or
  // without focus.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Base, kOrbitraColour);
    p.setColor(group, QPalette::Text, Qt::white);
    // The selection stays visible when the list loses focus.
    p.setColor(group, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(group, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  }
  fList->setPalette(p);
  applyOrbitraHeader(fList->header());
  // A click on a new heading sorts ascending; a second click on it reverses the order.
  for (int c : {ColName, ColDate}) fList->headerItem()->setData(c, Qt::InitialSortOrderRole, Qt::AscendingOrder);
  fList->setSortingEnabled(true);
  fList->sortByColumn(ColName, Qt::AscendingOrder);
}

// The trailing delimiter lets a file name be appended directly, as the restore and delete handlers
// do.
QString BackupsPage::backupFolder() const { return fromStdPath(AddTrailingPathDelimiter(fCore.fOptions.BackupDir)); }

QString BackupsPage::currentFormats(bool anyDates) const {
  // The regional formats matter only when there are dates to show.
  if (!anyDates) return {};
  Platform& platform = fCore.platform();
  // Joins with tabs the locale name, short date format, long time format and current UTC offset in
  // seconds. A daylight-saving change from 3600 to 7200 alone changes this string and forces the
  // shown dates to be rebuilt.
  return QLocale().name() + QLatin1Char('\t') + platform.shortDateFormat() + QLatin1Char('\t') +
         platform.longTimeFormat() + QLatin1Char('\t') + QString::number(platform.now().offsetFromUtc());
}

// Compared with the formats recorded at the last rebuild in ShowArchives.
bool BackupsPage::formatsChanged() const { return currentFormats(!fArchives.empty()) != fFormats; }

void BackupsPage::ShowArchives(const StringList& archives) {
  // Telling whether anything changed costs one status call per archive and no date arithmetic or
  // formatting, which are what make a rebuild of a thousand rows dear.
  std::vector<FileStamp> stamps = FileStamps(archives);
  Platform& platform = fCore.platform();
  const QString formats = currentFormats(!archives.empty());
  // The row-count check rebuilds a list that was emptied or filled elsewhere, even when the inputs
  // match.
  if (archives == fArchives && stamps == fStamps && formats == fFormats &&
      fList->topLevelItemCount() == static_cast<int>(archives.size())) {
    showUsage();  // the room left changes without the archives changing
    return;
  }
  fArchives = archives;
  fStamps = std::move(stamps);
  fFormats = formats;
  fArchiveBytes = 0;
  // Total archive size for the usage line; a negative size counts as zero.
  for (const FileStamp& s : fStamps) fArchiveBytes += std::max<int64_t>(s.size, 0);
  showUsage();

  struct Row {
    QString name, date;
    QDateTime time;
  };
  // Names and regional date texts are worked out before the list is touched, so the list is
  // cleared only once all rows are ready.
  std::vector<Row> rows;
  rows.reserve(archives.size());
  for (const std::string& archive : archives) {
    const QFileInfo info(fromStdPath(archive));
    const QDateTime time = info.lastModified();
    rows.push_back({info.fileName(), RegionalDateTime(platform, time), time});
  }

  // Selection and scroll are recorded before clear() discards them.
  const QString selected = selectedArchive();
  const QList<QTreeWidgetItem*> selection = fList->selectedItems();
  // Index of the selected row in the old order, used only if that name is gone.
  const int position = selection.isEmpty() ? -1 : fList->indexOfTopLevelItem(selection.first());
  const int scroll = fList->verticalScrollBar()->value();

  fList->setUpdatesEnabled(false);
  // Off while filling, so each insert is not sorted in on its own.
  fList->setSortingEnabled(false);
  fList->clear();
  const QIcon icon = ilMain22().icon(MainImage::Backup);
  for (const Row& row : rows) {
    auto* item = new BackupItem(fList);
    item->setText(ColName, row.name);
    item->setIcon(ColName, icon);
    item->setText(ColDate, row.date);
    // The time itself, in milliseconds, is what BackupItem compares for the date column.
    item->setData(ColDate, Qt::UserRole, row.time.toMSecsSinceEpoch());
    item->setTextAlignment(ColDate, Qt::AlignCenter);
  }
  fList->setSortingEnabled(true);  // sorts again by the heading the user chose

  QTreeWidgetItem* again = nullptr;
  if (!selected.isEmpty()) {
    for (int i = 0; i < fList->topLevelItemCount() && !again; ++i)
      if (fList->topLevelItem(i)->text(ColName) == selected) again = fList->topLevelItem(i);
    // Fallback once the selected archive has gone: the row now at the same index is selected. For
    // example, deleting row 3 of 10 selects the row that followed it, now row 3.
    if (!again && position >= 0 && position < fList->topLevelItemCount()) again = fList->topLevelItem(position);
  }
  if (again) {
    // Made the current item too, so keyboard navigation continues from the restored row.
    fList->setCurrentItem(again);
    again->setSelected(true);
  }
  fList->doItemsLayout();  // the scroll range of the new rows, so the old position can be set again
  fList->verticalScrollBar()->setValue(scroll);
  fList->setUpdatesEnabled(true);
}

void BackupsPage::showUsage() {
  const QString folder = backupFolder();
  const int64_t free = fCore.platform().freeBytes(folder);
  const QString line =
      QString::fromStdString(BackupUsageLine(static_cast<int64_t>(fArchives.size()), fArchiveBytes, free));
  // Set only on a change, so an unchanged line is not redrawn.
  if (fUsage->text() != line) fUsage->setText(line);
}

QString BackupsPage::selectedArchive() const {
  const QList<QTreeWidgetItem*> selection = fList->selectedItems();
  // Single selection mode means at most one item; no selection gives an empty string.
  return selection.isEmpty() ? QString() : selection.first()->text(ColName);
}

// Opens the same dropdown as the button's arrow, but at the pointer.
void BackupsPage::btnMakeBackupClick() { fDropdown->popup(QCursor::pos()); }

void BackupsPage::btnExtractBUItemClick() {
  const QString name = selectedArchive();
  // With nothing selected, no question is asked and nothing happens.
  if (name.isEmpty()) return;
  const QString archive = backupFolder() + name;
  if (fCore.platform().ask(QStringLiteral("Are you sure?\n\rThis will overwrite the existing files!")) !=
      Platform::Answer::Yes)
    return;
  const optionsRec& options = fCore.fOptions;
  const QString nothingRestored = QStringLiteral("Nothing was restored.");
  QString caption = QStringLiteral("Backups"), message;
  try {
    // Checks the whole archive, saves what it will overwrite into a "ProfileBU_BeforeRestore"
    // archive, then extracts; a refused archive or a failed safety archive changes nothing.
    const RestoreResult result =
        RestoreBackup(toStdPath(archive), options.LegacyProfile, options.BackupDir, BackupStampNow(fCore.platform()));
    // The core is told of the new safety archive before the message is built.
    if (!result.safetyArchive.empty()) fCore.restoreSaved(result.safetyArchive);
    // When nothing was written and the archive is missing, the message reports a vanished backup
    // rather than a restore.
    if (result.written.empty() && !FileExists(toStdPath(archive)))
      message = QStringLiteral("The backup no longer exists!") + kLineBreak + nothingRestored;
    else
      message = QStringLiteral("Backup Restored!") + kLineBreak +
                (result.safetyArchive.empty() ? QStringLiteral("No existing file was replaced.")
                                              : savedIn(result.safetyArchive));
  } catch (const RestoreRefused& e) {
    switch (e.reason()) {
      case RestoreRefused::Reason::NoProfileFolder:
        message = QStringLiteral("No profile folder is set!");
        break;
      case RestoreRefused::Reason::Archive:
        message = QStringLiteral("The backup is damaged or unsafe!");
        break;
      case RestoreRefused::Reason::SafetyArchive:
        message = QStringLiteral("The files it would replace couldn't be saved first!");
        break;
    }
    // Every refusal ends with the same second line, since a refusal changes nothing.
    message += kLineBreak + nothingRestored;
  } catch (const RestoreIncomplete& e) {
    // Stopped part-way: the files written so far stay written, and the safety archive can undo them.
    caption = QStringLiteral("Orbitra");
    message = QStringLiteral("The files may be in use, and couldn't complete action!");
    if (!e.safetyArchive().empty()) message += kLineBreak + savedIn(e.safetyArchive());
  } catch (const std::exception&) {
    caption = QStringLiteral("Orbitra");
    message = QStringLiteral("The files may be in use, and couldn't complete action!");
  }
  fCore.backupsChanged(true);  // the safety archive the message names joins the list at once
  // Shown after the list refresh and for every outcome, success included.
  fCore.platform().showWarning(caption, message);
}

void BackupsPage::btnDeleteBUItemClick() {
  const QString name = selectedArchive();
  if (name.isEmpty()) return;
  const QString archive = backupFolder() + name;
  // Only an explicit Yes deletes; No and Cancel both leave the file.
  if (fCore.platform().ask(QStringLiteral("Are you sure you wish to delete this file?")) != Platform::Answer::Yes)
    return;
  RemoveFile(toStdPath(archive));  // a failure to delete is not reported
  // The list is refreshed whether or not the removal succeeded.
  fCore.backupsChanged(true);
}

void BackupsPage::btnRefreshBUListClick() { fCore.backupsChanged(true); }

// Confirmation and pruning are left to the core.
void BackupsPage::btnPruneBackupsClick() { fCore.askToPrune(); }

void BackupsPage::run(const char* actionName) {
  // Emits triggered itself instead of calling trigger(), so connected slots run even while the
  // action is disabled and a checkable action is not toggled. A missing action does nothing.
  if (QAction* a = fCore.action(QString::fromLatin1(actionName))) Q_EMIT a->triggered(false);
}

// Each menu choice runs its tray action by name.
void BackupsPage::mnuProfileBUClick() { run("actBackupProfile"); }
void BackupsPage::mnuPeriodicBUClick() { run("actBackupPerodic"); }
void BackupsPage::mnuDailyBUClick() { run("actBackupDaily"); }

}  // namespace orbitra
