#include "builds/uLoadOutEditor.h"

#include "builds/uDLGExportToEvochron.h"
#include "files/uStringUtils.h"
#include "gamedata/uGameData.h"
#include "resources/ImageLists.h"
#include "widgets/PageParts.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orbitra {

namespace {

constexpr int LimitMaximum = 10;
const QSize HullPictureSize(100, 99);
const QSize RibbonIconSize(32, 32);

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QIcon ribbonIcon(int image) {
  QIcon icon;
  icon.addPixmap(ilOrbitra22().pixmap(image, RibbonIconSize));
  QPixmap twice = ilOrbitra22().pixmap(image, RibbonIconSize * 2);
  twice.setDevicePixelRatio(2.0);
  icon.addPixmap(twice);
  return icon;
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(false);
  box->addItems(items);
  box->setCurrentIndex(0);
  return box;
}

QLabel* rowLabel(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("lbl") + buddy->objectName().mid(buddy->objectName().startsWith(u's') ? 2 : 3));
  label->setBuddy(buddy);
  return label;
}

// A ribbon pane: its buttons side by side, its caption underneath.
QFrame* ribbonPane(QWidget* parent, const QString& name, const QString& caption) {
  auto* pane = new QFrame(parent);
  pane->setObjectName(name);
  pane->setFrameShape(QFrame::StyledPanel);
  pane->setFrameShadow(QFrame::Plain);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(4, 2, 4, 2);
  column->setSpacing(0);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  column->addLayout(buttons, 1);
  auto* title = new QLabel(caption, pane);
  title->setObjectName(name + QStringLiteral("Caption"));
  title->setAlignment(Qt::AlignCenter);
  title->setEnabled(false);  // drawn in the muted colour ribbons give their pane captions
  column->addWidget(title);
  return pane;
}

QToolButton* addRibbonButton(QFrame* pane, const QString& name, QAction* action) {
  auto* button = new QToolButton(pane);
  button->setObjectName(name);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(RibbonIconSize);
  button->setAutoRaise(true);
  button->setMinimumWidth(56);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);  // captions are never cut short
  if (action) button->setDefaultAction(action);
  static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(pane->layout())->itemAt(0)->layout())->addWidget(button);
  return button;
}

}  // namespace

TfrmLoadOutEditor::TfrmLoadOutEditor(Platform& platform, ProfileFolder profileFolder, OpenSettings openSettings,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      fPlatform(platform),
      fProfileFolder(std::move(profileFolder)),
      fOpenSettings(std::move(openSettings)) {
  setObjectName(QStringLiteral("frmLoadOutEditor"));
  setWindowTitle(QStringLiteral("Ship Configurator"));
  setWindowIcon(ilMain22().icon(MainImage::ShipConfigurator));
  setAttribute(Qt::WA_DeleteOnClose);

  // The action list: every command of the ribbon, with its caption, picture and shortcut.
  auto* actLoadOut = new QObject(this);
  actLoadOut->setObjectName(QStringLiteral("actLoadOut"));
  auto action = [this, actLoadOut](const QString& name, const QString& caption, int image, const QKeySequence& shortcut,
                                   bool enabled) {
    auto* a = new QAction(ribbonIcon(image), caption, actLoadOut);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    a->setEnabled(enabled);
    addAction(a);  // shortcuts work wherever the focus is in the window
    return a;
  };
  // Commands without behaviour are shown disabled; "Save" has a handler (that does nothing yet).
  actWindowClose = action(QStringLiteral("actWindowClose"), QStringLiteral("Close"), OrbitraImage::Close, {}, true);
  actWindowSettings = action(QStringLiteral("actWindowSettings"), QStringLiteral("Settings"), OrbitraImage::Settings,
                             {}, static_cast<bool>(fOpenSettings));
  actFileNew = action(QStringLiteral("actFileNew"), QStringLiteral("New"), OrbitraImage::New,
                      QKeySequence(Qt::CTRL | Qt::Key_N), true);
  actFileOpen = action(QStringLiteral("actFileOpen"), QStringLiteral("Open"), OrbitraImage::Open,
                       QKeySequence(Qt::CTRL | Qt::Key_O), false);
  actFileSave = action(QStringLiteral("actFileSave"), QStringLiteral("Save"), OrbitraImage::Save,
                       QKeySequence(Qt::CTRL | Qt::Key_S), true);
  actFileSaveAs = action(QStringLiteral("actFileSaveAs"), QStringLiteral("Save As..."), OrbitraImage::SaveAs,
                         QKeySequence(Qt::Key_F12), false);
  actFileProperites =
      action(QStringLiteral("actFileProperites"), QStringLiteral("Properties"), OrbitraImage::Properties, {}, false);
  actSpecialImport = action(QStringLiteral("actSpecialImport"), QStringLiteral("Import Current"), OrbitraImage::Import,
                            QKeySequence(Qt::CTRL | Qt::Key_I), false);
  actSpecialExport = action(QStringLiteral("actSpecialExport"), QStringLiteral("Export to Evochron"),
                            OrbitraImage::Export, QKeySequence(Qt::CTRL | Qt::Key_E), true);
  actHelpAbout = action(QStringLiteral("actHelpAbout"), QStringLiteral("About"), OrbitraImage::About,
                        QKeySequence(Qt::CTRL | Qt::Key_F1), false);
  actHelpContents = action(QStringLiteral("actHelpContents"), QStringLiteral("Contents"), OrbitraImage::HelpContents,
                           QKeySequence(Qt::Key_F1), false);

  connect(actWindowClose, &QAction::triggered, this, [this] { actWindowCloseExecute(); });
  connect(actWindowSettings, &QAction::triggered, this, [this] { actWindowSettingsExecute(); });
  connect(actFileNew, &QAction::triggered, this, [this] { actFileNewExecute(); });
  connect(actFileSave, &QAction::triggered, this, [this] { actFileSaveExecute(); });
  connect(actSpecialExport, &QAction::triggered, this, [this] { actSpecialExportExecute(); });

  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  form->addWidget(createRibbon());
  form->addWidget(createBody(), 1);

  // Large enough to show the whole build without scrolling, where the screen allows.
  QSize size(std::max(1000, fBodySize.width()), fRibbon->sizeHint().height() + fBodySize.height());
  if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size());
  resize(size);
  FormCreate();
}

QWidget* TfrmLoadOutEditor::createRibbon() {
  fRibbon = new QTabWidget(this);
  fRibbon->setObjectName(QStringLiteral("tbRibbon"));
  fRibbon->setDocumentMode(true);
  fRibbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* tabMain = new QWidget(fRibbon);
  tabMain->setObjectName(QStringLiteral("tabMain"));
  auto* panes = new QHBoxLayout(tabMain);
  panes->setContentsMargins(4, 4, 4, 4);
  panes->setSpacing(4);

  QFrame* window = ribbonPane(tabMain, QStringLiteral("paneWindow"), QStringLiteral("Window"));
  addRibbonButton(window, QStringLiteral("btnWindowClose"), actWindowClose);
  addRibbonButton(window, QStringLiteral("btnWindowSettings"), actWindowSettings);

  QFrame* file = ribbonPane(tabMain, QStringLiteral("paneFile"), QStringLiteral("File"));
  addRibbonButton(file, QStringLiteral("btnFileNew"), actFileNew);
  QToolButton* open = addRibbonButton(file, QStringLiteral("btnFileOpen"), actFileOpen);
  open->setPopupMode(QToolButton::MenuButtonPopup);  // a split button; its list has no entries yet
  open->setMenu(new QMenu(open));
  addRibbonButton(file, QStringLiteral("btnFileSave"), actFileSave);
  addRibbonButton(file, QStringLiteral("btnFileSaveAs"), actFileSaveAs);
  addRibbonButton(file, QStringLiteral("btnFileProperites"), actFileProperites);

  QFrame* special = ribbonPane(tabMain, QStringLiteral("paneSpecial"), QStringLiteral("Special"));
  addRibbonButton(special, QStringLiteral("btnSpecialImport"), actSpecialImport);
  addRibbonButton(special, QStringLiteral("btnSpecialExport"), actSpecialExport);

  QFrame* help = ribbonPane(tabMain, QStringLiteral("paneHelp"), QStringLiteral("Help"));
  addRibbonButton(help, QStringLiteral("btnHelpAbout"), actHelpAbout);
  addRibbonButton(help, QStringLiteral("btnHelpContents"), actHelpContents);
  btnLinks = addRibbonButton(help, QStringLiteral("btnLinks"), nullptr);
  btnLinks->setText(QStringLiteral("Links"));
  btnLinks->setIcon(ribbonIcon(OrbitraImage::Links));
  btnLinks->setPopupMode(QToolButton::InstantPopup);  // a drop-down without entries yet
  btnLinks->setMenu(new QMenu(btnLinks));

  panes->addWidget(window);
  panes->addWidget(file);
  panes->addWidget(special);
  panes->addWidget(help);
  panes->addStretch(1);

  fRibbon->addTab(tabMain, QStringLiteral("Main"));
  return fRibbon;
}

QWidget* TfrmLoadOutEditor::createBody() {
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("sbxLoadOut"));
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroller);
  body->setObjectName(QStringLiteral("pnlBody"));

  // --- hull ---
  QStringList hulls;
  for (const HullInfo& hull : HullTable) {
    // The table holds upper case; the list shows the names as players write them.
    QString name = QString::fromLatin1(hull.Name.data(), static_cast<qsizetype>(hull.Name.size())).toLower();
    name[0] = name[0].toUpper();
    hulls.append(name);
  }
  cboHull = pickList(body, QStringLiteral("cboHull"), hulls);
  cboType = pickList(body, QStringLiteral("cboType"), {QStringLiteral("Civilian"), QStringLiteral("Military")});
  memHullDesc = new QPlainTextEdit(body);
  memHullDesc->setObjectName(QStringLiteral("memHullDesc"));
  memHullDesc->setReadOnly(true);
  memHullDesc->setPlainText(QString::fromStdString(HullDescription(HullTable[0].Name)));
  memHullDesc->setFixedHeight(84);
  memHullDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  imgHull = new QLabel(body);
  imgHull->setObjectName(QStringLiteral("imgHull"));
  imgHull->setFixedSize(HullPictureSize);
  imgHull->setAlignment(Qt::AlignCenter);
  showHullPicture(HullTable[0].Picture);

  // The two lists beside the picture, the description under them at full width.
  auto* hullGrid = new QGridLayout;
  hullGrid->addWidget(rowLabel(body, QStringLiteral("Hull Type (Use drop down to select): "), cboHull), 0, 0,
                      Qt::AlignRight | Qt::AlignVCenter);
  hullGrid->addWidget(cboHull, 0, 1);
  hullGrid->addWidget(rowLabel(body, QStringLiteral("Frame Type (Automatically Sets) : "), cboType), 1, 0,
                      Qt::AlignRight | Qt::AlignVCenter);
  hullGrid->addWidget(cboType, 1, 1);
  hullGrid->addWidget(imgHull, 0, 2, 3, 1, Qt::AlignTop | Qt::AlignRight);
  hullGrid->addWidget(rowLabel(body, QStringLiteral("Hull Description (Read Only) : "), memHullDesc), 2, 0, 1, 2,
                      Qt::AlignLeft | Qt::AlignBottom);
  hullGrid->addWidget(memHullDesc, 3, 0, 1, 3);
  hullGrid->setColumnStretch(1, 1);
  auto* hullRow = new QVBoxLayout;
  hullRow->addLayout(hullGrid);

  // --- limits: seven bars sharing the hull's build points ---
  auto* limitForm = NewFieldForm();
  auto limitBar = [&](QScrollBar*& bar, const QString& name, const QString& label) {
    bar = new QScrollBar(Qt::Horizontal, body);
    bar->setObjectName(name);
    bar->setRange(0, LimitMaximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(0);
    // The bar alone does not say where it stands; its position is written beside it.
    auto* position = new QLabel(QStringLiteral("0"), body);
    position->setObjectName(name + QStringLiteral("Position"));
    position->setMinimumWidth(position->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 4);
    position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(bar, &QScrollBar::valueChanged, position, [position](int value) { position->setNum(value); });
    auto* row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(position);
    limitForm->addRow(rowLabel(body, label, bar), row);
  };
  limitBar(sbCrew, QStringLiteral("sbCrew"), QStringLiteral("Crew Limit : "));
  limitBar(sbEquipment, QStringLiteral("sbEquipment"), QStringLiteral("Equipment Limit : "));
  limitBar(sbCMLimit, QStringLiteral("sbCMLimit"), QStringLiteral("Countermeasure Limit : "));
  limitBar(sbHardpointLimit, QStringLiteral("sbHardpointLimit"), QStringLiteral("Hardpoint Limit : "));
  limitBar(sbArmorLimit, QStringLiteral("sbArmorLimit"), QStringLiteral("Armor Limit : "));
  limitBar(sbFuelTankLimit, QStringLiteral("sbFuelTankLimit"), QStringLiteral("Fuel Tanks : "));
  limitBar(sbCargoBayLimit, QStringLiteral("sbCargoBayLimit"), QStringLiteral("Cargo Bay Limit : "));
  stBuildPointsRemaining = new QLabel(QStringLiteral("0"), body);
  stBuildPointsRemaining->setObjectName(QStringLiteral("stBuildPointsRemaining"));
  QFont bold = stBuildPointsRemaining->font();
  bold.setBold(true);
  stBuildPointsRemaining->setFont(bold);
  stBuildPointsRemaining->setMinimumWidth(
      stBuildPointsRemaining->fontMetrics().horizontalAdvance(QStringLiteral("XX/000")) + 8);
  stBuildPointsRemaining->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  stBuildPointsRemaining->setAlignment(Qt::AlignCenter);
  limitForm->addRow(rowLabel(body, QStringLiteral("Build Points Remaining : "), stBuildPointsRemaining),
                    stBuildPointsRemaining);

  // --- component classes ---
  QStringList shields, engines, wings;
  for (auto name : ShieldClassNames)
    shields.append(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  for (auto name : EngineClassNames)
    engines.append(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  engines.last() += u'\'';  // the list has always shown the last engine so
  for (auto name : WingThrustClassNames)
    wings.append(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  auto* grpClasses = new QGroupBox(QStringLiteral("Ship Component Classes"), body);
  grpClasses->setObjectName(QStringLiteral("grpComponentClasses"));
  cboShieldClass = pickList(grpClasses, QStringLiteral("cboShieldClass"), shields);
  cboEngineClass = pickList(grpClasses, QStringLiteral("cboEngineClass"), engines);
  cboWingThrusterClass = pickList(grpClasses, QStringLiteral("cboWingThrusterClass"), wings);
  auto* pnlComponentApproxCost = new QWidget(grpClasses);
  pnlComponentApproxCost->setObjectName(QStringLiteral("pnlComponentApproxCost"));
  stClassCost = new QLabel(QStringLiteral("0"), pnlComponentApproxCost);
  stClassCost->setObjectName(QStringLiteral("stClassCost"));
  auto* costRow = new QHBoxLayout(pnlComponentApproxCost);
  costRow->setContentsMargins(0, 0, 0, 0);
  costRow->addWidget(rowLabel(pnlComponentApproxCost, QStringLiteral("Approx. Total Cost : "), stClassCost));
  costRow->addWidget(stClassCost, 1);
  pnlComponentApproxCost->setVisible(false);  // kept up to date, not shown yet
  auto* classForm = NewFieldForm();
  classForm->addRow(rowLabel(grpClasses, QStringLiteral("Shield Class : "), cboShieldClass), cboShieldClass);
  classForm->addRow(rowLabel(grpClasses, QStringLiteral("Engine Class : "), cboEngineClass), cboEngineClass);
  classForm->addRow(rowLabel(grpClasses, QStringLiteral("Wing / Thruster Class : "), cboWingThrusterClass),
                    cboWingThrusterClass);
  auto* classColumn = new QVBoxLayout(grpClasses);
  classColumn->addLayout(classForm);
  classColumn->addWidget(pnlComponentApproxCost);

  auto* pnlApproxBaseCost = new QWidget(body);
  pnlApproxBaseCost->setObjectName(QStringLiteral("pnlApproxBaseCost"));
  auto* grpBaseCost = new QGroupBox(QStringLiteral("Approx. Base Build Cost"), pnlApproxBaseCost);
  grpBaseCost->setObjectName(QStringLiteral("grpApproxBaseCost"));
  stApproxBaseCost = new QLabel(QStringLiteral("0,000"), grpBaseCost);
  stApproxBaseCost->setObjectName(QStringLiteral("stApproxBaseCost"));
  (new QVBoxLayout(grpBaseCost))->addWidget(stApproxBaseCost);
  auto* baseCostLayout = new QVBoxLayout(pnlApproxBaseCost);
  baseCostLayout->setContentsMargins(0, 0, 0, 0);
  baseCostLayout->addWidget(grpBaseCost);
  pnlApproxBaseCost->setVisible(false);

  // --- primary weapons ---
  auto* grpPrimary = new QGroupBox(QStringLiteral("Primary Weapon Load-Out"), body);
  grpPrimary->setObjectName(QStringLiteral("grpPrimaryWeapons"));
  cboParticleWeapon = pickList(
      grpPrimary, QStringLiteral("cboParticleWeapon"),
      {QStringLiteral("<Empty>"), QStringLiteral("FlareBeam"), QStringLiteral("IceSpear"), QStringLiteral("FireFury"),
       QStringLiteral("StarGuard"), QStringLiteral("Stalker"), QStringLiteral("Eclipse"), QStringLiteral("StarForge"),
       QStringLiteral("Maxim-R"), QStringLiteral("SunRail"), QStringLiteral("Razor"), QStringLiteral("Predator"),
       QStringLiteral("Trebuchet"), QStringLiteral("Atlas"), QStringLiteral("Phantom"), QStringLiteral("Banshee")});
  cboBeamWeapon =
      pickList(grpPrimary, QStringLiteral("cboBeamWeapon"),
               {QStringLiteral("<Empty>"), QStringLiteral("Refractor Laser"), QStringLiteral("Metal-Vapor Laser"),
                QStringLiteral("Coil Laser"), QStringLiteral("Neodymium Laser"), QStringLiteral("Fusion Laser")});
  auto* primaryForm = NewFieldForm();
  grpPrimary->setLayout(primaryForm);
  primaryForm->addRow(rowLabel(grpPrimary, QStringLiteral("Primary Particle Weapon : "), cboParticleWeapon),
                      cboParticleWeapon);
  primaryForm->addRow(rowLabel(grpPrimary, QStringLiteral("Primary Beam Weapon : "), cboBeamWeapon), cboBeamWeapon);

  // --- equipment and secondary weapon slots: a hidden number, the chosen item, a chooser button ---
  auto slotRow = [this](QGroupBox* group, QFormLayout* slotForm, const QString& kind, int number, const QString& label,
                        QSpinBox*& number_, QLineEdit*& text, QToolButton*& button) {
    number_ = new QSpinBox(group);
    number_->setObjectName(QStringLiteral("se") + kind + twoDigits(number));
    number_->setReadOnly(true);
    number_->setRange(0, 9999);
    number_->setValue(0);
    number_->setVisible(false);
    text = new QLineEdit(group);
    text->setObjectName(QStringLiteral("txt") + kind + twoDigits(number));
    text->setReadOnly(true);
    text->setPlaceholderText(QStringLiteral("Use Button to Right to Select"));
    text->installEventFilter(this);
    button = new QToolButton(group);
    button->setObjectName(QStringLiteral("btn") + kind + twoDigits(number));
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, [this] { btnEquipment01Click(); });
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(number_);
    row->addWidget(text, 1);
    row->addWidget(button);
    auto* caption = new QLabel(label, group);
    caption->setObjectName(QStringLiteral("lbl") + kind + twoDigits(number));
    caption->setBuddy(text);
    slotForm->addRow(caption, row);
  };
  auto* grpEquipment = new QGroupBox(QStringLiteral("Equipment Slots"), body);
  grpEquipment->setObjectName(QStringLiteral("grpEquipmentSlots"));
  auto* equipmentForm = NewFieldForm();
  grpEquipment->setLayout(equipmentForm);
  for (int i = 0; i < 10; ++i) {
    const auto k = static_cast<size_t>(i);
    slotRow(grpEquipment, equipmentForm, QStringLiteral("Equipment"), i + 1,
            QStringLiteral("Equipment Slot %1 : ").arg(twoDigits(i + 1)), seEquipment[k], txtEquipment[k],
            btnEquipment[k]);
  }
  auto* grpSecondary = new QGroupBox(QStringLiteral("Secondary Weapon Load-Out"), body);
  grpSecondary->setObjectName(QStringLiteral("grpSecondaryWeapons"));
  auto* secondaryForm = NewFieldForm();
  grpSecondary->setLayout(secondaryForm);
  for (int i = 0; i < 8; ++i) {
    const auto k = static_cast<size_t>(i);
    // The second slot's label has always read so.
    const QString label = i == 1 ? QStringLiteral("ESecondary Weapon Slot 02 : ")
                                 : QStringLiteral("Secondary Weapon Slot %1 : ").arg(twoDigits(i + 1));
    slotRow(grpSecondary, secondaryForm, QStringLiteral("SecWep"), i + 1, label, seSecWep[k], txtSecWep[k],
            btnSecWep[k]);
  }

  auto* left = new QVBoxLayout;
  left->addLayout(hullRow);
  left->addSpacing(6);
  left->addLayout(limitForm);
  left->addWidget(grpClasses);
  left->addWidget(pnlApproxBaseCost);
  left->addWidget(grpPrimary);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(grpEquipment);
  right->addWidget(grpSecondary);
  right->addStretch(1);
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(8, 8, 8, 8);
  columns->setSpacing(12);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // Wired after the lists are filled, so filling them runs no handler.
  connect(cboHull, &QComboBox::currentIndexChanged, this, [this] { cboHullClick(); });
  connect(cboHull, &QComboBox::activated, this, [this] { cboHullClick(); });
  for (QScrollBar* bar :
       {sbCrew, sbEquipment, sbCMLimit, sbHardpointLimit, sbArmorLimit, sbFuelTankLimit, sbCargoBayLimit})
    connect(bar, &QScrollBar::valueChanged, this, [this] { sbCrewChange(); });
  for (QComboBox* list : {cboShieldClass, cboParticleWeapon, cboBeamWeapon})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { cboShieldClassChange(); });

  scroller->setWidget(body);
  fBodySize = body->minimumSizeHint() + QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4, 4);
  return scroller;
}

void TfrmLoadOutEditor::FormCreate() {
  fFileName.clear();
  fModified = true;
}

int TfrmLoadOutEditor::HullBuildPoints(std::string_view hull) {
  // One whole number per hull. The configurator's table has so far only told the military frames
  // (1 point) from the others (0).
  return IsMilitaryHull(hull) ? 1 : 0;
}

void TfrmLoadOutEditor::showHullPicture(int pictureIndex) {
  imgHull->setPixmap(ilHull128().pixmap(pictureIndex, HullPictureSize));
}

void TfrmLoadOutEditor::cboHullClick() {
  if (cboHull->currentIndex() < 0) return;
  const std::string hull = cboHull->currentText().toStdString();
  cboType->setCurrentIndex(IsMilitaryHull(hull) ? 1 : 0);
  memHullDesc->clear();
  memHullDesc->setPlainText(QString::fromStdString(HullDescription(hull)));
  showHullPicture(HullImageIndex(hull));
  fBuildPoints = HullBuildPoints(hull);
  stBuildPointsRemaining->setText(QStringLiteral("XX/") + QString::number(fBuildPoints));
}

void TfrmLoadOutEditor::sbCrewChange() {
  fBuildPointsUsed = sbCrew->value() + sbEquipment->value() + sbCMLimit->value() + sbHardpointLimit->value() +
                     sbArmorLimit->value() + sbCargoBayLimit->value() + sbFuelTankLimit->value();
  stBuildPointsRemaining->setText(QString::number(fBuildPointsUsed) + u'/' + QString::number(fBuildPoints));
  QPalette colours = stBuildPointsRemaining->palette();
  if (fBuildPointsUsed > fBuildPoints) {
    // Over budget. Nothing takes the red back: after this the label stays on red.
    colours.setColor(QPalette::Window, Qt::red);
    stBuildPointsRemaining->setAutoFillBackground(true);
  } else {
    colours.setColor(QPalette::WindowText, QColor(0, 128, 0));
  }
  stBuildPointsRemaining->setPalette(colours);
}

void TfrmLoadOutEditor::cboShieldClassChange() {
  fClassCost = EngineClassCost(cboEngineClass->currentIndex() + 1) +
               ShieldClassCost(cboShieldClass->currentIndex() + 1) +
               WingThrustClassCost(cboWingThrusterClass->currentIndex() + 1);
  stClassCost->setText(QString::fromStdString(FormatThousands(fClassCost)));
}

void TfrmLoadOutEditor::checkModified() {
  if (fModified && fPlatform.ask(QStringLiteral("File is modified, save first?")) == Platform::Answer::Yes)
    actFileSaveExecute();
}

void TfrmLoadOutEditor::actFileNewExecute() {
  checkModified();
  fFileName.clear();
  fModified = true;
  fBuildPoints = 0;
  fBuildPointsUsed = 0;
  fClassCost = 0;

  // Choosing items from code is not the player's choice: no list handler runs for it.
  {
    const QSignalBlocker blockHull(cboHull);
    const QSignalBlocker blockType(cboType);
    cboHull->setCurrentIndex(0);
    cboType->setCurrentIndex(0);
  }
  memHullDesc->setPlainText(QString::fromStdString(HullDescription(cboHull->currentText().toStdString())));

  // A bar that moves runs the limits handler, as the player moving it would.
  for (QScrollBar* bar :
       {sbCrew, sbEquipment, sbCMLimit, sbHardpointLimit, sbArmorLimit, sbFuelTankLimit, sbCargoBayLimit})
    bar->setValue(0);

  for (QComboBox* list : {cboShieldClass, cboEngineClass, cboWingThrusterClass, cboParticleWeapon, cboBeamWeapon}) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(0);  // the weapons' first item is "<Empty>"
  }
  for (size_t i = 0; i < seEquipment.size(); ++i) {
    seEquipment[i]->setValue(0);
    txtEquipment[i]->clear();
  }
  for (size_t i = 0; i < seSecWep.size(); ++i) {
    seSecWep[i]->setValue(0);
    txtSecWep[i]->clear();
  }
}

void TfrmLoadOutEditor::actFileSaveExecute() {
  // Builds have no file of their own yet.
}

void TfrmLoadOutEditor::actSpecialExportExecute() {
  const QString folder = fProfileFolder ? fProfileFolder() : QString();
  QPointer<TfrmDLGExportToEvochron> picker = new TfrmDLGExportToEvochron(folder, this);
  const int result = picker->exec();
  if (!picker) return;  // the window was freed while the picker was open
  const int slot = picker->selectedSlot();
  const QString target = slot >= 0 ? picker->templateFile(slot) : QString();
  delete picker.data();
  if (result != QDialog::Accepted || slot < 0) return;

  QPointer<QMessageBox> message = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Orbitra"),
                                                  QStringLiteral("Exporting to : ") + target, QMessageBox::Ok, this);
  message->setObjectName(QStringLiteral("msgExport"));
  message->exec();
  delete message.data();
}

void TfrmLoadOutEditor::actWindowCloseExecute() { close(); }

void TfrmLoadOutEditor::actWindowSettingsExecute() {
  if (fOpenSettings) fOpenSettings();
}

void TfrmLoadOutEditor::txtEquipment01Click() {
  // Choosing equipment and secondary weapons is not there yet: the slots stay empty.
}

void TfrmLoadOutEditor::btnEquipment01Click() {
  // As txtEquipment01Click.
}

void TfrmLoadOutEditor::FormClose() { checkModified(); }

void TfrmLoadOutEditor::closeEvent(QCloseEvent* event) {
  FormClose();
  fClosed = true;
  event->accept();  // either answer lets the window close; it is then freed
}

bool TfrmLoadOutEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLineEdit*>(watched)) txtEquipment01Click();
  return QWidget::eventFilter(watched, event);
}

}  // namespace orbitra
