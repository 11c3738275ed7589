// The desktop side of the platform's user-interaction services: filters, pickers and balloons.

#include "WhenModal.h"
#include "widgets/DesktopInteraction.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

using namespace orbitra;
using orbitra::test::whenModal;

class TestDesktopInteraction : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir folder;

  QString inFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }

 private Q_SLOTS:
  void initTestCase() { QVERIFY(folder.isValid()); }

  void toQtFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one filter") << QStringLiteral("Application Files (*.exe)|*.exe")
                                << QStringLiteral("Application Files (*.exe)");
    QTest::newRow("two filters") << QStringLiteral("Windows Wave Files (*.wav)|*.wav|All Files (*.*)|*.*")
                                 << QStringLiteral("Windows Wave Files (*.wav);;All Files (*)");
    QTest::newRow("several patterns") << QStringLiteral("Pictures (*.png;*.jpg)|*.png;*.jpg")
                                      << QStringLiteral("Pictures (*.png *.jpg)");
    QTest::newRow("patterns after the bar count")
        << QStringLiteral("Load Outs (*.txt)|*.oblo") << QStringLiteral("Load Outs (*.oblo)");
    QTest::newRow("description without patterns")
        << QStringLiteral("Orbitra Load Out|*.oblo") << QStringLiteral("Orbitra Load Out (*.oblo)");
    QTest::newRow("blanks around parts") << QStringLiteral(" Archives (*.zip) | *.zip ")
                                         << QStringLiteral("Archives (*.zip)");
    QTest::newRow("description left without patterns")
        << QStringLiteral("A (*.a)|*.a|B (*.b)") << QStringLiteral("A (*.a);;B (*.b)");
    QTest::newRow("already Qt's form") << QStringLiteral("Orbitra Load Out (*.oblo)")
                                       << QStringLiteral("Orbitra Load Out (*.oblo)");
    QTest::newRow("empty") << QString() << QString();
  }
  void toQtFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(desktop::toQtFilter(filter), expected);
  }

  void withDefaultSuffix_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed none") << QStringLiteral("/home/p/build") << QStringLiteral(".oblo")
                                << QStringLiteral("/home/p/build.oblo");
    QTest::newRow("suffix without dot") << QStringLiteral("/home/p/build") << QStringLiteral("oblo")
                                        << QStringLiteral("/home/p/build.oblo");
    QTest::newRow("typed one") << QStringLiteral("/home/p/build.txt") << QStringLiteral(".oblo")
                               << QStringLiteral("/home/p/build.txt");
    QTest::newRow("dot in a folder name")
        << QStringLiteral("/home/p.q/build") << QStringLiteral(".oblo") << QStringLiteral("/home/p.q/build.oblo");
    QTest::newRow("no default") << QStringLiteral("/home/p/build") << QString() << QStringLiteral("/home/p/build");
    QTest::newRow("cancelled") << QString() << QStringLiteral(".oblo") << QString();
  }
  void withDefaultSuffix() {
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QCOMPARE(desktop::withDefaultSuffix(path, suffix), expected);
  }

  void saveFileName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension typed") << QStringLiteral("fighter") << QStringLiteral("fighter.oblo");
    QTest::newRow("extension typed") << QStringLiteral("fighter.oblo") << QStringLiteral("fighter.oblo");
    QTest::newRow("existing file, no question") << QStringLiteral("existing") << QStringLiteral("existing.oblo");
  }
  void saveFileName() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFile existing(inFolder(QStringLiteral("existing.oblo")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QString title;
    QStringList filters;
    bool questioned = false;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      // An overwrite question would open inside accept(); answer it so the test cannot hang. The
      // timer lives only as long as the picker, so it cannot touch a later test's dialog.
      QTimer::singleShot(0, dialog, [&questioned] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          questioned = true;
          box->accept();
        }
      });
      dialog->selectFile(typed);
      static_cast<QDialog*>(dialog)->accept();
    });
    const QString chosen =
        desktop::saveFileName(QStringLiteral("Save Load Out To File..."), folder.path(),
                              QStringLiteral("Orbitra Load Out (*.oblo)|*.oblo"), QStringLiteral(".oblo"));
    QCOMPARE(title, QStringLiteral("Save Load Out To File..."));
    QCOMPARE(filters, QStringList{QStringLiteral("Orbitra Load Out (*.oblo)")});
    QCOMPARE(QDir::cleanPath(chosen), QDir::cleanPath(inFolder(expected)));
    QVERIFY(!questioned);
  }

  void openFileName() {
    QFile exe(inFolder(QStringLiteral("EvochronLegacySE.exe")));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.close();
    QStringList filters;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
      dialog->selectFile(QStringLiteral("EvochronLegacySE.exe"));
      static_cast<QDialog*>(dialog)->accept();
    });
    const QString chosen = desktop::openFileName(QStringLiteral("Find EXE File"), folder.path(),
                                                 QStringLiteral("Application Files (*.exe)|*.exe"));
    QCOMPARE(filters, QStringList{QStringLiteral("Application Files (*.exe)")});
    QCOMPARE(QDir::cleanPath(chosen), QDir::cleanPath(exe.fileName()));
  }

  void cancelledPickersGiveNothing() {
    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QVERIFY(desktop::openFileName(QStringLiteral("Find EXE File"), folder.path(), QString()).isEmpty());
    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QVERIFY(desktop::saveFileName(QStringLiteral("Save"), folder.path(), QString(), QStringLiteral("oblo")).isEmpty());
    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QVERIFY(desktop::existingDirectory(QStringLiteral("Backups"), folder.path()).isEmpty());
  }

  void existingDirectory() {
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Backups")));
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
      dialog->selectFile(inFolder(QStringLiteral("Backups")));
      static_cast<QDialog*>(dialog)->accept();
    });
    const QString chosen = desktop::existingDirectory(QStringLiteral("Select Backup Folder"), folder.path());
    QCOMPARE(QDir::cleanPath(chosen), QDir::cleanPath(inFolder(QStringLiteral("Backups"))));
  }

  // Offscreen there is no tray: a balloon is dropped silently, with or without a tray icon.
  void balloonWithoutTrayIsDropped() {
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    desktop::showBalloon(nullptr, QStringLiteral("Cargo"), QStringLiteral("Cargo bays full"), 750);
    QSystemTrayIcon tray;
    desktop::showBalloon(&tray, QStringLiteral("Cargo"), QStringLiteral("Cargo bays full"), 750);
  }
};

QTEST_MAIN(TestDesktopInteraction)
#include "test_desktopinteraction.moc"
