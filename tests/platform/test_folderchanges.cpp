// The change notices that let the backup list skip its once-a-second look at the folder: every kind
// of change the list shows must be reported, and a quiet folder must read as quiet.

#include "platform/FolderChanges.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace orbitra;

namespace {

using Change = std::function<void(const QString& folder)>;

void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
  QFile f(path);
  QVERIFY(f.open(mode));
  QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestFolderChanges : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void quietFolderReadsQuiet() {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + '/';
    write(dir.filePath(QStringLiteral("a.zip")), "PK");
    FolderChanges changes;
    QVERIFY(changes.mayHaveChanged(folder));  // the first look is always made
    QVERIFY(!changes.mayHaveChanged(folder));
    // Reading a file changes nothing the list shows.
    QFile f(dir.filePath(QStringLiteral("a.zip")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    f.readAll();
    f.close();
    QVERIFY(!changes.mayHaveChanged(folder));
  }

  void everyChangeIsSeen_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("file added") << Change([](const QString& d) { write(d + QStringLiteral("/b.zip"), "PK"); });
    QTest::newRow("file removed") << Change([](const QString& d) { QVERIFY(QFile::remove(d + QStringLiteral("/a.zip"))); });
    QTest::newRow("file renamed") << Change(
        [](const QString& d) { QVERIFY(QFile::rename(d + QStringLiteral("/a.zip"), d + QStringLiteral("/c.zip"))); });
    QTest::newRow("written in place") << Change(
        [](const QString& d) { write(d + QStringLiteral("/a.zip"), "more", QIODevice::WriteOnly | QIODevice::Append); });
    QTest::newRow("time changed") << Change([](const QString& d) {
      QFile f(d + QStringLiteral("/a.zip"));
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    });
    QTest::newRow("replaced through a temporary name") << Change([](const QString& d) {
      write(d + QStringLiteral("/.a.zip.tmp"), "PK new");
      QVERIFY(::rename((d + QStringLiteral("/.a.zip.tmp")).toLocal8Bit().constData(),
                       (d + QStringLiteral("/a.zip")).toLocal8Bit().constData()) == 0);
    });
    QTest::newRow("folder removed and made again") << Change([](const QString& d) {
      QVERIFY(QDir(d).removeRecursively());
      QVERIFY(QDir().mkpath(d));
    });
  }
  void everyChangeIsSeen() {
    QFETCH(Change, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Backups"));
    QVERIFY(QDir().mkpath(path));
    const std::string folder = path.toStdString() + '/';
    write(path + QStringLiteral("/a.zip"), "PK");
    FolderChanges changes;
    QVERIFY(changes.mayHaveChanged(folder));
    QVERIFY(!changes.mayHaveChanged(folder));
    change(path);
    QVERIFY(changes.mayHaveChanged(folder));
    // Seen once; a recreated folder is watched afresh, which takes one more look.
    bool quiet = !changes.mayHaveChanged(folder);
    if (!quiet) quiet = !changes.mayHaveChanged(folder);
    QVERIFY(quiet);
    // And what happens after that is seen again.
    write(path + QStringLiteral("/later.zip"), "PK");
    QVERIFY(changes.mayHaveChanged(folder));
  }

  void unwatchableOrOtherFolderAlwaysLooks() {
    QTemporaryDir dir;
    FolderChanges changes;
    const std::string missing = dir.filePath(QStringLiteral("none")).toStdString() + '/';
    QVERIFY(changes.mayHaveChanged(missing));
    QVERIFY(changes.mayHaveChanged(missing));
    QVERIFY(changes.mayHaveChanged(""));
    const std::string here = dir.path().toStdString() + '/';
    QVERIFY(changes.mayHaveChanged(here));
    QVERIFY(!changes.mayHaveChanged(here));
    // Another folder: its first look is made, even though it is quiet.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("other"))));
    const std::string other = dir.filePath(QStringLiteral("other")).toStdString() + '/';
    QVERIFY(changes.mayHaveChanged(other));
    QVERIFY(!changes.mayHaveChanged(other));
  }
};

QTEST_GUILESS_MAIN(TestFolderChanges)
#include "test_folderchanges.moc"
