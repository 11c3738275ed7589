#pragma once
// The splash window shown during start-up, also used as a progress window by long loads.
//
// It deletes itself when closed (its own close timer closes it 5 s after it is shown), and its
// owner may also delete it at any time: hold it in a QPointer and delete through that.

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace orbitra {

class TfrmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  void setStatus(const QString& text);
  QString status() const;
  QProgressBar* progressBar() const { return pbar; }
  QTimer* closeTimer() const { return tmrClose; }

 public Q_SLOTS:
  void tmrCloseTimer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* imgSplash;
  QLabel* lblStatus;
  QProgressBar* pbar;
  QTimer* tmrClose;
};

}  // namespace orbitra
