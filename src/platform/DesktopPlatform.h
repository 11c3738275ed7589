#pragma once
// The services every desktop build takes from Qt alike (clock, pauses, HTTP, single instance,
// version, names, temporary folder). The POSIX and Windows platforms derive from it and add what
// differs per system; the user-interaction methods are left to the application's own subclass.

#include "platform/Platform.h"

#include <memory>

class QLockFile;

namespace orbitra {

class DesktopPlatform : public Platform {
public:
  DesktopPlatform();
  ~DesktopPlatform() override;

  QString programFile() override;
  QDateTime now() override;
  void pause(int ms) override;
  void processEvents() override;
  // GET through QNetworkAccessManager in a local event loop: http and https only, redirects followed
  // (never from https to http), only a final status 200 succeeds, the body goes through a temporary
  // name so the target exists only when complete.
  void httpGet(const QString& url, const QString& target, qint64 maxBytes = 64 * 1024, int timeoutMs = 15000) override;
  QString computerName() override;  // empty when longer than 15 characters
  QString tempFolder() override;
  VersionInfo versionInfo() override;
  // A QLockFile named after the identifier in the per-user runtime folder, held until the process
  // ends; a lock left by a process that died is taken over.
  bool acquireSingleInstance(const QString& identifier) override;

  // The folder that holds the single-instance locks.
  virtual QString lockFolder();

private:
  std::unique_ptr<QLockFile> fInstanceLock;
  QString fInstanceId;
};

// The names the program shows are cut off the way the system calls do it: longer names are not shown.
QString nameWithin(const QString& name, int maxLength);

}  // namespace orbitra
