// Draws every image list and picture of the program onto one PNG, for looking the artwork over.
//   QT_QPA_PLATFORM=offscreen orbitra_contact_sheet OUT.png
// Small pictures appear enlarged and, below, at their real size on the Orbitra window's blue and
// on a light menu background.

#include "resources/ImageLists.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace orbitra;

namespace {

const QColor kSheet(40, 44, 52);
const QColor kNavy(5, 64, 122);
const QColor kLight(240, 240, 240);
constexpr int kWidth = 1560;
constexpr int kMargin = 16;

struct Cell {
  QPixmap zoomed, native;
  QString label;
};

int zoomFor(QSize size) {
  if (size.width() <= 32 && size.height() <= 32) return 3;
  if (size.height() <= 20) return 2;
  return 1;
}

// Lays out cells left to right, wrapping; returns the height used. Draws only when painter is set.
int flow(QPainter* painter, int top, const QList<Cell>& cells) {
  int x = kMargin, y = top, rowHeight = 0;
  for (const Cell& c : cells) {
    const int w = std::max({c.zoomed.width(), c.native.width() * 2 + 6, 40});
    const int h = c.zoomed.height() + (c.native.isNull() ? 0 : c.native.height() + 4) + 18;
    if (x + w > kWidth - kMargin) {
      x = kMargin;
      y += rowHeight + 10;
      rowHeight = 0;
    }
    if (painter) {
      painter->fillRect(QRect(x, y, w, c.zoomed.height()), kNavy);
      painter->drawPixmap(x, y, c.zoomed);
      int ny = y + c.zoomed.height() + 4;
      if (!c.native.isNull()) {
        painter->fillRect(QRect(x, ny, c.native.width(), c.native.height()), kNavy);
        painter->drawPixmap(x, ny, c.native);
        painter->fillRect(QRect(x + c.native.width() + 6, ny, c.native.width(), c.native.height()), kLight);
        painter->drawPixmap(x + c.native.width() + 6, ny, c.native);
        ny += c.native.height() + 4;
      }
      painter->setPen(Qt::white);
      painter->drawText(QRect(x, ny, w + 40, 14), Qt::AlignLeft | Qt::AlignVCenter, c.label);
    }
    x += w + 12;
    rowHeight = std::max(rowHeight, h);
  }
  return y + rowHeight - top;
}

struct Section {
  QString title;
  QList<Cell> cells;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }

  QList<Section> sections;
  Section icon{QStringLiteral("Application icon at tray and window sizes"), {}};
  for (int side : {16, 22, 24, 32, 48, 64}) {
    Cell c;
    c.zoomed = appIcon().pixmap(QSize(side, side));
    c.label = QString::number(side);
    icon.cells << c;
  }
  sections << icon;
  for (const ImageList* list : allImageLists()) {
    Section s{QStringLiteral("%1  (%2 x %3, %4 pictures)")
                  .arg(list->name())
                  .arg(list->size().width())
                  .arg(list->size().height())
                  .arg(list->count()),
              {}};
    const int zoom = zoomFor(list->size());
    for (int i = 0; i < list->count(); ++i) {
      Cell c;
      c.zoomed = list->pixmap(i, list->size() * zoom);
      if (zoom > 1) c.native = list->pixmap(i);
      c.label = QString::number(i);
      s.cells << c;
    }
    sections << s;
  }
  Section pictures{QStringLiteral("Pictures"), {}};
  for (const QString& name : pictureNames()) {
    Cell c;
    const QSize natural = pictureSize(name);
    const int zoom = natural.width() <= 64 ? 2 : 1;
    c.zoomed = picture(name, natural * zoom);
    if (zoom > 1) c.native = picture(name);
    c.label = QStringLiteral("%1 %2x%3").arg(name).arg(natural.width()).arg(natural.height());
    pictures.cells << c;
  }
  sections << pictures;

  int height = kMargin;
  for (const Section& s : sections) height += 22 + flow(nullptr, 0, s.cells) + 16;

  QImage sheet(kWidth, height, QImage::Format_ARGB32);
  sheet.fill(kSheet);
  QPainter painter(&sheet);
  int y = kMargin;
  for (const Section& s : sections) {
    painter.setPen(QColor(255, 216, 77));
    painter.drawText(QRect(kMargin, y, kWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, s.title);
    y += 22;
    y += flow(&painter, y, s.cells) + 16;
  }
  painter.end();
  if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
