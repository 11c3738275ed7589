// The change notices that let the backup list skip its once-a-second look at the folder: every kind
// of change the list shows must be reported, and a quiet folder must read as quiet. Both kinds are
// held to what they promise: the kernel's notices (here) and Qt's watcher (the other systems'),
// which sees names and the folder itself, but not contents or times, and only through the event
// loop.

#include "platform/FolderChanges.h"
#include "platform/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace orbitra;

namespace {

using Change = std::function<void(const QString& folder)>;

void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
  QFile f(path);
  QVERIFY(f.open(mode));
  QCOMPARE(f.write(bytes), bytes.size());
}

// One of the two kinds, asked as the backup list asks: after the event loop has run, as it has
// between two ticks of the refresh timer.
struct Notices {
  virtual ~Notices() = default;
  virtual bool ask(const std::string& folder) = 0;
  bool mayHaveChanged(const std::string& folder) {
    QTest::qWait(50);
    return ask(folder);
  }
};
template <class T>
struct NoticesOf : Notices {
  T changes;
  bool ask(const std::string& folder) override { return changes.mayHaveChanged(folder); }
};
using Make = std::function<std::unique_ptr<Notices>()>;

const std::pair<const char*, Make> kKinds[] = {
    {"inotify", [] { return std::unique_ptr<Notices>(new NoticesOf<FolderChanges>); }},
    {"watcher", [] { return std::unique_ptr<Notices>(new NoticesOf<FolderWatch>); }},
};

void addKindRows() {
  QTest::addColumn<Make>("make");
  for (const auto& [kind, make] : kKinds) QTest::addRow("%s", kind) << make;
}

}  // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Make)

class TestFolderChanges : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void quietFolderReadsQuiet_data() { addKindRows(); }
  void quietFolderReadsQuiet() {
    QFETCH(Make, make);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + '/';
    write(dir.filePath(QStringLiteral("a.zip")), "PK");
    auto changes = make();
    QVERIFY(changes->mayHaveChanged(folder));  // the first look is always made
    QVERIFY(!changes->mayHaveChanged(folder));
    // Reading a file changes nothing the list shows.
    QFile f(dir.filePath(QStringLiteral("a.zip")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    f.readAll();
    f.close();
    QVERIFY(!changes->mayHaveChanged(folder));
  }

  void everyChangeIsSeen_data() {
    QTest::addColumn<Make>("make");
    QTest::addColumn<Change>("change");
    // Whether Qt's watcher notices it too: a change of names or of the folder itself.
    struct Row {
      const char* name;
      bool names;
      Change change;
    };
    const Row changes[] = {
        {"file added", true, [](const QString& d) { write(d + QStringLiteral("/b.zip"), "PK"); }},
        {"file removed", true, [](const QString& d) { QVERIFY(QFile::remove(d + QStringLiteral("/a.zip"))); }},
        {"file renamed", true,
         [](const QString& d) { QVERIFY(QFile::rename(d + QStringLiteral("/a.zip"), d + QStringLiteral("/c.zip"))); }},
        {"written in place", false,
         [](const QString& d) {
           write(d + QStringLiteral("/a.zip"), "more", QIODevice::WriteOnly | QIODevice::Append);
         }},
        {"time changed", false,
         [](const QString& d) {
           QFile f(d + QStringLiteral("/a.zip"));
           QVERIFY(f.open(QIODevice::ReadWrite));
           QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
         }},
        {"replaced through a temporary name", true,
         [](const QString& d) {
           write(d + QStringLiteral("/.a.zip.tmp"), "PK new");
           QVERIFY(::rename((d + QStringLiteral("/.a.zip.tmp")).toLocal8Bit().constData(),
                            (d + QStringLiteral("/a.zip")).toLocal8Bit().constData()) == 0);
         }},
        {"folder removed and made again", true,
         [](const QString& d) {
           QVERIFY(QDir(d).removeRecursively());
           QVERIFY(QDir().mkpath(d));
         }},
        {"folder moved away and made again", false,
         [](const QString& d) {
           QVERIFY(QDir().rename(d, d + QStringLiteral(".old")));
           QVERIFY(QDir().mkpath(d));
         }},
    };
    for (const auto& [kind, make] : kKinds)
      for (const Row& r : changes)
        if (r.names || kind == kKinds[0].first) QTest::addRow("%s: %s", kind, r.name) << make << r.change;
  }
  void everyChangeIsSeen() {
    QFETCH(Make, make);
    QFETCH(Change, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Backups"));
    QVERIFY(QDir().mkpath(path));
    const std::string folder = path.toStdString() + '/';
    write(path + QStringLiteral("/a.zip"), "PK");
    auto changes = make();
    QVERIFY(changes->mayHaveChanged(folder));
    QVERIFY(!changes->mayHaveChanged(folder));
    change(path);
    QVERIFY(changes->mayHaveChanged(folder));
    // Seen once; a recreated folder is watched afresh, which takes one more look.
    bool quiet = !changes->mayHaveChanged(folder);
    if (!quiet) quiet = !changes->mayHaveChanged(folder);
    QVERIFY(quiet);
    // And what happens after that is seen again.
    write(path + QStringLiteral("/later.zip"), "PK");
    QVERIFY(changes->mayHaveChanged(folder));
  }

  // The kernel's notices are read at the call: a change made just before it is reported without
  // waiting for the event loop.
  void changeIsSeenAtOnce() {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + '/';
    FolderChanges changes;
    QVERIFY(changes.mayHaveChanged(folder));
    QVERIFY(!changes.mayHaveChanged(folder));
    write(dir.filePath(QStringLiteral("b.zip")), "PK");
    QVERIFY(changes.mayHaveChanged(folder));
  }

  void unwatchableOrOtherFolderAlwaysLooks_data() { addKindRows(); }
  void unwatchableOrOtherFolderAlwaysLooks() {
    QFETCH(Make, make);
    QTemporaryDir dir;
    auto changes = make();
    const std::string missing = dir.filePath(QStringLiteral("none")).toStdString() + '/';
    QVERIFY(changes->mayHaveChanged(missing));
    QVERIFY(changes->mayHaveChanged(missing));
    QVERIFY(changes->mayHaveChanged(""));
    const std::string here = dir.path().toStdString() + '/';
    QVERIFY(changes->mayHaveChanged(here));
    QVERIFY(!changes->mayHaveChanged(here));
    // Another folder: its first look is made, even though it is quiet.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("other"))));
    const std::string other = dir.filePath(QStringLiteral("other")).toStdString() + '/';
    QVERIFY(changes->mayHaveChanged(other));
    QVERIFY(!changes->mayHaveChanged(other));
  }
};

QTEST_GUILESS_MAIN(TestFolderChanges)
#include "test_folderchanges.moc"
