#include "platform/DesktopPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>

#ifndef ORBITRA_FILE_VERSION
#define ORBITRA_FILE_VERSION "0.0.0.0"
#endif
#ifndef ORBITRA_VERSION
#define ORBITRA_VERSION "0.0.0"
#endif
#ifndef ORBITRA_DESCRIPTION
#define ORBITRA_DESCRIPTION "Desktop companion for Evochron Legacy SE"
#endif

namespace orbitra {

QString nameWithin(const QString& name, int maxLength) { return name.size() > maxLength ? QString() : name; }

DesktopPlatform::DesktopPlatform() = default;
DesktopPlatform::~DesktopPlatform() = default;

QString DesktopPlatform::programFile() { return QCoreApplication::applicationFilePath(); }

QDateTime DesktopPlatform::now() { return QDateTime::currentDateTime(); }

void DesktopPlatform::pause(int ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void DesktopPlatform::processEvents() { QCoreApplication::processEvents(); }

void DesktopPlatform::httpGet(const QString& url, const QString& target, qint64 maxBytes, int timeoutMs) {
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw DownloadError(QStringLiteral("Not an http or https address: %1").arg(url).toStdString());

  // The target is deleted first, so a failed download never leaves an old or partial file there.
  if (QFileInfo::exists(target) && !QFile::remove(target))
    throw DownloadError(QStringLiteral("Cannot replace %1").arg(QDir::toNativeSeparators(target)).toStdString());
  QSaveFile out(target);
  out.setDirectWriteFallback(false);
  if (!out.open(QIODevice::WriteOnly))
    throw DownloadError(
        QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()).toStdString());

  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(10);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Orbitra/") + QStringLiteral(ORBITRA_VERSION));
  QNetworkReply* reply = manager.get(request);

  QString failure;
  QEventLoop loop;
  auto take = [&] {
    if (!reply->isOpen()) return;  // aborted
    const QByteArray chunk = reply->readAll();
    // The body of an error page or of a failed transfer is not wanted.
    if (!failure.isEmpty() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
    if (out.size() + chunk.size() > maxBytes) {
      failure = QStringLiteral("The download from %1 is larger than %2 bytes").arg(url).arg(maxBytes);
      reply->abort();
    } else if (out.write(chunk) != chunk.size()) {
      failure = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString());
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.isEmpty() && status == 200 && length.isValid() && length.toLongLong() > maxBytes) {
      failure = QStringLiteral("The download from %1 is larger than %2 bytes").arg(url).arg(maxBytes);
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    if (failure.isEmpty())
      failure = QStringLiteral("No answer from %1 within %2 seconds").arg(url).arg(timeoutMs / 1000.0);
    reply->abort();
  });
  limit.start(timeoutMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  limit.stop();
  take();

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (failure.isEmpty() && status >= 300 && status < 400 && reply->error() != QNetworkReply::NoError)
    failure = reply->errorString();  // too many redirects, or one from https to http
  if (failure.isEmpty() && status != 0 && status != 200) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    failure = QStringLiteral("The server answered %1 %2 for %3").arg(status).arg(reason, url).trimmed();
  }
  if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) failure = reply->errorString();
  if (failure.isEmpty() && status != 200) failure = QStringLiteral("No HTTP answer from %1").arg(url);
  delete reply;
  if (!failure.isEmpty()) {
    out.cancelWriting();
    throw DownloadError(failure.toStdString());
  }
  if (!out.commit())
    throw DownloadError(
        QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()).toStdString());
}

QString DesktopPlatform::computerName() { return nameWithin(QSysInfo::machineHostName(), 15); }

QString DesktopPlatform::tempFolder() {
  QString folder = QDir::toNativeSeparators(QDir::tempPath());
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}

VersionInfo DesktopPlatform::versionInfo() {
  VersionInfo v;
  v.productName = QStringLiteral("Orbitra");
  v.fileVersion = QStringLiteral(ORBITRA_FILE_VERSION);
  v.productVersion = QStringLiteral(ORBITRA_VERSION);
  v.companyName = QStringLiteral("The Orbitra developers");
  v.legalCopyright = QStringLiteral("Copyright (C) The Orbitra developers. GNU GPL version 3 or later.");
  v.fileDescription = QStringLiteral(ORBITRA_DESCRIPTION);
  v.comments = QStringLiteral("A tray companion for the space game Evochron Legacy SE.");
  return v;
}

QString DesktopPlatform::lockFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

bool DesktopPlatform::acquireSingleInstance(const QString& identifier) {
  if (fInstanceLock && fInstanceId == identifier) return true;
  const QString folder = lockFolder();
  QDir().mkpath(folder);
  auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("orbitra-%1.lock").arg(identifier)));
  // No age limit: only a lock whose process is gone counts as stale, however long ago it was taken.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    fInstanceLock = std::move(lock);
    fInstanceId = identifier;
    return true;
  }
  // A lock that cannot even be created (no writable runtime folder) must not keep the program from
  // starting: only a lock held by another live process does.
  return lock->error() != QLockFile::LockFailedError;
}

}  // namespace orbitra
