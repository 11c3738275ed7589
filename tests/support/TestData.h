#pragma once
// Finding fixtures and making scratch folders in tests.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace orbitra::test {

// A fixture under tests/data (the folder comes from the test's environment, set by CTest).
inline QString dataPath(const QString& name) {
  const char* dir = std::getenv("ORBITRA_TEST_DATA_DIR");
  return QDir(QString::fromLocal8Bit(dir ? dir : "tests/data")).filePath(name);
}

inline std::string dataPathStd(const QString& name) { return dataPath(name).toStdString(); }

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Bytes that do not compress, so an archive of them is as big as they are (a full-disk test needs
// a file that cannot shrink below the room left).
inline QByteArray noise(int size) {
  QByteArray b(size, 0);
  quint32 x = 7;
  for (char& c : b) c = char((x = x * 1664525u + 1013904223u) >> 24);
  return b;
}

// Every file under a folder with its content, to see that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out.insert(QDir(folder).relativeFilePath(path), readAll(path));
  }
  return out;
}

}  // namespace orbitra::test
