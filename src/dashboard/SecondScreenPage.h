#pragma once
// The settings dialog's page "Second Screen": the switch, the port, the network switch, the address
// to open (with its QR code for a phone's camera), and a new token.

#include "dashboard/SecondScreenSettings.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orbitra {

class SecondScreenPage : public QWidget {
  Q_OBJECT
 public:
  explicit SecondScreenPage(QWidget* parent = nullptr);

  // The settings in effect, a line on how the server is doing, and a new pairing code from the
  // server for the address (with other devices allowed).
  void Load(const SecondScreenSettings& settings, const QString& status, const QByteArray& pairingCode = QByteArray());
  SecondScreenSettings Settings() const;

  // What to open on the phone, as the controls now stand.
  QString address() const;

 public Q_SLOTS:
  void btnSecondScreenCopyClick();
  void btnSecondScreenNewTokenClick();

 private:
  void updateAddress();

  QCheckBox* chkSecondScreen = nullptr;
  QSpinBox* seSecondScreenPort = nullptr;
  QCheckBox* chkSecondScreenNetwork = nullptr;
  QLineEdit* txtSecondScreenAddress = nullptr;
  QLabel* imgSecondScreenQr = nullptr;
  QLabel* lblSecondScreenStatus = nullptr;
  std::string fToken;
  // Good only with the token it was made for: dropped with "New Token".
  QByteArray fPairingCode;
};

// The address to open. With other devices allowed: this computer's first private IPv4 address, and
// the single-use pairing code when there is one (never the token: a browser keeps every address
// it opened in its history).
QString SecondScreenAddress(const SecondScreenSettings& settings, const QByteArray& pairingCode = QByteArray());
// text as a QR code, black on white with the standard four-module margin, scale pixels a module;
// null when the text does not fit.
QImage QrCodeImage(const QString& text, int scale);

}  // namespace orbitra
