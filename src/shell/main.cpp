// Orbitra's process entry: the tray form runs its start-up, then the event loop until "Exit".

#include "platform/StartArguments.h"
#include "platform/Termination.h"
#include "shell/OrbitraApplication.h"
#include "shell/uMain.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

namespace {

void describe(QCommandLineParser& parser, const QCommandLineOption& dataDir) {
  parser.setApplicationDescription(QStringLiteral("Orbitra, the tray companion of Evochron Legacy SE."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(dataDir);
}

// --help and --version answer without a display, so they work over ssh and in scripts.
bool onlyAsksForInformation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a == "-h" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version" || a == "-?") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const QCommandLineOption dataDir(QStringList{QStringLiteral("data-dir")},
#ifdef Q_OS_WIN
                                   QStringLiteral("Keep Orbitra's settings, history and backups in <dir> "
                                                  "(default: %ORBITRA_DATA_DIR%, else %APPDATA%\\Orbitra)."),
#else
                                   QStringLiteral("Keep Orbitra's settings, history and backups in <dir> "
                                                  "(default: $ORBITRA_DATA_DIR, else ~/.local/share/Orbitra)."),
#endif
                                   QStringLiteral("dir"));
  if (onlyAsksForInformation(argc, argv)) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orbitra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBITRA_VERSION));
    QCommandLineParser parser;
    describe(parser, dataDir);
    parser.process(core);  // prints and exits
    return 0;
  }

  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  orbitra::StartArguments arguments(argc, argv);
  orbitra::OrbitraApplication app(arguments.argc(), arguments.argv());

  QCommandLineParser parser;
  describe(parser, dataDir);
  parser.process(app);
  QString dataFolder = parser.value(dataDir);
  if (!dataFolder.isEmpty()) dataFolder = QDir(dataFolder).absolutePath();

  auto platform = orbitra::createSystemPlatform();
  orbitra::TfrmMain frmMain(*platform, dataFolder);
  app.setExceptionHandler([&frmMain](const QString& message) { frmMain.sysAppPropException(message); });
  // A signal or the end of the desktop session saves the run like "Exit" does.
  orbitra::installTerminationHandler([&frmMain] { frmMain.terminationRequested(); });
  frmMain.connectApplicationEnds(app);

  frmMain.FormCreate();
  if (frmMain.Terminated()) return 0;  // another Orbitra is running: end without staying resident
  if (frmMain.Closed()) return 0;      // asked to end during start-up, and saved at its end
  return app.exec();
}
