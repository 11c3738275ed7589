#pragma once
// A platform whose desktop shows nothing: no balloons or dialogs, every question answered No and
// every file or folder picker cancelled. Base is the platform the rest comes from.

#include "platform/Platform.h"

namespace orbitra::test {

template <typename Base>
class SilentDialogs : public Base {
 public:
  void showBalloon(QSystemTrayIcon*, const QString&, const QString&, int) override {}
  void showWarning(const QString&, const QString&) override {}
  void showMessage(const QString&) override {}
  Platform::Answer ask(const QString&) override { return Platform::Answer::No; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString existingDirectory(const QString&, const QString&) override { return {}; }
};

}  // namespace orbitra::test
