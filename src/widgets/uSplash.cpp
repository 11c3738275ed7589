#include "widgets/uSplash.h"

#include "widgets/Artwork.h"
#include "widgets/FormHelpers.h"

#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

namespace orbitra {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(512, 256);

  imgSplash = new QLabel(this);
  imgSplash->setObjectName(QStringLiteral("imgSplash"));
  imgSplash->setGeometry(rect());
  imgSplash->setScaledContents(true);
  imgSplash->setPixmap(artwork::splashPicture());

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPixelSize(11);
  courier.setItalic(true);
  lblStatus->setFont(courier);
  QPalette white = lblStatus->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  lblStatus->setPalette(white);
  lblStatus->setGeometry(21, 237, width() - 2 * 21, 15);

  // Just above the status line, so the bar and the text it explains are read together.
  pbar = new QProgressBar(this);
  pbar->setObjectName(QStringLiteral("pbar"));
  pbar->setGeometry(21, 224, width() - 2 * 21, 9);
  pbar->setTextVisible(false);
  pbar->setValue(0);
  pbar->hide();

  tmrClose = new QTimer(this);
  tmrClose->setObjectName(QStringLiteral("tmrClose"));
  tmrClose->setInterval(5000);
  connect(tmrClose, &QTimer::timeout, this, &TfrmSplash::tmrCloseTimer);

  centreOnScreen(this);
}

void TfrmSplash::setStatus(const QString& text) { lblStatus->setText(text); }

QString TfrmSplash::status() const { return lblStatus->text(); }

void TfrmSplash::tmrCloseTimer() {
  tmrClose->stop();
  close();
}

void TfrmSplash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only show() counts: the window system re-showing the window (another virtual desktop, a
  // restore) must not restart a timer the owner has stopped.
  if (!event->spontaneous()) tmrClose->start();
}

}  // namespace orbitra
