#include "resources/ImageLists.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <utility>

// The resource file lives in a static library: without a reference to its initialiser the
// linker may leave it out of the program. Q_INIT_RESOURCE must be used outside any namespace.
static void initOrbitraResources() { Q_INIT_RESOURCE(resources); }

namespace orbitra {
namespace {

void ensureResources() {
  static const bool done = [] {
    initOrbitraResources();
    return true;
  }();
  (void)done;
}

// Draws an SVG into a transparent picture of exactly `size`, keeping its aspect ratio (centred).
// Cached by path and size; QPixmapCache belongs to the application, so nothing outlives it.
QPixmap render(const QString& path, QSize size) {
  if (path.isEmpty() || size.isEmpty()) return {};
  const QString key = QStringLiteral("orbitra-svg:%1@%2x%3").arg(path).arg(size.width()).arg(size.height());
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;

  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF natural = renderer.viewBoxF().size();
    if (natural.isEmpty()) natural = renderer.defaultSize();
    QSizeF fitted = natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
    QRectF target(QPointF((size.width() - fitted.width()) / 2.0, (size.height() - fitted.height()) / 2.0), fitted);
    renderer.render(&painter, target);
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QIcon iconFromPath(const QString& path, QSize size) {
  QIcon icon;
  QPixmap one = render(path, size);
  if (one.isNull()) return icon;
  icon.addPixmap(one);
  QPixmap two = render(path, size * 2);
  if (!two.isNull()) {
    two.setDevicePixelRatio(2.0);
    icon.addPixmap(two);
  }
  return icon;
}

bool validPictureName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  return pattern.match(name).hasMatch();
}

}  // namespace

ImageList::ImageList(QString name, QSize size, int count) : fName(std::move(name)), fSize(size), fCount(count) {}

QString ImageList::resourcePath(int index) const {
  if (index < 0 || index >= fCount) return {};
  return QStringLiteral(":/orbitra/%1/%2.svg").arg(fName).arg(index, 2, 10, QLatin1Char('0'));
}

QIcon ImageList::icon(int index) const {
  ensureResources();
  return iconFromPath(resourcePath(index), fSize);
}

QPixmap ImageList::pixmap(int index) const { return pixmap(index, fSize); }

QPixmap ImageList::pixmap(int index, QSize size) const {
  ensureResources();
  return render(resourcePath(index), size);
}

const ImageList& ilMain22() {
  static const ImageList list(QStringLiteral("ilMain_22px"), QSize(22, 22), MainImage::Count);
  return list;
}

const ImageList& ilCommodity22() {
  static const ImageList list(QStringLiteral("ilCommoditity_22px"), QSize(22, 22), 27);
  return list;
}

const ImageList& ilCivRank() {
  static const ImageList list(QStringLiteral("ilCivRank"), QSize(60, 20), 10);
  return list;
}

const ImageList& ilMilRank() {
  static const ImageList list(QStringLiteral("ilMilRank"), QSize(60, 20), 10);
  return list;
}

const ImageList& ilHull128() {
  static const ImageList list(QStringLiteral("ilHull_128px"), QSize(128, 128), 32);
  return list;
}

const ImageList& ilEquipment100() {
  static const ImageList list(QStringLiteral("ilEquipment_100px"), QSize(100, 100), EquipmentImage::Count);
  return list;
}

const ImageList& ilWeapons100() {
  static const ImageList list(QStringLiteral("ilWeapons_100px"), QSize(100, 100), WeaponImage::Count);
  return list;
}

const ImageList& ilOrbitra22() {
  static const ImageList list(QStringLiteral("ilOrbitra_22px"), QSize(22, 22), OrbitraImage::Count);
  return list;
}

const ImageList& ilAbout32() {
  static const ImageList list(QStringLiteral("ilAbout_32px"), QSize(32, 32), AboutImage::Count);
  return list;
}

QList<const ImageList*> allImageLists() {
  return {&ilMain22(),       &ilCommodity22(), &ilCivRank(),   &ilMilRank(), &ilHull128(),
          &ilEquipment100(), &ilWeapons100(),  &ilOrbitra22(), &ilAbout32()};
}

QString picturePath(const QString& name) {
  ensureResources();
  if (!validPictureName(name)) return {};
  const QString path = QStringLiteral(":/orbitra/pictures/%1.svg").arg(name);
  return QFile::exists(path) ? path : QString();
}

QSize pictureSize(const QString& name) {
  const QString path = picturePath(name);
  if (path.isEmpty()) return {};
  QSvgRenderer renderer(path);
  return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QPixmap picture(const QString& name, QSize size) {
  const QString path = picturePath(name);
  if (path.isEmpty()) return {};
  if (size.isEmpty()) size = pictureSize(name);
  return render(path, size);
}

QStringList pictureNames() {
  return {QStringLiteral("aboutHeading"),    QStringLiteral("banner"),
          QStringLiteral("btnAboutOrbitra"), QStringLiteral("btnAstroNavigation"),
          QStringLiteral("btnBackup"),       QStringLiteral("btnCargo"),
          QStringLiteral("btnClose"),        QStringLiteral("btnClose1"),
          QStringLiteral("btnClose2"),       QStringLiteral("btnEarnLoss"),
          QStringLiteral("btnEcon"),         QStringLiteral("btnLoadOut"),
          QStringLiteral("btnOrbitra"),      QStringLiteral("btnPilotManager"),
          QStringLiteral("btnSettings"),     QStringLiteral("cargo"),
          QStringLiteral("newsBanner"),      QStringLiteral("newsIon"),
          QStringLiteral("orbitra"),         QStringLiteral("splash"),
          QStringLiteral("warning")};
}

QIcon appIcon() {
  ensureResources();
  const QString path = QStringLiteral(":/orbitra/orbitra.svg");
  QIcon icon;
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap = render(path, QSize(side, side));
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace orbitra
