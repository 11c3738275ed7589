#include "resources/ImageLists.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using namespace orbitra;

Q_DECLARE_METATYPE(const orbitra::ImageList*)

namespace {

// Share of pixels that are not (nearly) transparent.
double coverage(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  qint64 opaque = 0;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) opaque += qAlpha(line[x]) > 32 ? 1 : 0;
  }
  return argb.isNull() ? 0.0 : double(opaque) / (argb.width() * argb.height());
}

QByteArray imageHash(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int y = 0; y < argb.height(); ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4));
  return hash.result();
}

struct Wav {
  QString error;
  int format = 0, channels = 0, rate = 0, bits = 0;
  QByteArray samples;
};

// Reads a RIFF/WAVE file chunk by chunk, as a strict player would.
Wav readWav(const QString& path) {
  Wav wav;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    wav.error = QStringLiteral("cannot open");
    return wav;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") {
    wav.error = QStringLiteral("not RIFF/WAVE");
    return wav;
  }
  if (qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8)) {
    wav.error = QStringLiteral("RIFF size does not match the file");
    return wav;
  }
  bool haveFormat = false;
  qsizetype pos = 12;
  while (pos + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(pos, 4);
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
    if (pos + 8 + qsizetype(size) > bytes.size()) {
      wav.error = QStringLiteral("chunk runs past the end");
      return wav;
    }
    const char* body = bytes.constData() + pos + 8;
    if (id == "fmt " && size >= 16) {
      wav.format = qFromLittleEndian<quint16>(body);
      wav.channels = qFromLittleEndian<quint16>(body + 2);
      wav.rate = int(qFromLittleEndian<quint32>(body + 4));
      const quint32 byteRate = qFromLittleEndian<quint32>(body + 8);
      const quint16 blockAlign = qFromLittleEndian<quint16>(body + 12);
      wav.bits = qFromLittleEndian<quint16>(body + 14);
      if (blockAlign != wav.channels * wav.bits / 8 || byteRate != quint32(wav.rate) * blockAlign) {
        wav.error = QStringLiteral("inconsistent format chunk");
        return wav;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        wav.error = QStringLiteral("data before format");
        return wav;
      }
      wav.samples = QByteArray(body, size);
      return wav;
    }
    pos += 8 + size + (size & 1);
  }
  wav.error = QStringLiteral("no data chunk");
  return wav;
}

}  // namespace

class TestResources : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void imageList_data() {
    QTest::addColumn<const ImageList*>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::newRow("main") << &ilMain22() << "ilMain_22px" << QSize(22, 22) << 37;
    QTest::newRow("commodities") << &ilCommodity22() << "ilCommoditity_22px" << QSize(22, 22) << 27;
    QTest::newRow("civilian ranks") << &ilCivRank() << "ilCivRank" << QSize(60, 20) << 10;
    QTest::newRow("military ranks") << &ilMilRank() << "ilMilRank" << QSize(60, 20) << 10;
    QTest::newRow("hulls") << &ilHull128() << "ilHull_128px" << QSize(128, 128) << 32;
    QTest::newRow("equipment") << &ilEquipment100() << "ilEquipment_100px" << QSize(100, 100) << 10;
    QTest::newRow("weapons") << &ilWeapons100() << "ilWeapons_100px" << QSize(100, 100) << 8;
    QTest::newRow("orbitra tool bars") << &ilOrbitra22() << "ilOrbitra_22px" << QSize(22, 22) << 25;
    QTest::newRow("about tree") << &ilAbout32() << "ilAbout_32px" << QSize(32, 32) << 8;
  }

  // Every entry exists, renders at the list's size with real content, and differs from the others.
  void imageList() {
    QFETCH(const ImageList*, list);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, count);
    QCOMPARE(list->name(), name);
    QCOMPARE(list->size(), size);
    QCOMPARE(list->count(), count);
    QSet<QByteArray> seen;
    for (int i = 0; i < count; ++i) {
      const QPixmap pixmap = list->pixmap(i);
      QVERIFY2(!pixmap.isNull(), qPrintable(list->resourcePath(i)));
      QCOMPARE(pixmap.size(), size);
      const QImage image = pixmap.toImage();
      QVERIFY2(coverage(image) > 0.15, qPrintable(QStringLiteral("%1 is nearly empty").arg(list->resourcePath(i))));
      QVERIFY2(!seen.contains(imageHash(image)), qPrintable(QStringLiteral("%1 repeats").arg(list->resourcePath(i))));
      seen.insert(imageHash(image));

      const QIcon icon = list->icon(i);
      QVERIFY(!icon.isNull());
      QVERIFY(icon.availableSizes().contains(size));
      QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
               image.convertToFormat(QImage::Format_ARGB32));
    }
    // another size is drawn from the vector picture, not scaled from the small one
    const QPixmap big = list->pixmap(0, size * 3);
    QCOMPARE(big.size(), size * 3);
    QVERIFY(coverage(big.toImage()) > 0.15);
  }

  void outOfRangeIsNull_data() { imageList_data(); }
  void outOfRangeIsNull() {
    QFETCH(const ImageList*, list);
    for (int index : {-1, list->count(), list->count() + 100}) {
      QVERIFY(list->icon(index).isNull());
      QVERIFY(list->pixmap(index).isNull());
      QVERIFY(list->pixmap(index, QSize(64, 64)).isNull());
      QVERIFY(list->resourcePath(index).isEmpty());
    }
  }

  void allListsAreListed() {
    const QList<const ImageList*> lists = allImageLists();
    QCOMPARE(lists.size(), 9);
    QSet<QString> names;
    for (const ImageList* list : lists) names.insert(list->name());
    QCOMPARE(names.size(), 9);
  }

  void picture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("natural");
    QTest::newRow("banner") << "banner" << QSize(846, 84);
    QTest::newRow("splash") << "splash" << QSize(512, 256);
    QTest::newRow("warning") << "warning" << QSize(128, 128);
    QTest::newRow("cargo") << "cargo" << QSize(48, 50);
    QTest::newRow("news ion") << "newsIon" << QSize(64, 64);
    QTest::newRow("news banner") << "newsBanner" << QSize(480, 64);
    QTest::newRow("about heading") << "aboutHeading" << QSize(256, 256);
    QTest::newRow("program icon") << "orbitra" << QSize(256, 256);
    for (const char* page :
         {"btnBackup", "btnEcon", "btnCargo", "btnPilotManager", "btnAstroNavigation", "btnLoadOut", "btnEarnLoss"})
      QTest::newRow(page) << page << QSize(50, 50);
    for (const char* side : {"btnClose1", "btnClose2", "btnOrbitra", "btnClose", "btnAboutOrbitra", "btnSettings"})
      QTest::newRow(side) << side << QSize(32, 32);
  }

  void picture() {
    QFETCH(QString, name);
    QFETCH(QSize, natural);
    QVERIFY(pictureNames().contains(name));
    QCOMPARE(pictureSize(name), natural);
    const QPixmap own = orbitra::picture(name);
    QCOMPARE(own.size(), natural);
    QVERIFY(coverage(own.toImage()) > 0.15);
    const QPixmap asked = orbitra::picture(name, natural * 2);
    QCOMPARE(asked.size(), natural * 2);
  }

  void everyPictureNameResolves() {
    QCOMPARE(pictureNames().size(), 21);
    for (const QString& name : pictureNames()) QVERIFY2(!picturePath(name).isEmpty(), qPrintable(name));
  }

  void unknownPictureIsNull_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "nothing";
    QTest::newRow("empty") << "";
    QTest::newRow("climbs out") << "../orbitra";
    QTest::newRow("list entry") << "ilMain_22px/00";
    QTest::newRow("with extension") << "banner.svg";
  }
  void unknownPictureIsNull() {
    QFETCH(QString, name);
    QVERIFY(picturePath(name).isEmpty());
    QVERIFY(orbitra::picture(name).isNull());
    QVERIFY(orbitra::picture(name, QSize(20, 20)).isNull());
    QVERIFY(pictureSize(name).isEmpty());
  }

  // The splash's status label (white text at 21,237) needs a dark, quiet strip to stand on.
  void splashLeavesRoomForTheStatusLine() {
    const QImage splash = orbitra::picture(QStringLiteral("splash")).toImage();
    QCOMPARE(splash.size(), QSize(512, 256));
    int brightest = 0;
    for (int y = 234; y < 252; ++y)
      for (int x = 15; x < 360; ++x) brightest = std::max(brightest, qGray(splash.pixel(x, y)));
    QVERIFY2(brightest < 80, qPrintable(QString::number(brightest)));
  }

  void appIconHasTrayAndLargeSizes() {
    const QIcon icon = appIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(22, 22)));
    QVERIFY(sizes.contains(QSize(256, 256)));
    QVERIFY(coverage(icon.pixmap(QSize(16, 16)).toImage()) > 0.8);
  }

  void sound_data() {
    QTest::addColumn<QString>("path");
    const QString folders[] = {QStringLiteral(ORBITRA_SOUNDS_SOURCE_DIR), QStringLiteral(ORBITRA_SOUNDS_BUILD_DIR)};
    for (const QString& folder : folders) {
      const QString where = folder == folders[0] ? QStringLiteral("source") : QStringLiteral("build");
      for (int n = 1; n <= 7; ++n)
        QTest::newRow(qPrintable(QStringLiteral("%1 alert%2").arg(where).arg(n)))
            << QDir(folder).filePath(QStringLiteral("alert%1.wav").arg(n));
    }
  }

  // Each alert is a short, audible 16-bit mono PCM wave that starts and ends quietly (no click).
  void sound() {
    QFETCH(QString, path);
    const Wav wav = readWav(path);
    QVERIFY2(wav.error.isEmpty(), qPrintable(path + QStringLiteral(": ") + wav.error));
    QCOMPARE(wav.format, 1);
    QCOMPARE(wav.channels, 1);
    QCOMPARE(wav.bits, 16);
    QVERIFY(wav.rate == 22050 || wav.rate == 44100);
    QCOMPARE(wav.samples.size() % 2, 0);
    const qsizetype count = wav.samples.size() / 2;
    const double seconds = double(count) / wav.rate;
    QVERIFY2(seconds >= 0.3 && seconds <= 1.2, qPrintable(QString::number(seconds)));
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i)
      peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.samples.constData() + 2 * i))));
    QVERIFY2(peak > 32767 / 3, qPrintable(QString::number(peak)));
    QVERIFY(peak < 32767);
    const int first = std::abs(int(qFromLittleEndian<qint16>(wav.samples.constData())));
    const int last = std::abs(int(qFromLittleEndian<qint16>(wav.samples.constData() + 2 * (count - 1))));
    QVERIFY(first < 330);
    QVERIFY(last < 330);
  }

  void soundsAreDistinctAndCopiesMatch() {
    QSet<QByteArray> seen;
    for (int n = 1; n <= 7; ++n) {
      const QString name = QStringLiteral("alert%1.wav").arg(n);
      QFile source(QDir(QStringLiteral(ORBITRA_SOUNDS_SOURCE_DIR)).filePath(name));
      QFile copy(QDir(QStringLiteral(ORBITRA_SOUNDS_BUILD_DIR)).filePath(name));
      QVERIFY(source.open(QIODevice::ReadOnly));
      QVERIFY(copy.open(QIODevice::ReadOnly));
      const QByteArray bytes = source.readAll();
      QCOMPARE(copy.readAll(), bytes);
      QVERIFY(!seen.contains(bytes));
      seen.insert(bytes);
    }
  }

  void soundsFolderNameIsCompiledIn() { QCOMPARE(QStringLiteral(ORBITRA_SOUNDS_DIR_NAME), QStringLiteral("Sounds")); }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
