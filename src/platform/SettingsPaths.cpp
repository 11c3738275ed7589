#include "platform/SettingsPaths.h"

#include "files/uFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orbitra {

std::string toStdPath(const QString& path) { return path.toStdString(); }

QString fromStdPath(const std::string& path) { return QString::fromStdString(path); }

namespace {
QString withSeparator(const QString& folder) {
  QString native = QDir::toNativeSeparators(folder);
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}
}  // namespace

QString dataFolder(Platform& platform, const QString& overrideDir) {
  if (!overrideDir.isEmpty()) return withSeparator(QDir(overrideDir).absolutePath());
  const QString fromEnvironment = qEnvironmentVariable("ORBITRA_DATA_DIR");
  if (!fromEnvironment.isEmpty()) return withSeparator(QDir(fromEnvironment).absolutePath());
  // A missing "AppData" gives just the separator, so the folder lands at the root, as it always did.
  return withSeparator(platform.shellFolder(QStringLiteral("AppData")) + QStringLiteral("Orbitra"));
}

DefaultContext makeDefaultContext(Platform& platform, const QString& data, int designedTop, int designedLeft) {
  DefaultContext c;
  c.drive = ExtractFileDrive(toStdPath(platform.windowsFolder()));
  c.documents = toStdPath(platform.shellFolder(QStringLiteral("Personal")));
  c.data = toStdPath(withSeparator(data));
  c.program = toStdPath(withSeparator(QFileInfo(platform.programFile()).absolutePath()));
  const QDateTime now = platform.now();
  c.currentHour = now.time().hour();
  c.currentDay = now.date().day();
  c.designedTop = designedTop;
  c.designedLeft = designedLeft;
  return c;
}

}  // namespace orbitra
