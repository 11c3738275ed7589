// The about box's pieces without widgets: the update descriptor, the web-address check and the
// feedback mail.

#include "about/UpdateDescriptor.h"

#include "TestData.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orbitra;

Q_DECLARE_METATYPE(orbitra::StringList)

class TestUpdateDescriptor : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  UpdateDescriptor read(const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("orbitra.tesmorUDF"));
    if (!test::writeAll(path, content)) qFatal("cannot write the descriptor");
    return ReadUpdateDescriptor(path.toStdString(), "https://maker.example/");
  }

 private Q_SLOTS:
  void readsTheKeys_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("appUrl");
    QTest::addColumn<StringList>("notes");

    QTest::newRow("everything") << QByteArray(
                                       "[Header]\r\nVersion=2.0.1.7\r\nURL=https://dl.example/o.zip\r\n"
                                       "AppURL=https://app.example/\r\n[ReleaseNotes]\r\nCount=2\r\n"
                                       "1=Faster news viewer\r\n2=Fixed the cargo page\r\n")
                                << "2.0.1.7"
                                << "https://dl.example/o.zip"
                                << "https://app.example/" << StringList{"Faster news viewer", "Fixed the cargo page"};
    QTest::newRow("nothing: the defaults") << QByteArray("") << "1.0.0.0"
                                           << ""
                                           << "https://maker.example/" << StringList{};
    QTest::newRow("names in another letter case")
        << QByteArray("[header]\nversion=3.1.0.0\nurl=https://dl.example/\n[releasenotes]\ncount=1\n1=One\n")
        << "3.1.0.0"
        << "https://dl.example/"
        << "https://maker.example/" << StringList{"One"};
    QTest::newRow("a release note missing") << QByteArray("[ReleaseNotes]\nCount=3\n1=a\n2=b\n") << "1.0.0.0"
                                            << ""
                                            << "https://maker.example/" << StringList{"a", "b", ""};
    QTest::newRow("not an INI file at all") << QByteArray("<html><body>Moved</body></html>\n") << "1.0.0.0"
                                            << ""
                                            << "https://maker.example/" << StringList{};
  }

  void readsTheKeys() {
    QFETCH(QByteArray, content);
    const UpdateDescriptor d = read(content);
    QTEST(QString::fromStdString(d.Version), "version");
    QTEST(QString::fromStdString(d.URL), "url");
    QTEST(QString::fromStdString(d.AppURL), "appUrl");
    QTEST(d.ReleaseNotes, "notes");
  }

  void hugeCountIsCapped() {
    // The count comes from the web: a line per claimed note would take all memory.
    const UpdateDescriptor d = read("[ReleaseNotes]\nCount=2000000000\n1=only\n");
    QVERIFY(d.ReleaseNotes.size() <= 10000u);
    QCOMPARE(QString::fromStdString(d.ReleaseNotes.front()), QStringLiteral("only"));
  }

  void webAddresses_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("https") << QByteArray("https://orbitra.example.org/download") << true;
    QTest::newRow("http") << QByteArray("http://example.org") << true;
    QTest::newRow("scheme in capitals") << QByteArray("HTTPS://example.org/") << true;
    QTest::newRow("with port and query") << QByteArray("http://127.0.0.1:8080/a?b=c#d") << true;
    QTest::newRow("file") << QByteArray("file:///etc/passwd") << false;
    QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << false;
    QTest::newRow("program path") << QByteArray("/usr/bin/xterm") << false;
    QTest::newRow("windows program") << QByteArray("C:\\Windows\\System32\\calc.exe") << false;
    QTest::newRow("other scheme") << QByteArray("steam://rungameid/398170") << false;
    QTest::newRow("no host") << QByteArray("http:///etc/passwd") << false;
    QTest::newRow("scheme only") << QByteArray("https://") << false;
    QTest::newRow("blank inside") << QByteArray("https://example.org/a b") << false;
    QTest::newRow("line break inside") << QByteArray("https://example.org/\nfile:///x") << false;
    QTest::newRow("leading blank") << QByteArray(" https://example.org/") << false;
    QTest::newRow("empty") << QByteArray("") << false;
  }

  void webAddresses() {
    QFETCH(QByteArray, address);
    QTEST(IsWebAddress(address.toStdString()), "web");
  }

  void feedbackMail_data() {
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("mail");
    QTest::newRow("subject with a space and an ampersand")
        << QByteArray("a b&c") << QByteArray("")
        << QByteArray("mailto:me@example.org?subject=Orbitra%20Feedback_a%20b%26c&body=");
    QTest::newRow("two lines") << QByteArray("") << QByteArray("Hi\nthere")
                               << QByteArray("mailto:me@example.org?subject=Orbitra%20Feedback_&body=Hi%0D%0Athere");
    QTest::newRow("every kind of line break")
        << QByteArray("") << QByteArray("a\r\nb\rc\n")
        << QByteArray("mailto:me@example.org?subject=Orbitra%20Feedback_&body=a%0D%0Ab%0D%0Ac%0D%0A");
    QTest::newRow("UTF-8 byte by byte and a tab")
        << QByteArray("caf\xc3\xa9") << QByteArray("x\ty")
        << QByteArray("mailto:me@example.org?subject=Orbitra%20Feedback_caf%C3%A9&body=x%09y");
    QTest::newRow("characters that would end the field")
        << QByteArray("?x=1#y") << QByteArray("&body=z")
        << QByteArray("mailto:me@example.org?subject=Orbitra%20Feedback_%3Fx%3D1%23y&body=%26body%3Dz");
  }

  void feedbackMail() {
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, mail);
    QCOMPARE(QByteArray::fromStdString(FeedbackMailTo("me@example.org", subject.toStdString(), message.toStdString())),
             mail);
  }
};

QTEST_APPLESS_MAIN(TestUpdateDescriptor)
#include "test_updatedescriptor.moc"
