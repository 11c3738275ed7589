#pragma once
// The ground a tray-form test stands on: a private folder, a fake platform, and the data folder
// the tray form keeps its configuration in.

#include "FakePlatform.h"
#include "shell/uMain.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orbitra::test {

template <typename PlatformType = FakePlatform>
struct BasicTrayFixture {
  QTemporaryDir dir;
  PlatformType platform;

  QString data() const { return dir.filePath(QStringLiteral("data")); }
  QString cfg() const { return data() + QStringLiteral("/Orbitra.cfg"); }

  // A tray form on the data folder, created as the program starts it.
  std::unique_ptr<TfrmMain> createForm() {
    auto form = std::make_unique<TfrmMain>(platform, data());
    form->FormCreate();
    return form;
  }
};

using TrayFixture = BasicTrayFixture<>;

}  // namespace orbitra::test
