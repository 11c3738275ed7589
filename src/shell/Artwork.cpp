#include "shell/Artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdint>

namespace orbitra::artwork {

namespace {

// A transparent pixmap of the given logical size, sharp on high-density screens.
QPixmap blankPixmap(int width, int height, bool transparent = true) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(qRound(width * ratio), qRound(height * ratio));
  pixmap.setDevicePixelRatio(ratio);
  if (transparent) pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap drawLetterO(int size) {
  QPixmap pixmap = blankPixmap(size, size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF disc(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
  QRadialGradient fill(disc.center(), disc.width() / 2, disc.topLeft() + QPointF(size * 0.3, size * 0.3));
  fill.setColorAt(0, QColor(0x2f, 0x6f, 0xc8));
  fill.setColorAt(1, QColor(0x0b, 0x1d, 0x3a));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawEllipse(disc);
  QPen ring(QColor(0xf2, 0xf5, 0xff));
  ring.setWidthF(size * 0.14);
  painter.setPen(ring);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(disc.adjusted(size * 0.22, size * 0.2, -size * 0.22, -size * 0.2));
  return pixmap;
}

}  // namespace

QPixmap warningPicture() {
  const int size = 96;
  QPixmap pixmap = blankPixmap(size, size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  QPainterPath triangle;
  triangle.moveTo(size / 2.0, 6);
  triangle.lineTo(size - 5, size - 10);
  triangle.lineTo(5, size - 10);
  triangle.closeSubpath();
  QPen edge(QColor(0x8a, 0x62, 0x00));
  edge.setWidthF(4);
  edge.setJoinStyle(Qt::RoundJoin);
  painter.setPen(edge);
  QLinearGradient fill(0, 0, 0, size);
  fill.setColorAt(0, QColor(0xff, 0xe0, 0x4d));
  fill.setColorAt(1, QColor(0xf5, 0xb4, 0x00));
  painter.setBrush(fill);
  painter.drawPath(triangle);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x20, 0x20, 0x20));
  const qreal mid = size / 2.0;
  QPainterPath bar;
  bar.moveTo(mid - 5, 32);
  bar.lineTo(mid + 5, 32);
  bar.lineTo(mid + 3, 62);
  bar.lineTo(mid - 3, 62);
  bar.closeSubpath();
  painter.drawPath(bar);
  painter.drawEllipse(QPointF(mid, 73), 5, 5);
  return pixmap;
}

QPixmap splashPicture() {
  const int width = 512, height = 256;
  QPixmap pixmap = blankPixmap(width, height, false);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient space(0, 0, 0, height);
  space.setColorAt(0, QColor(0x03, 0x06, 0x14));
  space.setColorAt(1, QColor(0x0a, 0x16, 0x30));
  painter.fillRect(QRect(0, 0, width, height), space);

  // Stars from a fixed sequence, so the picture is the same on every start.
  std::uint32_t seed = 0x0b17a5u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 140; ++i) {
    const int x = static_cast<int>(next() % width);
    const int y = static_cast<int>(next() % (height - 30));
    const int shade = 120 + static_cast<int>(next() % 136);
    painter.setBrush(QColor(shade, shade, qMin(255, shade + 30)));
    const qreal r = (next() % 7 == 0) ? 1.3 : 0.7;
    painter.drawEllipse(QPointF(x, y), r, r);
  }

  // A planet rising at the right edge.
  const QPointF centre(455, 235);
  QRadialGradient planet(centre, 170, centre + QPointF(-70, -90));
  planet.setColorAt(0, QColor(0x4f, 0x9b, 0xd9));
  planet.setColorAt(0.6, QColor(0x1a, 0x4a, 0x86));
  planet.setColorAt(1, QColor(0x06, 0x12, 0x28));
  painter.setBrush(planet);
  painter.drawEllipse(centre, 150, 150);

  painter.drawPixmap(QPointF(34, 58), drawLetterO(84));
  QFont title(QStringLiteral("Sans Serif"));
  title.setStyleHint(QFont::SansSerif);
  title.setPixelSize(54);
  title.setBold(true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  painter.setFont(title);
  painter.setPen(QColor(0xf2, 0xf5, 0xff));
  painter.drawText(QRectF(132, 58, 300, 84), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORBITRA"));
  QFont subtitle = title;
  subtitle.setPixelSize(15);
  subtitle.setBold(false);
  subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  painter.setFont(subtitle);
  painter.setPen(QColor(0xa8, 0xc4, 0xec));
  painter.drawText(QRectF(136, 138, 340, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Companion for Evochron Legacy SE"));
  return pixmap;
}

QIcon applicationIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(drawLetterO(size));
  return icon;
}

}  // namespace orbitra::artwork
