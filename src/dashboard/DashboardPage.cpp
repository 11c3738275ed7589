#include "dashboard/DashboardPage.h"

#include "resources/ImageLists.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// The page's files and the commodity pictures live in static libraries' resources: referenced
// here, or the linker may leave them out. Q_INIT_RESOURCE must be used outside any namespace.
static void initDashboardResources() {
  Q_INIT_RESOURCE(dashboard);
  Q_INIT_RESOURCE(resources);
}

namespace orbitra {

namespace {

QByteArray resource(const QString& name) {
  QFile file(QStringLiteral(":/orbitra/dashboard/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sha256(const QByteArray& text) {
  return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() + "'";
}

}  // namespace

DashboardPage BuildDashboardPage() {
  initDashboardResources();
  const QByteArray style = resource(QStringLiteral("page.css"));
  const QByteArray script = resource(QStringLiteral("page.js"));
  // The commodity pictures of the Orbitra window, by image index, as data addresses.
  QJsonObject icons;
  const ImageList& list = ilCommodity22();
  for (int i = 0; i < list.count(); ++i) {
    QFile svg(list.resourcePath(i));
    if (svg.open(QIODevice::ReadOnly))
      icons.insert(QString::number(i), QString::fromLatin1("data:image/svg+xml;base64," + svg.readAll().toBase64()));
  }
  QByteArray html = resource(QStringLiteral("index.html"));
  html.replace("/*STYLE*/", style);
  html.replace("/*SCRIPT*/", script);
  // A JSON data block is not run, so it needs no place in the policy; "<" cannot close it early.
  html.replace("/*ICONS*/", QJsonDocument(icons).toJson(QJsonDocument::Compact).replace("<", "\\u003c"));
  DashboardPage page;
  page.html = html;
  page.contentSecurityPolicy = "default-src 'none'; script-src " + sha256(script) + "; style-src " + sha256(style) +
                               "; img-src data:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
                               "frame-ancestors 'none'";
  return page;
}

}  // namespace orbitra
