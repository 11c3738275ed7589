#include "builds/LoadOutPage.h"

#include "builds/LoadOutFile.h"
#include "files/uStringUtils.h"
#include "resources/ImageLists.h"
#include "widgets/DesktopInteraction.h"
#include "widgets/GameText.h"
#include "widgets/OrbitraStyle.h"
#include "widgets/PageParts.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbitra {

const QString LoadOutPage::SaveDialogTitle = QStringLiteral("Save Load Out To File...");
const QString LoadOutPage::SaveDialogFilter = QStringLiteral("Orbitra Load Out (*.oblo)|*.oblo");
const QString LoadOutPage::DefaultExtension = QStringLiteral(".oblo");

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString decimal(int32_t n) { return QString::number(n); }

// Secondary weapon 1 named Excalibur (in any letter case) stands for the whole Excalibur pack.
bool isExcaliburPack(const std::string& firstSecondaryWeapon) { return UpperCase(firstSecondaryWeapon) == "EXCALIBUR"; }

QToolButton* addToolButton(QToolBar* bar, const QString& name, int image, const QString& hint) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setIcon(ilOrbitra22().icon(image));
  button->setIconSize(ilOrbitra22().size());
  button->setToolTip(hint);
  button->setAutoRaise(true);
  bar->addWidget(button);
  return button;
}

QFormLayout* newForm() {
  QFormLayout* form = NewFieldForm();
  form->setHorizontalSpacing(6);
  form->setVerticalSpacing(3);
  return form;
}

}  // namespace

LoadOutPage::LoadOutPage(Platform& platform, DataSource data, Notifier notifier, QWidget* parent)
    : QWidget(parent), fPlatform(platform), fData(std::move(data)), fNotifier(std::move(notifier)) {
  setObjectName(QStringLiteral("pgLoadOut"));
  setWindowTitle(QStringLiteral("Ship Load-Out"));
  applyOrbitraPalette(this);

  fHeading = new HeadingBar(QStringLiteral("Ship Load-Out"), this);

  tbLoadOut = new QToolBar(this);
  tbLoadOut->setObjectName(QStringLiteral("tbLoadOut"));
  tbLoadOut->setIconSize(ilOrbitra22().size());
  tbLoadOut->setMovable(false);
  btnLoadOutRefresh =
      addToolButton(tbLoadOut, QStringLiteral("btnLoadOutRefresh"), OrbitraImage::Refresh, QStringLiteral("Refresh"));
  ToolButton23 = addToolButton(tbLoadOut, QStringLiteral("ToolButton23"), OrbitraImage::Save,
                               QStringLiteral("Save Load-Out To File"));
  // Present on the bar with its picture, and with no command behind it.
  ToolButton25 = addToolButton(tbLoadOut, QStringLiteral("ToolButton25"), OrbitraImage::Copy, QString());
  connect(btnLoadOutRefresh, &QToolButton::clicked, this, [this] { btnLoadOutRefreshClick(); });
  connect(ToolButton23, &QToolButton::clicked, this, [this] { ToolButton23Click(); });

  // --- the ship: hull, classes and limits ---
  btnHull = new QToolButton(this);
  btnHull->setObjectName(QStringLiteral("btnHull"));
  btnHull->setIconSize(ilHull128().size());
  btnHull->setFixedSize(ilHull128().size() + QSize(4, 4));
  btnHull->setAutoRaise(true);
  btnHull->setFocusPolicy(Qt::NoFocus);

  auto* hullForm = newForm();
  txtHullClass = addField(hullForm, QStringLiteral("txtHullClass"), QStringLiteral("Hull : "));
  txtHullType = addField(hullForm, QStringLiteral("txtHullType"), QStringLiteral("Type : "));
  memHullDesc = new QPlainTextEdit(this);
  memHullDesc->setObjectName(QStringLiteral("memHullDesc"));
  memHullDesc->setReadOnly(true);
  memHullDesc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memHullDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memHullDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memHullDesc->setFixedHeight(btnHull->height() - 2 * txtHullClass->sizeHint().height() - 8);
  auto* descLabel = new QLabel(QStringLiteral("Desc : "), this);
  descLabel->setObjectName(QStringLiteral("lblHullDesc"));
  descLabel->setBuddy(memHullDesc);
  hullForm->addRow(descLabel, memHullDesc);

  auto* hullRow = new QHBoxLayout;
  hullRow->setSpacing(8);
  hullRow->addWidget(btnHull, 0, Qt::AlignTop);
  hullRow->addLayout(hullForm, 1);

  auto* shipForm = newForm();
  txtClassShield = addField(shipForm, QStringLiteral("txtClassShield"), QStringLiteral("Shield Class : "));
  txtClassEngine = addField(shipForm, QStringLiteral("txtClassEngine"), QStringLiteral("Engine Class : "));
  txtClassWingThruster =
      addField(shipForm, QStringLiteral("txtClassWingThruster"), QStringLiteral("Wing/Thruster Class : "));
  txtLimitCargoBay = addField(shipForm, QStringLiteral("txtLimitCargoBay"), QStringLiteral("Cargo Bay Limit : "));
  txtLimitCrew = addField(shipForm, QStringLiteral("txtLimitCrew"), QStringLiteral("Crew Limit :  "));
  txtLimitEquipment = addField(shipForm, QStringLiteral("txtLimitEquipment"), QStringLiteral("Equipment Limit : "));
  txtLimitHardpoint = addField(shipForm, QStringLiteral("txtLimitHardpoint"), QStringLiteral("Hardpoint Limit : "));
  txtLimitCM = addField(shipForm, QStringLiteral("txtLimitCM"), QStringLiteral("CM Limit : "));
  txtLimitFuel = addField(shipForm, QStringLiteral("txtLimitFuel"), QStringLiteral("Fuel Limit : "));
  txtLimitArmor = addField(shipForm, QStringLiteral("txtLimitArmor"), QStringLiteral("Armour Limit : "));

  auto* shipColumn = new QVBoxLayout;
  shipColumn->setSpacing(10);
  shipColumn->addLayout(hullRow);
  shipColumn->addLayout(shipForm);
  shipColumn->addStretch(1);

  // --- weapons and equipment ---
  auto* slotForm = newForm();
  txtWeaponBeam = addField(slotForm, QStringLiteral("txtWeaponBeam"), QStringLiteral("Beam Weapon : "));
  txtWeaponParticle = addField(slotForm, QStringLiteral("txtWeaponParticle"), QStringLiteral("Particle Weapon : "));
  for (int i = 0; i < static_cast<int>(txtEquip.size()); ++i)
    txtEquip[static_cast<size_t>(i)] = addField(slotForm, QStringLiteral("txtEquip") + twoDigits(i + 1),
                                                QStringLiteral("Equipment Slot %1 : ").arg(twoDigits(i + 1)));
  for (int i = 0; i < static_cast<int>(txtSecWep.size()); ++i)
    txtSecWep[static_cast<size_t>(i)] = addField(slotForm, QStringLiteral("txtSecWep") + twoDigits(i + 1),
                                                 QStringLiteral("Sec. Weapon Slot %1 : ").arg(twoDigits(i + 1)));
  auto* slotColumn = new QVBoxLayout;
  slotColumn->addLayout(slotForm);
  slotColumn->addStretch(1);

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("pnlLoadOut"));
  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(8, 8, 8, 8);
  columns->setSpacing(16);
  columns->addLayout(shipColumn, 1);
  columns->addLayout(slotColumn, 1);

  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("sbxLoadOut"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  // The window does not change its width; only a large font can make the page taller than its place.
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setWidget(content);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(fHeading);
  page->addWidget(tbLoadOut);
  page->addWidget(scroller, 1);
}

QLineEdit* LoadOutPage::addField(QFormLayout* form, const QString& name, const QString& label) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  auto* caption = new QLabel(label, this);
  caption->setObjectName(QStringLiteral("lbl") + name.mid(3));
  caption->setBuddy(edit);
  form->addRow(caption, edit);
  return edit;
}

const rData& LoadOutPage::currentData() const {
  static const rData noGameData;
  return fData ? fData() : noGameData;
}

void LoadOutPage::refresh(const rData& data) {
  const rShipBuild& build = data.ShipBuild;

  txtHullClass->setText(gameText(build.Hull));
  btnHull->setIcon(ilHull128().icon(HullImageIndex(build.Hull)));  // no picture for an unknown hull
  txtHullType->setText(IsMilitaryHull(build.Hull) ? QStringLiteral("Military") : QStringLiteral("Civilian"));
  memHullDesc->setPlainText(QString::fromStdString(HullDescription(build.Hull)));

  txtClassShield->setText(QString::fromStdString(ShieldClassName(build.ShieldClass)));
  txtClassEngine->setText(QString::fromStdString(EngineClassName(build.EngineClass)));
  txtClassWingThruster->setText(QString::fromStdString(WingThrustClassName(build.WingThrustClass)));

  txtLimitCargoBay->setText(decimal(build.CargoBayLimit) + QStringLiteral(" bays."));
  txtLimitCrew->setText(decimal(build.CrewLimit));
  txtLimitEquipment->setText(decimal(build.EquipmentLimit));
  txtLimitHardpoint->setText(decimal(build.HardpointLimit));
  // The game counts these in units of 25, 150 and 250. 64-bit so a hostile export cannot overflow.
  txtLimitCM->setText(QString::number(int64_t{build.CMLimit} * 25) + QStringLiteral(" CM."));
  txtLimitArmor->setText(QString::number(int64_t{build.ArmorLimit} * 150));
  txtLimitFuel->setText(QString::number(int64_t{build.FuelLimit} * 250));

  txtWeaponBeam->setText(gameText(build.BeamWeapon));
  txtWeaponParticle->setText(gameText(build.ParticleWeapon));
  for (size_t i = 0; i < txtEquip.size(); ++i) txtEquip[i]->setText(gameText(build.Equip[i]));

  const bool excalibur = isExcaliburPack(build.SecWep[0]);
  for (size_t i = 0; i < txtSecWep.size(); ++i)
    txtSecWep[i]->setText(excalibur ? QStringLiteral("Excalibur Pack") : gameText(build.SecWep[i]));
}

void LoadOutPage::btnLoadOutRefreshClick() { refresh(currentData()); }

void LoadOutPage::ToolButton23Click() {
  QString fileName = fPlatform.saveFileName(SaveDialogTitle, QString(), SaveDialogFilter, DefaultExtension);
  if (fileName.isEmpty()) return;
  // The platform's dialog adds the extension already; a name from elsewhere gets it here.
  fileName = desktop::withDefaultSuffix(fileName, DefaultExtension);

  const QDateTime now = fPlatform.now();
  const QLocale locale;
  const QString createdOn = locale.toString(now, fPlatform.shortDateFormat()) + QLatin1Char(' ') +
                            locale.toString(now, fPlatform.longTimeFormat());

  SaveLoadOut(fileName.toStdString(), currentData().ShipBuild, LoadOutCreator(fPlatform.userName().toStdString()),
              createdOn.toStdString());

  if (QFileInfo::exists(fileName) && fNotifier)
    fNotifier(QStringLiteral("Orbitra Load-Out"),
              QFileInfo(fileName).fileName() + QStringLiteral("\n\r") + QStringLiteral("Load Out Saved!"));
}

}  // namespace orbitra
