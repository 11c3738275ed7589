/*
 * Builds the options dialog in its constructor: a tree on the left whose nodes hold a page index
 * as item data, and a stack of scrolling pages on the right that the tree switches between. Each
 * control that carries a setting is recorded with its CfgKey in one of three lists (text, check
 * box, spin box) as its row is made. LoadSettings fills those controls from a ConfigValues, and
 * Settings reads them back into a new one. Feature pages are appended after the dialog's own
 * pages. Each gets its content and tree node from its FeaturePage, and LoadFeaturePages and
 * WriteFeaturePages fill and store it through that feature's ini section. A caller constructs the
 * dialog, calls LoadSettings, runs it, then calls Settings.
 */
#include "shell/uDLGOptions.h"

#include "launcher/Launcher.h"
#include "platform/SettingsPaths.h"
#include "resources/ImageLists.h"
#include "shell/PathEdit.h"
#include "widgets/FormHelpers.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/SettingsRow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace orbitra {

namespace {

// The spin box and the scroll bar share this range, so a value copied from one to the other always
// fits.
constexpr int kUpdateSpeedMin = 500;
constexpr int kUpdateSpeedMax = 10000;

const QString kExeTitle = QStringLiteral("Find EXE File");
const QString kExeFilter = QStringLiteral("Application Files (*.exe)|*.exe");
const QString kSoundTitle = QStringLiteral("Select Sound for Event");
const QString kSoundFilter = QStringLiteral("Windows Wave Files (*.wav)|*.wav");

}  // namespace

// Order matters here: every page must exist before a row is added to it, because the row helpers
// reach a page through pageLayout, and the tree must exist before FormCreate selects its first
// node.
TfrmDLGOptions::TfrmDLGOptions(Platform& platform, QWidget* parent, std::vector<FeaturePage> featurePages)
    : QDialog(parent), fPlatform(platform), fFeaturePages(std::move(featurePages)) {
  setObjectName(QStringLiteral("frmDLGOptions"));
  setWindowTitle(QStringLiteral("Orbitra Configuration"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // The size is fixed; content taller than a page scrolls inside that page's QScrollArea instead
  // of growing the dialog.
  setFixedSize(769, 479);
  // addPage copies palette() into each page's content, so this white must be set before the pages
  // are made at the loop below.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  tvSelector = new QTreeWidget(this);
  tvSelector->setObjectName(QStringLiteral("tvSelector"));
  tvSelector->setFixedWidth(280);
  tvSelector->setHeaderHidden(true);
  tvSelector->setColumnCount(1);
  tvSelector->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvSelector->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvSelector->setSelectionMode(QAbstractItemView::SingleSelection);
  tvSelector->setAllColumnsShowFocus(true);
  tvSelector->setIconSize(QSize(22, 22));

  nbSelector = new QStackedWidget(this);
  nbSelector->setObjectName(QStringLiteral("nbSelector"));
  // Pages are added in index order, so a page's position in nbSelector equals the number the row
  // helpers and the tree nodes use for it.
  for (int i = 0; i < kPageCount; ++i) addPage(i);

  buildTree();

  // Page 0: general settings.
  addCaptionBar(0, QStringLiteral("General Settings"));
  addFolderRow(0, QStringLiteral("Legacy Profile Directory : "), "deProfileDir", CfgKey::LegacyProfile);
  chkNotifiers = addCheckRow(0, QStringLiteral("Notifiers : "), "chkNotifiers",
                             QStringLiteral("Show Notifiers For Important Events ? "), CfgKey::DoNotifiers);
  // Only the spin box is registered with the key below; the scroll bar reaches the setting only
  // through the two change slots that copy values between them.
  seUpdateSpeed = new QSpinBox;
  seUpdateSpeed->setObjectName(QStringLiteral("seUpdateSpeed"));
  seUpdateSpeed->setRange(kUpdateSpeedMin, kUpdateSpeedMax);
  seUpdateSpeed->setFixedWidth(72);
  sbUpdateSpeed = new QScrollBar(Qt::Horizontal);
  sbUpdateSpeed->setObjectName(QStringLiteral("sbUpdateSpeed"));
  sbUpdateSpeed->setRange(kUpdateSpeedMin, kUpdateSpeedMax);
  sbUpdateSpeed->setSingleStep(1);
  sbUpdateSpeed->setPageStep(10);  // the large change; Qt's page step is also the thumb's share
  // A dynamic property stored on the object; nothing in this file reads it back.
  sbUpdateSpeed->setProperty("pageSize", 100);
  fSpinControls.emplace_back(CfgKey::UpdateSpeed, seUpdateSpeed);
  addRow(0, QStringLiteral("Read Update (m/s) : "), {seUpdateSpeed, sbUpdateSpeed});
  chkUpdateEnabled = addCheckRow(0, QStringLiteral("Read Enable : "), "chkUpdateEnabled",
                                 QStringLiteral("Enable reading game information ? "), CfgKey::ReadEnable);
  addCheckRow(0, QStringLiteral("Logging : "), "chkLogging", QStringLiteral("Keep a log of important actions ?"),
              CfgKey::Logging);
  addCheckRow(0, QStringLiteral("Orbitra Window : "), "chkOnTop",
              QStringLiteral("Keep Orbitra On Top Of Other Windows ? "), CfgKey::OnTop);

  // Page 1: where the games are.
  addCaptionBar(1, QStringLiteral("Evochron Game Locations"));
  // The Steam entry is a plain line edit rather than a file picker, because its value is a link,
  // not an executable path.
  auto* steam = new QLineEdit;
  steam->setObjectName(QStringLiteral("txtGamesLegacySteam"));
  fTextControls.emplace_back(CfgKey::GamesLegacySteam, steam);
  addRow(1, QStringLiteral("Legacy SE - Steam Link : "),
         {steam, makePageButton("btnGetPage", CfgKey::GamesLegacySteam)});
  addGameRow(1, QStringLiteral("Legacy SE - Direct : "), "feLegacySE", CfgKey::GamesLegacy, "btnGetPage1");
  addGameRow(1, QStringLiteral("Mercenary - Direct : "), "feMercenary", CfgKey::GamesMercenary, "btnGetPage2");
  addGameRow(1, QStringLiteral("Legends - Direct : "), "feLegends", CfgKey::GamesLegends, "btnGetPage3");
  addGameRow(1, QStringLiteral("Renegades - Direct : "), "feRenegades", CfgKey::GamesRenegades, "btnGetPage4");
  addGameRow(1, QStringLiteral("Alliance - Direct : "), "feAlliance", CfgKey::GamesAlliance, "btnGetPage5");
  addCaptionBar(1, QStringLiteral("Arvoch Game Locations"));
  addGameRow(1, QStringLiteral("Arvoch Conflict - Direct : "), "feArvochConflict", CfgKey::GamesArvochConflict,
             "btnGetPage6");
  addGameRow(1, QStringLiteral("Arvoch Alliance SE - Direct : "), "feArvochAlliance", CfgKey::GamesArvochAlliance,
             "btnGetPage7");
  addCaptionBar(1, QStringLiteral("Other StarWraith Games Locations"));
  addGameRow(1, QStringLiteral("Starwraith 2 - Direct : "), "feStarWraith2", CfgKey::GamesStarWraith2, "btnGetPage8");
  addGameRow(1, QStringLiteral("Starwraith 3 - Direct : "), "feStarWraith3", CfgKey::GamesStarWraith3, "btnGetPage9");
  addGameRow(1, QStringLiteral("Riftspace - Direct : "), "feRiftspace", CfgKey::GamesRiftSpace, "btnGetPage10");
  buildGamesFooter();

  // Page 2: backups.
  addCaptionBar(2, QStringLiteral("Back Up Settings"));
  addFolderRow(2, QStringLiteral("Backup Directory : "), "deBackup", CfgKey::Backup);
  addCheckRow(2, QStringLiteral("Perodic Enable : "), "chkPerodicEnable",
              QStringLiteral("Enable Perodic Profile Back Ups ? "), CfgKey::PerodicEnable);
  addCheckRow(2, QStringLiteral("Daily Enable : "), "chkDailyEnable",
              QStringLiteral("Enable Daily Profile Back Ups ? "), CfgKey::DailyEnable);
  // The quest backups follow the daily ones; their switch is kept in the file but not offered.
  QCheckBox* quest = addCheckRow(2, QStringLiteral("Quest Backup Enable : "), "chkQuestEnable",
                                 QStringLiteral("Enable Quest Back Ups (Daily) ? "), CfgKey::QuestEnable);
  // Hiding the whole row hides its label as well. The box stays in fCheckControls, so the value
  // loaded for its key is still handed back by Settings.
  QWidget* questRow = quest->parentWidget();
  questRow->setEnabled(false);
  questRow->hide();

  // Page 3: the mod manager.
  addCaptionBar(3, QStringLiteral("Evochron Legacy SE Mod Manager"));
  addFolderRow(3, QStringLiteral("SE Mod Repository : "), "deModRepository", CfgKey::ModRepository);
  addCheckRow(3, QStringLiteral("Backup First : "), "chkModBackup",
              QStringLiteral("Take a Snapshot Backup On Apply ? "), CfgKey::ModBackup);
  addCheckRow(3, QStringLiteral("Overwrite : "), "chkModOverwrite",
              QStringLiteral("Always Overwrite Existing Files ? "), CfgKey::ModOverwrite);

  // Page 4: tour guides.
  addCaptionBar(4, QStringLiteral("Tour Guide Settings"));
  addFolderRow(4, QStringLiteral("Tour Guide Directory : "), "deTourGuideDirectory", CfgKey::TourGuides);

  // Page 5: sounds and notifications.
  addCaptionBar(5, QStringLiteral("Sound, Alert and Notification Settings"));
  // This box has no key of its own. Its state reaches the configuration only through the toggle
  // link to chkNotifiers, and loading chkNotifiers also sets this box, since check boxes are
  // filled without a signal blocker.
  chkNotifiers1 = new QCheckBox(QStringLiteral("Show Notifiers For Important Events ? "));
  chkNotifiers1->setObjectName(QStringLiteral("chkNotifiers1"));
  chkNotifiers1->setChecked(true);
  addRow(5, QStringLiteral("Notifiers : "), {chkNotifiers1});
  // The alert numbers 1..7 must follow the order of these calls, because btnPlayAlertClick looks
  // up the edit as fAlerts[alert - 1].
  addSoundRow(5, QStringLiteral("All Cargo Bays Used : "), 1, CfgKey::SoundSlotFull);
  addSoundRow(5, QStringLiteral("Cargo Full : "), 2, CfgKey::SoundCargoFull);
  addSoundRow(5, QStringLiteral("Cash Goal Reached : "), 3, CfgKey::SoundCashGoalReached);
  addSoundRow(5, QStringLiteral("Back-Up Created : "), 4, CfgKey::SoundBackupCreated);
  addSoundRow(5, QStringLiteral("Daily Back-Up Created : "), 5, CfgKey::SoundDailyBackup);
  addSoundRow(5, QStringLiteral("Quest Back-Up Created : "), 6, CfgKey::SoundQuestBackup);
  addSoundRow(5, QStringLiteral("Waypoint Approach : "), 7, CfgKey::SoundApproachWaypoint);

  // Feature pages come after the dialog's own pages, so the first feature page gets index
  // kPageCount (9).
  addFeaturePages();

  // The stretch goes in last on every page, so rows pack at the top; a row added after it would
  // sit below the empty space.
  for (int i = 0; i < nbSelector->count(); ++i)
    if (QVBoxLayout* layout = pageLayout(i)) layout->addStretch(1);

  // Both notifier boxes show the one switch, so either of them turns it.
  connect(chkNotifiers, &QCheckBox::toggled, chkNotifiers1, &QCheckBox::setChecked);
  // The two-way link ends after one round: setChecked with the value a box already holds emits no
  // toggled signal.
  connect(chkNotifiers1, &QCheckBox::toggled, chkNotifiers, &QCheckBox::setChecked);
  connect(sbUpdateSpeed, &QScrollBar::valueChanged, this, &TfrmDLGOptions::sbUpdateSpeedChange);
  // The same rule ends the loop between the scroll bar and the spin box, since neither emits
  // valueChanged when set to its current value.
  connect(seUpdateSpeed, &QSpinBox::valueChanged, this, &TfrmDLGOptions::seUpdateSpeedChange);
  connect(chkUpdateEnabled, &QCheckBox::toggled, this, &TfrmDLGOptions::chkUpdateEnabledChange);
  // currentItemChanged covers keyboard moves, and itemClicked lets a click on the already current
  // node show its page again. The slot reads currentItem itself rather than the signals'
  // arguments.
  connect(tvSelector, &QTreeWidget::currentItemChanged, this, &TfrmDLGOptions::tvSelectorClick);
  connect(tvSelector, &QTreeWidget::itemClicked, this, &TfrmDLGOptions::tvSelectorClick);

  // The button panel: OK and Cancel only.
  auto* buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("ButtonPanel1"));
  auto* ok = new QPushButton(QStringLiteral("OK"), buttons);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  // The dialog only closes with a result; reading the values through Settings is left to whoever
  // ran it.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(6, 4, 6, 6);
  buttonRow->addStretch(1);
  buttonRow->addWidget(ok);
  buttonRow->addWidget(cancel);

  auto* upper = new QHBoxLayout;
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(4);
  upper->addWidget(tvSelector);
  upper->addWidget(nbSelector, 1);
  // The tree keeps its fixed 280 pixels, the page stack takes the remaining width (stretch 1), and
  // the button panel runs under both.
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(4, 4, 4, 0);
  form->setSpacing(2);
  form->addLayout(upper, 1);
  form->addWidget(buttons);

  // Selecting the first node also fires the tree connections made above, so page 0 shows either
  // way.
  FormCreate();
  centreOnScreen(this);
}

// Each node's depth picks its parent from parents[]. For example, "Game Locations" (depth 1) goes
// under the last depth-0 node, "General", and "SE Mod Manager" (depth 0) becomes a new top-level
// node. No node points at pages 6 to 8, and node order need not follow page order: "Sounds And
// Notifications" shows page 5 from under "General".
void TfrmDLGOptions::buildTree() {
  struct Node {
    const char* caption;
    int page;
    int image;
    int depth;  // 0: a top-level node; 1: a child of the last top-level node; 2: a child of that child
  };
  const Node nodes[] = {
      {"General", 0, MainImage::Settings, 0},          {"Game Locations", 1, MainImage::LaunchLegacy, 1},
      {"Back-Ups", 2, MainImage::Backup, 1},           {"Sounds And Notifications", 5, MainImage::Play, 1},
      {"SE Mod Manager", 3, MainImage::ModManager, 0}, {"Tour Guide", 4, MainImage::TourGuide, 0},
  };
  QTreeWidgetItem* parents[2] = {nullptr, nullptr};  // the last node made at depths 0 and 1
  for (const Node& n : nodes) {
    auto* item = n.depth == 0 ? new QTreeWidgetItem(tvSelector) : new QTreeWidgetItem(parents[n.depth - 1]);
    item->setText(0, QString::fromLatin1(n.caption));
    item->setData(0, Qt::UserRole, n.page);
    item->setIcon(0, ilMain22().icon(n.image));
    // Depth-2 nodes are not recorded, since the table nests nothing deeper.
    if (n.depth < 2) parents[n.depth] = item;
  }
  // Only "General" is opened, so its three child nodes are visible at first while the other
  // top-level nodes stay plain.
  tvSelector->topLevelItem(0)->setExpanded(true);
}

// An empty QWidget stands in when a feature has no make function, so fFeatureWidgets stays
// index-aligned with fFeaturePages; LoadFeaturePages and WriteFeaturePages pair them by index.
void TfrmDLGOptions::addFeaturePages() {
  for (const FeaturePage& feature : fFeaturePages) {
    const int page = nbSelector->count();
    addPage(page);
    QWidget* content = feature.make ? feature.make() : new QWidget;
    pageLayout(page)->addWidget(content);
    fFeatureWidgets.push_back(content);
    // Under the node the feature named (a top-level node when there is none), after its children.
    QTreeWidgetItem* parent = nullptr;
    if (!feature.under.isEmpty())
      parent = tvSelector->findItems(feature.under, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvSelector);
    item->setText(0, feature.caption);
    item->setData(0, Qt::UserRole, page);
    item->setIcon(0, ilMain22().icon(feature.image));
  }
}

// Only features with a show callback are visited. Each gets a FeatureSettings built from the ini
// and its own section name, together with the widget made for it.
void TfrmDLGOptions::LoadFeaturePages(TBigIniFile& ini) {
  for (size_t i = 0; i < fFeaturePages.size(); ++i)
    if (fFeaturePages[i].show) {
      FeatureSettings section(ini, fFeaturePages[i].section);
      fFeaturePages[i].show(fFeatureWidgets[i], section);
    }
}

// The same as loading, but for features with a write callback, storing each page's widget into its
// own section.
void TfrmDLGOptions::WriteFeaturePages(TBigIniFile& ini) {
  for (size_t i = 0; i < fFeaturePages.size(); ++i)
    if (fFeaturePages[i].write) {
      FeatureSettings section(ini, fFeaturePages[i].section);
      fFeaturePages[i].write(fFeatureWidgets[i], section);
    }
}

// A null node gives -1, which showPage ignores, so a lookup with no current node changes nothing.
int TfrmDLGOptions::PageOf(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toInt() : -1; }

// The content is resizable to the viewport width with horizontal scrolling off, so rows wrap to
// the page width and only vertical scrolling appears.
QWidget* TfrmDLGOptions::addPage(int index) {
  // Each page scrolls, so a large system font never cuts rows off.
  auto* scroll = new QScrollArea(nbSelector);
  scroll->setObjectName(QStringLiteral("pgPage%1").arg(index));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("pnlPage%1").arg(index));
  content->setAutoFillBackground(true);
  content->setPalette(palette());
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 4, 4);
  layout->setSpacing(2);
  scroll->setWidget(content);
  nbSelector->addWidget(scroll);
  return content;
}

// Walks from the stacked scroll area to its content widget's layout. It gives nullptr for an index
// outside the stack or for a page not built by addPage. addCaptionBar and addRow use the result
// directly, so the page must already exist.
QVBoxLayout* TfrmDLGOptions::pageLayout(int index) const {
  auto* scroll = qobject_cast<QScrollArea*>(nbSelector->widget(index));
  return scroll ? qobject_cast<QVBoxLayout*>(scroll->widget()->layout()) : nullptr;
}

void TfrmDLGOptions::addCaptionBar(int page, const QString& caption) {
  pageLayout(page)->addWidget(new HeadingBar(caption));
}

QWidget* TfrmDLGOptions::addRow(int page, const QString& label, std::initializer_list<QWidget*> controls) {
  QWidget* row = SettingsRow(label, controls);
  pageLayout(page)->addWidget(row);
  return row;
}

// The box starts checked and keeps that until LoadSettings sets the stored value.
QCheckBox* TfrmDLGOptions::addCheckRow(int page, const QString& label, const char* name, const QString& caption,
                                       CfgKey key) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(true);
  fCheckControls.emplace_back(key, box);
  addRow(page, label, {box});
  return box;
}

// The picker's title is the label without " : ", e.g. "Backup Directory : " becomes "Backup
// Directory".
PathEdit* TfrmDLGOptions::addFolderRow(int page, const QString& label, const char* name, CfgKey key) {
  auto* edit = new PathEdit(fPlatform, PathEdit::Kind::Folder);
  edit->setObjectName(QString::fromLatin1(name));
  QString title = label;
  title.remove(QStringLiteral(" : "));
  edit->setDialogTitle(title);
  fTextControls.emplace_back(key, edit);
  addRow(page, label, {edit});
  return edit;
}

PathEdit* TfrmDLGOptions::addGameRow(int page, const QString& label, const char* name, CfgKey key,
                                     const char* pageButton) {
  auto* edit = new PathEdit(fPlatform, PathEdit::Kind::File);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDialogTitle(kExeTitle);
  edit->setFilter(kExeFilter);
  fTextControls.emplace_back(key, edit);
  addRow(page, label, {edit, makePageButton(pageButton, key)});
  return edit;
}

// Each sound edit is recorded twice: in fTextControls for its setting, and in fAlerts for its play
// button. The lambda captures the alert number used to find the edit again.
void TfrmDLGOptions::addSoundRow(int page, const QString& label, int alert, CfgKey key) {
  auto* edit = new PathEdit(fPlatform, PathEdit::Kind::File);
  edit->setObjectName(QStringLiteral("feAlert%1").arg(alert));
  edit->setDialogTitle(kSoundTitle);
  edit->setFilter(kSoundFilter);
  fTextControls.emplace_back(key, edit);
  fAlerts.push_back(edit);
  auto* play = new QToolButton;
  play->setObjectName(QStringLiteral("btnPlayAlert%1").arg(alert));
  play->setIcon(ilMain22().icon(MainImage::Play));
  play->setToolTip(QStringLiteral("Play this sound"));
  play->setAutoRaise(true);
  connect(play, &QToolButton::clicked, this, [this, alert] { btnPlayAlertClick(alert); });
  addRow(page, label, {edit, play});
}

// The button's tool tip is the only place the game's address is kept; btnGetPageClick reads it
// back from the tool tip of the clicked button, so the tip text is what gets opened.
QToolButton* TfrmDLGOptions::makePageButton(const char* name, CfgKey game) {
  auto* button = new QToolButton;
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(ilMain22().icon(MainImage::Web));
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setToolTip(QString::fromStdString(GameByKey(game).page));  // the address is the hint
  connect(button, &QToolButton::clicked, this, &TfrmDLGOptions::btnGetPageClick);
  return button;
}

// The picture and the link text are plain QLabels, which emit no click signal, so the event filter
// installed on both at the end turns mouse events into the click and hover handlers.
void TfrmDLGOptions::buildGamesFooter() {
  auto* info = new QLabel(QStringLiteral(
      "Each game has the icon (Pictured Left) that you can click to go directly to the download page for that game.  "
      "Some point directly to the download file, your default browser will be launched to complete the download."));
  info->setObjectName(QStringLiteral("lblInfo"));
  info->setWordWrap(true);
  info->setFrameShape(QFrame::StyledPanel);
  info->setMargin(4);
  pageLayout(1)->addWidget(info);

  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  imgHint1 = new QLabel(line);
  imgHint1->setObjectName(QStringLiteral("imgHint1"));
  imgHint1->setPixmap(ilMain22().pixmap(MainImage::Web, QSize(32, 32)));
  imgHint1->setCursor(Qt::PointingHandCursor);
  imgHint1->setToolTip(QString::fromStdString(OldGamesPage()));
  lblOldGames =
      new QLabel(QStringLiteral("Click here, or the image to the left to launch the Starwraith Old Games Page"), line);
  lblOldGames->setObjectName(QStringLiteral("lblOldGames"));
  lblOldGames->setWordWrap(true);
  lblOldGames->setCursor(Qt::PointingHandCursor);
  QPalette blue = lblOldGames->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  lblOldGames->setPalette(blue);
  layout->addWidget(imgHint1);
  layout->addWidget(lblOldGames, 1);
  pageLayout(1)->addWidget(line);
  imgHint1->installEventFilter(this);
  lblOldGames->installEventFilter(this);
}

// A click counts on release of the left button. Clicks are consumed by returning true, while the
// label's Enter and Leave events are handled and then passed on to the base filter. The picture
// has no hover handling.
bool TfrmDLGOptions::eventFilter(QObject* watched, QEvent* event) {
  const bool click =
      event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  if (watched == imgHint1 && click) {
    imgHint1Click();
    return true;
  }
  if (watched == lblOldGames) {
    if (click) {
      lblOldGamesClick();
      return true;
    }
    if (event->type() == QEvent::Enter) lblOldGamesMouseEnter();
    if (event->type() == QEvent::Leave) lblOldGamesMouseLeave();
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmDLGOptions::FormCreate() {
  QTreeWidgetItem* first = tvSelector->topLevelItem(0);
  tvSelector->setCurrentItem(first);
  showPage(0);
}

// Out-of-range indices, including PageOf's -1, leave the current page as it is.
void TfrmDLGOptions::showPage(int page) {
  if (page >= 0 && page < nbSelector->count()) nbSelector->setCurrentIndex(page);
}

void TfrmDLGOptions::tvSelectorClick() {
  if (QTreeWidgetItem* node = tvSelector->currentItem()) showPage(PageOf(node));
}

void TfrmDLGOptions::sbUpdateSpeedChange() { seUpdateSpeed->setValue(sbUpdateSpeed->value()); }

void TfrmDLGOptions::seUpdateSpeedChange() { sbUpdateSpeed->setValue(seUpdateSpeed->value()); }

// Warns only when the box turns off. This also happens when LoadSettings clears it, since check
// boxes are filled with their signals active.
void TfrmDLGOptions::chkUpdateEnabledChange() {
  if (!chkUpdateEnabled->isChecked())
    fPlatform.showWarning(QStringLiteral("Orbitra"),
                          QStringLiteral("Turning this off will disable several features of Orbitra!"));
}

// sender() tells which of the page buttons was pressed; it is null when the slot is called
// directly, and nothing opens then. An empty or blank tool tip opens nothing either.
void TfrmDLGOptions::btnGetPageClick() {
  auto* button = qobject_cast<QToolButton*>(sender());
  if (!button) return;
  const QString address = button->toolTip().trimmed();
  if (!address.isEmpty()) fPlatform.shellOpen(address);
}

void TfrmDLGOptions::imgHint1Click() { fPlatform.shellOpen(QString::fromStdString(OldGamesPage())); }

void TfrmDLGOptions::lblOldGamesClick() { fPlatform.shellOpen(QString::fromStdString(OldGamesPage())); }

// Underline and italics on hover, removed by lblOldGamesMouseLeave, make the label read as a link.
void TfrmDLGOptions::lblOldGamesMouseEnter() {
  QFont f = lblOldGames->font();
  f.setItalic(true);
  f.setUnderline(true);
  lblOldGames->setFont(f);
}

void TfrmDLGOptions::lblOldGamesMouseLeave() {
  QFont f = lblOldGames->font();
  f.setItalic(false);
  f.setUnderline(false);
  lblOldGames->setFont(f);
}

// Alert n plays the file named in fAlerts[n - 1]; for example, alert 3 reads the "Cash Goal
// Reached" edit. A number outside 1..7 or a path that is not an existing file does nothing. A
// playback failure is reported as a warning and does not escape the slot.
void TfrmDLGOptions::btnPlayAlertClick(int alert) {
  if (alert < 1 || alert > static_cast<int>(fAlerts.size())) return;
  const QString file = fAlerts[static_cast<size_t>(alert - 1)]->text();
  if (!QFileInfo(file).isFile()) return;
  try {
    fPlatform.playSoundFileChecked(file);
  } catch (const std::exception&) {
    fPlatform.showWarning(QStringLiteral("Configuration"), QStringLiteral("Problem playing sound!"));
  }
}

void TfrmDLGOptions::LoadSettings(const ConfigValues& values) {
  // The loaded values are kept so that Settings can hand back unedited text in its stored bytes.
  fLoaded = values;
  for (const auto& [key, spin] : fSpinControls) {
    // Filling the box is not the user's change: the scroll bar beside it stays where it is.
    const QSignalBlocker quiet(spin);
    // QSpinBox clamps the stored number into 500..10000, so an out-of-range value shows as the
    // nearest bound.
    spin->setValue(values.integer(key));
  }
  for (const auto& [key, box] : fCheckControls) box->setChecked(values.boolean(key));
  for (const auto& [key, edit] : fTextControls) edit->setText(fromStdPath(values.text(key)));
}

// Settings builds a fresh ConfigValues holding only keys that have a control here, walking the
// lists in the order the controls were made.
ConfigValues TfrmDLGOptions::Settings() const {
  ConfigValues values;
  for (const auto& [key, spin] : fSpinControls) values.set(key, static_cast<int32_t>(spin->value()));
  for (const auto& [key, box] : fCheckControls) values.set(key, box->isChecked());
  for (const auto& [key, edit] : fTextControls) {
    // A text left as it was shown keeps the bytes it was read with: a path in another encoding
    // (a Latin-1 folder name carried over from Windows) shows with a replacement character and
    // would otherwise be written back with it.
    const std::string loaded = fLoaded.text(key);
    // The test compares displayed text: if a user edits a path and then restores the exact text
    // shown, the original bytes are still written. A key absent from the loaded values is always
    // converted from the edit's text.
    const bool unchanged = fLoaded.has(key) && edit->text() == fromStdPath(loaded);
    values.set(key, unchanged ? loaded : toStdPath(edit->text()));
  }
  return values;
}

}  // namespace orbitra
