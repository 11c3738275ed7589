/*
 * Builds the Desktop settings page as a FeaturePage of three callbacks: make lays out the check
 * box and its note, show reads the system's login start into the box, and write changes the system
 * on OK. show and write share one heap flag, loaded, which holds what the system said at the last
 * show or the last successful write, so write acts only when the box differs from it. Both
 * callbacks keep a reference to platform, which must outlive the page.
 */
#include "desktop/DesktopPage.h"

#include "resources/ImageLists.h"
#include "widgets/SettingsRow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace orbitra {

// Scans from index 1, past the program, and keeps the last --data-dir value; e.g.
// {"orbitra","--data-dir","cfg","--data-dir=/srv/o"} gives {program,"--data-dir","/srv/o"}, and a
// bare --data-dir as the last argument is ignored.
QStringList LoginCommand(const QString& program, const QStringList& arguments) {
  QString dataDir;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // Arguments after "--" are not options, so a "--data-dir" there is not read.
    if (argument == QLatin1String("--")) break;
    // As the command line parser reads it: the last one counts.
    if (argument == QLatin1String("--data-dir") && i + 1 < arguments.size())
      dataDir = arguments.at(++i);
    else if (argument.startsWith(QLatin1String("--data-dir=")))
      dataDir = argument.mid(11);
  }
  QStringList command{program};
  // The login session starts in another folder: a relative folder means what it meant at start-up.
  if (!dataDir.isEmpty()) command << QStringLiteral("--data-dir") << QDir(dataDir).absolutePath();
  return command;
}

FeaturePage DesktopSettingsPage(Platform& platform) {
  // What the system had when the page was read: the player's own entry stays as they made it
  // unless the box was changed.
  auto loaded = std::make_shared<bool>(false);
  FeaturePage page;
  page.caption = QStringLiteral("Desktop");
  page.image = MainImage::ShowMainWindow;
  page.make = [] {
    auto* content = new QWidget;
    QVBoxLayout* layout = SettingsPageLayout(content, QStringLiteral("pnlDesktop"), QStringLiteral("Desktop Settings"));
    auto* chkStartAtLogin = new QCheckBox(QStringLiteral("Start Orbitra when I log in"));
    chkStartAtLogin->setObjectName(QStringLiteral("chkStartAtLogin"));
    layout->addWidget(SettingsRow(QStringLiteral("Start With Desktop : "), {chkStartAtLogin}));
    auto* info = new QLabel(QStringLiteral(
        "Orbitra then starts in the tray when you log in to your desktop. Your desktop's own start-up settings "
        "show and change the same entry; this box shows what they say when this dialog opens."));
    info->setObjectName(QStringLiteral("lblStartAtLoginInfo"));
    info->setWordWrap(true);
    info->setMargin(4);
    layout->addWidget(info);
    return content;
  };
  // Sets loaded together with the box, so the next write compares against exactly what this show
  // displayed.
  page.show = [&platform, loaded](QWidget* content, FeatureSettings&) {
    *loaded = platform.startsAtLogin();
    content->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"))->setChecked(*loaded);
  };
  page.write = [&platform, loaded](QWidget* content, FeatureSettings&) {
    const bool start = content->findChild<QCheckBox*>(QStringLiteral("chkStartAtLogin"))->isChecked();
    // An unchanged box means no system call; if write runs with no show before it, loaded is still
    // false and an unchecked box writes nothing.
    if (start == *loaded) return;
    try {
      platform.setStartsAtLogin(start, LoginCommand(platform.programFile(), QCoreApplication::arguments()));
      *loaded = start;
    } catch (const std::exception& error) {
      // loaded keeps its old value, so the next OK with the same box tries the change again.
      platform.showWarning(QStringLiteral("Configuration"),
                           (start ? QStringLiteral("Orbitra could not be set to start when you log in!\n\r")
                                  : QStringLiteral("Orbitra could not be kept from starting when you log in!\n\r")) +
                               QString::fromUtf8(error.what()));
    }
  };
  return page;
}

void AddDesktopPage(FeatureHost& host) { host.addSettingsPage(DesktopSettingsPage(host.platform())); }

}  // namespace orbitra
