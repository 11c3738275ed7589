/*
 * Builds the settings page's controls and keeps its address line and QR code in step with them.
 * Each change of the switch, the network box or the port runs updateAddress, which makes a token
 * if other devices are allowed, builds the address from Settings() and the pairing code, and draws
 * that address as a QR code. Load fills the controls from the settings in effect, and Settings()
 * reads them back with the token the page holds.
 */
#include "dashboard/SecondScreenPage.h"

#include "widgets/OrbitraStyle.h"
#include "widgets/SettingsRow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

namespace orbitra {

namespace {

// The margin is counted in modules on each side of the code; at scale 3 it adds 12 pixels to every
// edge.
constexpr int kQrMargin = 4;

// True only for an address inside one of the three private IPv4 ranges listed. Any other address,
// IPv6 included, gives false.
bool isPrivateNetwork(const QHostAddress& a) {
  for (const char* net : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"})
    if (a.isInSubnet(QHostAddress::parseSubnet(QLatin1String(net)))) return true;
  return false;
}

// A private address of this computer that a phone on the same network can reach.
QString localNetworkAddress() {
  // Interfaces are tried in the order Qt lists them, and the first private IPv4 address found
  // wins. Interfaces that are down, not running or loopback are skipped.
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() == QAbstractSocket::IPv4Protocol && isPrivateNetwork(a)) return a.toString();
    }
  }
  // With no private address found, the loopback address still makes a well-formed address, though
  // only this computer can open it.
  return QStringLiteral("127.0.0.1");
}

}  // namespace

QString SecondScreenAddress(const SecondScreenSettings& settings, const QByteArray& pairingCode) {
  // When only this computer may connect, the address carries no pairing code, even if one was
  // given.
  if (!settings.allowNetwork) return QStringLiteral("http://127.0.0.1:%1/").arg(settings.port);
  const QString address = QStringLiteral("http://%1:%2/").arg(localNetworkAddress()).arg(settings.port);
  // With no code (none from the server, or dropped by New Token), the bare address is shown. With
  // one and port 8127, the address ends in :8127/pair?code= followed by the code.
  if (pairingCode.isEmpty()) return address;
  return address + QStringLiteral("pair?code=") + QString::fromLatin1(pairingCode);
}

QImage QrCodeImage(const QString& text, int scale) {
  const QByteArray bytes = text.toUtf8();
  // Version 0 lets the library pick the smallest symbol that holds the bytes at error correction
  // level M. The unique_ptr frees the code on every return.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
  // A null code (the text too long, or encoding failed) or a scale below 1 gives a null image.
  if (!code || scale < 1) return QImage();
  const int modules = code->width;
  // The side is measured in pixels: a 25-module code at scale 3 is (25 + 2 × 4) × 3 = 99.
  const int side = (modules + 2 * kQrMargin) * scale;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The low bit of each byte of the library's data marks a dark module; the other bits are not
  // drawn.
  for (int y = 0; y < modules; ++y)
    for (int x = 0; x < modules; ++x)
      if (code->data[y * modules + x] & 1)
        painter.fillRect((x + kQrMargin) * scale, (y + kQrMargin) * scale, scale, scale, Qt::black);
  return image;
}

SecondScreenPage::SecondScreenPage(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* page = SettingsPageLayout(this, QStringLiteral("pnlSecondScreen"), QStringLiteral("Second Screen"));

  chkSecondScreen = new QCheckBox(QStringLiteral("Show the live game on a phone or tablet ?"));
  chkSecondScreen->setObjectName(QStringLiteral("chkSecondScreen"));
  page->addWidget(SettingsRow(QStringLiteral("Second Screen : "), {chkSecondScreen}));

  seSecondScreenPort = new QSpinBox;
  seSecondScreenPort->setObjectName(QStringLiteral("seSecondScreenPort"));
  // This is the same range ReadSecondScreenSettings accepts, so Settings() never yields a port
  // that would read back as the default.
  seSecondScreenPort->setRange(1, 65535);
  seSecondScreenPort->setFixedWidth(80);
  page->addWidget(SettingsRow(QStringLiteral("Port : "), {seSecondScreenPort}));

  chkSecondScreenNetwork = new QCheckBox(QStringLiteral("Allow other devices on this network ?"));
  chkSecondScreenNetwork->setObjectName(QStringLiteral("chkSecondScreenNetwork"));
  page->addWidget(SettingsRow(QStringLiteral("Network : "), {chkSecondScreenNetwork}));

  txtSecondScreenAddress = new QLineEdit;
  txtSecondScreenAddress->setObjectName(QStringLiteral("txtSecondScreenAddress"));
  txtSecondScreenAddress->setReadOnly(true);
  auto* copy = new QPushButton(QStringLiteral("Copy"));
  copy->setToolTip(QStringLiteral("Copy the address"));
  copy->setObjectName(QStringLiteral("btnSecondScreenCopy"));
  page->addWidget(SettingsRow(QStringLiteral("Address : "), {txtSecondScreenAddress, copy}));

  auto* renew = new QPushButton(QStringLiteral("New Token"));
  renew->setObjectName(QStringLiteral("btnSecondScreenNewToken"));
  renew->setToolTip(QStringLiteral("Shuts out every device that has the address now"));
  page->addWidget(SettingsRow(QStringLiteral("Token : "), {renew}));

  lblSecondScreenStatus = new QLabel;
  lblSecondScreenStatus->setObjectName(QStringLiteral("lblSecondScreenStatus"));
  lblSecondScreenStatus->setWordWrap(true);
  lblSecondScreenStatus->setMinimumWidth(120);
  page->addWidget(SettingsRow(QStringLiteral("Status : "), {lblSecondScreenStatus}));

  imgSecondScreenQr = new QLabel;
  imgSecondScreenQr->setObjectName(QStringLiteral("imgSecondScreenQr"));
  imgSecondScreenQr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* about = new QLabel(
      QStringLiteral("Scan the code with the phone's camera, or open the address in any browser. The page shows "
                     "what Orbitra reads from the game (pilot, cash, hold, prices, ranks, ship) and its alerts, "
                     "and changes nothing. Changes here take effect with OK."));
  about->setObjectName(QStringLiteral("lblSecondScreenAbout"));
  about->setWordWrap(true);
  about->setMinimumWidth(120);
  about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  page->addWidget(SettingsRow(QString(), {imgSecondScreenQr, about}));

  connect(chkSecondScreen, &QCheckBox::toggled, this, &SecondScreenPage::updateAddress);
  connect(chkSecondScreenNetwork, &QCheckBox::toggled, this, &SecondScreenPage::updateAddress);
  connect(seSecondScreenPort, &QSpinBox::valueChanged, this, &SecondScreenPage::updateAddress);
  connect(copy, &QPushButton::clicked, this, &SecondScreenPage::btnSecondScreenCopyClick);
  connect(renew, &QPushButton::clicked, this, &SecondScreenPage::btnSecondScreenNewTokenClick);
  // Gives the controls and the address line a consistent state before the host's first Load.
  Load(SecondScreenSettings(), QStringLiteral("Off"));
}

void SecondScreenPage::Load(const SecondScreenSettings& settings, const QString& status,
                            const QByteArray& pairingCode) {
  // Token and code are set before the controls because each setChecked or setValue that changes a
  // control fires updateAddress, which reads both. The closing updateAddress covers the case where
  // no control changed and so no signal fired.
  fToken = settings.token;
  fPairingCode = pairingCode;
  chkSecondScreen->setChecked(settings.enabled);
  seSecondScreenPort->setValue(settings.port);
  chkSecondScreenNetwork->setChecked(settings.allowNetwork);
  lblSecondScreenStatus->setText(status);
  updateAddress();
}

SecondScreenSettings SecondScreenPage::Settings() const {
  SecondScreenSettings s;
  s.enabled = chkSecondScreen->isChecked();
  s.port = seSecondScreenPort->value();
  s.allowNetwork = chkSecondScreenNetwork->isChecked();
  // The token has no control of its own. It is carried through from Load or from New Token, so OK
  // keeps the token the address was made with.
  s.token = fToken;
  return s;
}

QString SecondScreenPage::address() const { return txtSecondScreenAddress->text(); }

void SecondScreenPage::updateAddress() {
  // The token is made when it is first needed: when other devices are allowed.
  if (chkSecondScreenNetwork->isChecked()) {
    SecondScreenSettings s = Settings();
    if (EnsureSecondScreenToken(s)) fToken = s.token;
  }
  const QString text = SecondScreenAddress(Settings(), fPairingCode);
  txtSecondScreenAddress->setText(text);
  const QPixmap code = QPixmap::fromImage(QrCodeImage(text, 3));
  imgSecondScreenQr->setPixmap(code);
  imgSecondScreenQr->setFixedSize(code.size());
  imgSecondScreenQr->setEnabled(chkSecondScreen->isChecked());
}

void SecondScreenPage::btnSecondScreenCopyClick() { QApplication::clipboard()->setText(address()); }

void SecondScreenPage::btnSecondScreenNewTokenClick() {
  // A fresh token is made on every click; the old one stays in effect until OK applies the page.
  fToken = NewSecondScreenToken();
  // The code shown was made for the old token, which OK retires: the page's next showing brings one.
  fPairingCode.clear();
  updateAddress();
}

}  // namespace orbitra
