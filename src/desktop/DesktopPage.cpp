#include "desktop/DesktopPage.h"

#include "shell/uDLGOptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace orbitra {

QStringList LoginCommand(const QString& program, const QStringList& arguments) {
  QString dataDir;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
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

DesktopPage::DesktopPage(TfrmDLGOptions& dialog, Platform& platform)
    : QObject(&dialog), fDialog(dialog), fPlatform(platform) {
  fDialog.addCaptionBar(kPage, QStringLiteral("Desktop Settings"));
  chkStartAtLogin = new QCheckBox(QStringLiteral("Start Orbitra when I log in"));
  chkStartAtLogin->setObjectName(QStringLiteral("chkStartAtLogin"));
  fDialog.addRow(kPage, QStringLiteral("Start With Desktop : "), {chkStartAtLogin});
  auto* info = new QLabel(QStringLiteral(
      "Orbitra then starts in the tray when you log in to your desktop. Your desktop's own start-up settings "
      "show and change the same entry; this box shows what they say when this dialog opens."));
  info->setObjectName(QStringLiteral("lblStartAtLoginInfo"));
  info->setWordWrap(true);
  info->setMargin(4);
  fDialog.pageLayout(kPage)->addWidget(info);

  fLoaded = fPlatform.startsAtLogin();
  chkStartAtLogin->setChecked(fLoaded);
}

void DesktopPage::apply() {
  const bool start = chkStartAtLogin->isChecked();
  if (start == fLoaded) return;  // the player's own entry stays as they made it
  try {
    fPlatform.setStartsAtLogin(start, LoginCommand(fPlatform.programFile(), QCoreApplication::arguments()));
    fLoaded = start;
  } catch (const std::exception& error) {
    fPlatform.showWarning(QStringLiteral("Configuration"),
                          (start ? QStringLiteral("Orbitra could not be set to start when you log in!\n\r")
                                 : QStringLiteral("Orbitra could not be kept from starting when you log in!\n\r")) +
                              QString::fromUtf8(error.what()));
  }
}

}  // namespace orbitra
