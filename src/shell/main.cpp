// Orbitra's process entry: the tray form runs its start-up, then the event loop until "Exit".

#include "platform/Termination.h"
#include "shell/OrbitraApplication.h"
#include "shell/uMain.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  orbitra::OrbitraApplication app(argc, argv);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Orbitra, the tray companion of Evochron Legacy SE."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption dataDir(QStringList{QStringLiteral("data-dir")},
                                   QStringLiteral("Keep Orbitra's settings, history and backups in <dir> "
                                                  "(default: $ORBITRA_DATA_DIR, else ~/.local/share/Orbitra)."),
                                   QStringLiteral("dir"));
  parser.addOption(dataDir);
  parser.process(app);
  QString dataFolder = parser.value(dataDir);
  if (!dataFolder.isEmpty()) dataFolder = QDir(dataFolder).absolutePath();

  auto platform = orbitra::createSystemPlatform();
  orbitra::TfrmMain frmMain(*platform, dataFolder);
  app.setExceptionHandler([&frmMain](const QString& message) { frmMain.sysAppPropException(message); });
  // A signal or the end of the desktop session saves the run like "Exit" does.
  orbitra::installTerminationHandler([&frmMain] { frmMain.actApplicationExitExecute(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &frmMain, [&frmMain] { frmMain.FormClose(); });

  frmMain.FormCreate();
  if (frmMain.Terminated()) return 0;  // another Orbitra is running: end without staying resident
  return app.exec();
}
