// The about box, offscreen: its tree and pages, links, feedback mail, and the update check against
// a loopback HTTP server through the real download code.

#include "FakePlatform.h"
#include "LoopbackServer.h"
#include "TestData.h"
#include "about/uDLGAbout.h"
#include "platform/DesktopPlatform.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace orbitra;
using orbitra::test::FakePlatform;

namespace {

// The real HTTP download of the desktop platforms; nothing else of it is used.
class Downloader : public DesktopPlatform {
 public:
  // Each interactive or shell call is overridden to show nothing and return empty, false or No.
  // Only httpGet keeps the desktop platform's own code, so a download run from the tests cannot
  // open a window, a dialog or another program.
  bool shellOpen(const QString&) override { return false; }
  QString shellFolder(const QString&) override { return {}; }
  QString windowsFolder() override { return {}; }
  void playSoundFileChecked(const QString&) override {}
  QString userName() override { return {}; }
  void showBalloon(QSystemTrayIcon*, const QString&, const QString&, int) override {}
  void showWarning(const QString&, const QString&) override {}
  Answer ask(const QString&) override { return Answer::No; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString existingDirectory(const QString&, const QString&) override { return {}; }
  void showMessage(const QString&) override {}
};

// The fake platform (recorded warnings and shell opens), downloading for real.
class AboutPlatform : public FakePlatform {
 public:
  std::optional<VersionInfo> version;
  // The limits passed to each httpGet, in call order. updateCheck expects one entry of 65536, and
  // failedDownloadKeepsThePage reads the last timeout.
  QList<qint64> maxBytes;
  QList<int> timeouts;

  // Records the URL in the fake's httpRequests list and both limits here, then hands the same
  // arguments to the real downloader, which writes into target.
  void httpGet(const QString& url, const QString& target, qint64 max, int timeoutMs) override {
    httpRequests << url;
    maxBytes << max;
    timeouts << timeoutMs;
    fDownloader.httpGet(url, target, max, timeoutMs);
  }
  VersionInfo versionInfo() override { return version ? *version : FakePlatform::versionInfo(); }

 private:
  Downloader fDownloader;
};

// The loopback server with canned answers by path, for the update check's downloads.
class LoopbackServer : public test::LoopbackHttpServer {
 public:
  QHash<QString, QByteArray> descriptors;  // path -> body answered with 200
  QString current;                         // what a request for "/check" is answered as
  std::function<void()> onRequest;         // runs while the client waits for the answer
  QStringList requests;

 private:
  // Maps "/check" to current, so the dialog's fixed address can be answered differently by each
  // test. For example, check("/d") makes the request for "/check" recorded and answered as "/d".
  void answer(QTcpSocket* s, const QString& asked) override {
    const QString path = asked == QLatin1String("/check") ? current : asked;
    requests << path;
    // Runs before any bytes of the answer are written, so the dialog is still inside its download
    // when the callback looks at it.
    if (onRequest) onRequest();
    // Content-Length comes from the body, and each extra header must end in "\r\n" before the
    // blank line. Connection: close plus disconnectFromHost gives every request its own
    // connection.
    auto reply = [s](const QByteArray& status, const QByteArray& body, const QByteArray& headers = {}) {
      s->write("HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n" + headers + "\r\n" + body);
      s->disconnectFromHost();
    };
    // Canned bodies are looked up first, so a path inserted into descriptors overrides the special
    // "/moved" and "/silent" answers. The redirect points at the default descriptor path, and
    // "/silent" keeps the socket open until the client gives up.
    if (descriptors.contains(path))
      reply("200 OK", descriptors.value(path));
    else if (path == QLatin1String("/moved"))
      reply("301 Moved Permanently", "", "Location: /files/orbitra.tesmorUDF\r\n");
    else if (path == QLatin1String("/silent"))
      return;  // takes the request and never answers
    else
      reply("404 Not Found", "<html>no such file</html>");
  }
};

// Carries the same version the fake reports as current, a download URL, an app address and two
// release notes. init answers the default descriptor path with it.
const QByteArray kSameVersion =
    "[Header]\r\nVersion=1.2.3.4\r\nURL=https://dl.example.org/orbitra.zip\r\nAppURL=https://app.example.org/\r\n"
    "[ReleaseNotes]\r\nCount=2\r\n1=Faster news viewer\r\n2=Fixed the cargo page\r\n";
// One step below the current version, without release notes. A check against it still shows an
// update (red, download enabled), which later tests use as a known "last good" state.
const QByteArray kOlderVersion =
    "[Header]\r\nVersion=1.2.3.3\r\nURL=https://dl.example.org/orbitra-1.2.3.3.zip\r\n"
    "AppURL=https://app.example.org/orbitra\r\n";

}  // namespace

// Every test slot starts from objects made fresh by init. cleanup destroys the dialog first, then
// the server, while the next init replaces the fake and the temp folder.
class TestAboutDialog : public QObject {
  Q_OBJECT

  std::unique_ptr<AboutPlatform> fake;
  std::unique_ptr<QTemporaryDir> temp;
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<TfrmDLGAbout> dialog;
  // Tests change fields of this before open() or the first check(), so the dialog is built with
  // the edited values.
  AboutSettings settings;

  // Replaces any earlier dialog with a new one built on the current fake and settings.
  void open() { dialog = std::make_unique<TfrmDLGAbout>(*fake, nullptr, settings); }
  // One check by the dialog, answered by the server as path.
  void check(const QString& path) {
    // Set before the click, so the dialog's next request for "/check" is answered with this path.
    server->current = path;
    if (!dialog) open();
    // Called directly rather than through the button, so the check runs whether or not the button
    // is enabled at that moment.
    dialog->SpeedButton3Click();
  }
  template <typename T>
  T* find(const char* name) const {
    // qFatal stops the whole run instead of failing one test. The widget object names are what
    // every check below depends on.
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no widget %s", name);
    return widget;
  }
  QString text(const char* edit) const { return find<QLineEdit>(edit)->text(); }
  // Looking the widget up as QAbstractButton lets the same helper read push buttons and tool
  // buttons.
  bool enabled(const char* button) const { return find<QAbstractButton>(button)->isEnabled(); }
  // Lists plain files in the folder handed to the fake as its temp path. Tests expect it to be
  // empty after every check, so no downloaded descriptor stays behind.
  QStringList tempFiles() const { return QDir(temp->path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

 private Q_SLOTS:
  void init() {
    fake = std::make_unique<AboutPlatform>();
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    // The trailing slash makes the temp value usable as a prefix for file names.
    fake->temp = temp->path() + QLatin1Char('/');
    server = std::make_unique<LoopbackServer>();
    server->descriptors.insert(QStringLiteral("/files/orbitra.tesmorUDF"), kSameVersion);
    settings = AboutSettings::fromBuild();
    settings.makerSite = QStringLiteral("https://maker.example.org/");
    settings.feedbackAddress = QStringLiteral("feedback@maker.example.org");
    // The dialog always asks for "/check" on the loopback server; current decides what that
    // request returns.
    settings.descriptorUrl = server->url(QStringLiteral("/check"));
    server->current = QStringLiteral("/files/orbitra.tesmorUDF");
  }

  void cleanup() {
    dialog.reset();
    server.reset();
  }

  // The build's settings are compared with the value the test build passes in through
  // ORBITRA_TEST_DESCRIPTOR_URL. The 64 KiB limit is the same one the oversize download must
  // exceed.
  void buildSettingsHavePlaceholders() {
    const AboutSettings build = AboutSettings::fromBuild();
    // The build's own update address, or none (the default): no placeholder that no server answers.
    QCOMPARE(build.descriptorUrl, QStringLiteral(ORBITRA_TEST_DESCRIPTOR_URL));
    QVERIFY(!build.descriptorUrl.contains(QLatin1String("example.org")));
    QVERIFY(!build.makerSite.isEmpty());
    QVERIFY(!build.feedbackAddress.isEmpty());
    QCOMPARE(build.descriptorMaxBytes, 64 * 1024);
  }

  void versionDetails() {
    open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("About Orbitra 1.2.3.4"));
    QCOMPARE(text("txtCurrentVersion"), QStringLiteral("1.2.3.4"));
    QCOMPARE(text("txtInternetVersion"), QStringLiteral("1.0.0.0"));
    auto* table = find<QTableWidget>("vlApp");
    QCOMPARE(table->rowCount(), 7);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Key"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) rows << table->item(r, 0)->text() + '=' + table->item(r, 1)->text();
    QCOMPARE(rows, (QStringList{"Version=1.2.3.4", "Product Version=1.2.3", "Description=Orbitra", "Comments=",
                                "Copyright=GPL-3.0-or-later", "Current Username=tester", "Computer Name=testbox"}));
    // Nothing is fetched before the dialog is shown.
    QVERIFY(fake->httpRequests.isEmpty());
  }

  void noVersionResource() {
    fake->version = VersionInfo{};
    open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("About Orbitra 0.0.0.0"));
    QCOMPARE(text("txtCurrentVersion"), QStringLiteral("0.0.0.0"));
  }

  // Each row gives a tree node's text, the object name of the page it selects and that page's
  // heading. Every heading except the maker's starts with three spaces.
  void treeShowsPages_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::newRow("about") << "About Orbitra"
                           << "pgAbout"
                           << "   About Orbitra";
    QTest::newRow("evochron") << "About Evochron"
                              << "pgAboutEvochron"
                              << "   About Evochron Legacy SE";
    QTest::newRow("maker") << "About Tesmor Design"
                           << "pgAboutTesmor"
                           << "Tesmor Design";
    QTest::newRow("details") << "Application Details"
                             << "pgAppDetails"
                             << "   Application Details";
    QTest::newRow("feedback") << "Feedback"
                              << "pgFeedback"
                              << "   Sending Feedback";
    QTest::newRow("thanks") << "With Thanks"
                            << "pgThanks"
                            << "   With Thanks To...";
    QTest::newRow("updates") << "Updates"
                             << "pgUpdates"
                             << "   Updates";
    QTest::newRow("links") << "Links"
                           << "pgLinks"
                           << "   Links";
  }

  void treeShowsPages() {
    QFETCH(QString, node);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    open();
    auto* tree = find<QTreeWidget>("tvAbout");
    auto* pages = find<QStackedWidget>("nbAbout");
    // A new dialog starts with "About Orbitra" selected and its page shown.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("About Orbitra"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pgAbout"));

    const auto found = tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    QTreeWidgetItem* item = found.first();
    // Only the three nodes listed here sit under "About Orbitra"; every other node is top level.
    QCOMPARE(item->parent() ? item->parent()->text(0) : QString(),
             QStringList({"About Evochron", "About Tesmor Design", "Application Details"}).contains(node)
                 ? QStringLiteral("About Orbitra")
                 : QString());
    QVERIFY(!item->icon(0).isNull());
    // The parent must already be expanded; otherwise the child has no visible rectangle to click.
    QVERIFY(!item->parent() || item->parent()->isExpanded());
    // The item is both made current and clicked, so the page is checked after both ways of
    // selecting it.
    tree->setCurrentItem(item);
    const QRect area = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(pages->currentWidget()->objectName(), page);
    // Each item stores its page's stack index under PageRole, and the shown index must match it.
    QCOMPARE(pages->currentIndex(), item->data(0, TfrmDLGAbout::PageRole).toInt());
    // Each page's heading label is named after the page with "Heading" appended.
    auto* title = pages->currentWidget()->findChild<QLabel*>(page + QStringLiteral("Heading"));
    QVERIFY(title);
    QCOMPARE(title->text(), heading);
  }

  void linksOpenTheirHint() {
    open();
    const char* names[] = {"lblHLTesmor",      "lblHLEvochron",     "lblHLStarwraith", "lblHLStarwraithMobile",
                           "lblHLForums",      "lblHLBasicsSchool", "lblHLTribute",    "lblHLSteam",
                           "lblEvoSteam",      "lblEvoWebsite",     "lblEvoWebsite2",  "lblTesmorWebsite",
                           "lblTesmorContact", "lblHLTesmorAbout",  "lblThanks1",      "lblThanks5"};
    // Each clicked link must open exactly its own tooltip, in click order, so the list of shell
    // opens must equal the list of tooltips.
    QStringList expected;
    for (const char* name : names) {
      auto* link = find<QLabel>(name);
      QVERIFY2(!link->toolTip().isEmpty(), name);
      expected << link->toolTip();
      QTest::mouseClick(link, Qt::LeftButton);
    }
    QCOMPARE(fake->shellOpens, expected);
    // The maker link is taken from settings.makerSite, and the contact link is built as a mailto
    // from settings.feedbackAddress.
    QCOMPARE(find<QLabel>("lblHLTesmor")->toolTip(), QStringLiteral("https://maker.example.org/"));
    QCOMPARE(find<QLabel>("lblHLSteam")->text(), QStringLiteral("Evochron Legacy SE on the Steam Store"));
    QCOMPARE(find<QLabel>("lblTesmorContact")->toolTip(), QStringLiteral("mailto:feedback@maker.example.org"));
  }

  void linkHover() {
    open();
    for (const char* name : {"lblHLEvochron", "lblEvoWebsite"}) {
      auto* link = find<QLabel>(name);
      // A synthetic enter event is enough to trigger the hover style: bold and italic on enter,
      // both cleared on leave.
      QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
      QApplication::sendEvent(link, &enter);
      QVERIFY(link->font().bold() && link->font().italic());
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(link, &leave);
      QVERIFY(!link->font().bold() && !link->font().italic());
    }
  }

  void feedbackMail() {
    open();
    QCOMPARE(find<QLineEdit>("txtFeedbackSubject")->placeholderText(),
             QStringLiteral("Enter your additional subject here"));
    find<QLineEdit>("txtFeedbackSubject")->setText(QStringLiteral("a b&c"));
    find<QPlainTextEdit>("memMessage")->setPlainText(QStringLiteral("Hi\nthere \u00e9"));
    find<QPushButton>("SpeedButton1")->click();
    // Worked encoding: the subject gets the prefix "Orbitra Feedback_". Space becomes %20, &
    // becomes %26, the newline becomes CRLF (%0D%0A), and é is sent as its UTF-8 bytes, %C3%A9.
    QCOMPARE(fake->shellOpens, QStringList{"mailto:feedback@maker.example.org?subject=Orbitra%20Feedback_a%20b%26c"
                                           "&body=Hi%0D%0Athere%20%C3%A9"});
  }

  void updateCheck_data() {
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<QString>("appUrl");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QString>("notes");
    // Green marks a descriptor version equal to the current one; red marks any other version,
    // older ones included.
    const QColor green(0, 128, 0), red(255, 0, 0);

    // With the same version, only btnDownload is disabled; the direct download and app buttons
    // stay usable.
    QTest::newRow("same version") << kSameVersion << "1.2.3.4" << green << false << "https://dl.example.org/orbitra.zip"
                                  << true << "https://app.example.org/" << true
                                  << "Faster news viewer\nFixed the cargo page";
    QTest::newRow("older version counts as an update")
        << kOlderVersion << "1.2.3.3" << red << true << "https://dl.example.org/orbitra-1.2.3.3.zip" << true
        << "https://app.example.org/orbitra" << true << "";
    // Without AppURL, the app field falls back to settings.makerSite; without URL, the direct
    // download stays empty and disabled.
    QTest::newRow("URL and AppURL missing") << QByteArray("[Header]\nVersion=1.2.3.4\n") << "1.2.3.4" << green << false
                                            << "" << false << "https://maker.example.org/" << true << "";
    QTest::newRow("no Version reads as 1.0.0.0") << QByteArray("[Header]\n") << "1.0.0.0" << red << true << "" << false
                                                 << "https://maker.example.org/" << true << "";
    // Count promises three notes but only two exist, and the absent third adds an empty line,
    // which gives "one\ntwo\n".
    QTest::newRow("a release note missing")
        << QByteArray("[Header]\nVersion=1.2.3.4\n[ReleaseNotes]\nCount=3\n1=one\n2=two\n") << "1.2.3.4" << green
        << false << "" << false << "https://maker.example.org/" << true << "one\ntwo\n";
    // Non-web addresses are still shown in the fields, but every button that would open them is
    // disabled, even btnDownload for a newer version.
    QTest::newRow("file and javascript addresses are not offered")
        << QByteArray("[Header]\nVersion=9.9.9.9\nURL=file:///etc/passwd\nAppURL=javascript:alert(1)\n") << "9.9.9.9"
        << red << false << "file:///etc/passwd" << false << "javascript:alert(1)" << false << "";
  }

  void updateCheck() {
    QFETCH(QByteArray, descriptor);
    server->descriptors.insert(QStringLiteral("/d"), descriptor);
    check(QStringLiteral("/d"));
    QVERIFY(fake->warnings.isEmpty());
    QCOMPARE(server->requests, QStringList{"/d"});
    // One download, capped at the 64 KiB descriptor limit.
    QCOMPARE(fake->maxBytes, QList<qint64>{64 * 1024});
    QTEST(text("txtInternetVersion"), "version");
    QTEST(find<QLineEdit>("txtInternetVersion")->palette().color(QPalette::Text), "colour");
    QTEST(enabled("btnDownload"), "download");
    QTEST(text("txtDownloadURL"), "url");
    QTEST(enabled("btnDirectDownload"), "direct");
    QTEST(text("txtAppURL"), "appUrl");
    QTEST(enabled("btnAppURL"), "app");
    QTEST(find<QPlainTextEdit>("memReleaseNotes")->toPlainText(), "notes");
    QVERIFY(enabled("SpeedButton3"));
    QCOMPARE(tempFiles(), QStringList());

    // Only web addresses reach the shell, whatever the buttons say.
    dialog->btnDownloadClick();
    dialog->btnDirectDownloadClick();
    dialog->btnAppURLClick();
    // The expected list follows the three direct calls in order: btnDownload opens the app
    // address, btnDirectDownload the download address, and btnAppURL the app address again. Each
    // is listed only if it starts with http, so the last row expects nothing opened.
    QStringList opened;
    if (text("txtAppURL").startsWith(QLatin1String("http"))) opened << text("txtAppURL");
    if (text("txtDownloadURL").startsWith(QLatin1String("http"))) opened << text("txtDownloadURL");
    if (text("txtAppURL").startsWith(QLatin1String("http"))) opened << text("txtAppURL");
    QCOMPARE(fake->shellOpens, opened);
  }

  void redirectIsFollowed() {
    check(QStringLiteral("/moved"));
    QVERIFY(fake->warnings.isEmpty());
    // The dialog follows the 301 to its Location, so two requests arrive and no warning is raised.
    QCOMPARE(server->requests, (QStringList{"/moved", "/files/orbitra.tesmorUDF"}));
    QCOMPARE(text("txtInternetVersion"), QStringLiteral("1.2.3.4"));
  }

  void failedDownloadKeepsThePage_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("message");  // part of the warning's text
    QTest::newRow("404") << "/nothing-here" << 15000 << "404";
    // A short timeout keeps the unanswered request from holding the test for the default 15
    // seconds.
    QTest::newRow("server never answers") << "/silent" << 250 << "No answer";
    QTest::newRow("descriptor over 64 KiB") << "/big" << 15000 << "larger than 65536 bytes";
  }

  void failedDownloadKeepsThePage() {
    QFETCH(QString, path);
    QFETCH(int, timeoutMs);
    QFETCH(QString, message);
    server->descriptors.insert(QStringLiteral("/older"), kOlderVersion);
    // The padding makes the body one byte over the limit. The prefix is 26 bytes, so 65536 + 1 -
    // 26 = 65511 'x' bytes bring the total to 65537.
    QByteArray big = "[Header]\nVersion=6.6.6.6\n;";
    big += QByteArray(64 * 1024 + 1 - big.size(), 'x');
    server->descriptors.insert(QStringLiteral("/big"), big);
    // Set before the first check, which opens the dialog with these settings.
    settings.downloadTimeoutMs = timeoutMs;
    // A good check first, so there is an earlier result for the failed check to leave in place.
    check(QStringLiteral("/older"));
    QVERIFY(fake->warnings.isEmpty());
    check(path);
    QCOMPARE(fake->timeouts.last(), timeoutMs);
    // Exactly one warning, from the failed check only.
    QCOMPARE(fake->warnings.size(), 1);
    QCOMPARE(fake->warnings.first().caption, QStringLiteral("Download Error!"));
    QVERIFY2(fake->warnings.first().message.contains(message), qPrintable(fake->warnings.first().message));
    // The page still shows the last good check.
    QCOMPARE(text("txtInternetVersion"), QStringLiteral("1.2.3.3"));
    QCOMPARE(find<QLineEdit>("txtInternetVersion")->palette().color(QPalette::Text), QColor(255, 0, 0));
    QVERIFY(enabled("btnDownload"));
    QVERIFY(enabled("btnDirectDownload"));
    QVERIFY(enabled("btnAppURL"));
    QVERIFY(enabled("SpeedButton3"));
    QCOMPARE(tempFiles(), QStringList());
  }

  void buttonsAreDisabledWhileChecking() {
    open();
    server->descriptors.insert(QStringLiteral("/older"), kOlderVersion);
    check(QStringLiteral("/older"));
    QStringList enabledDuring;
    QStringList tempDuring;
    // Inspects the dialog while the second download is in flight: no button may be enabled.
    server->onRequest = [&] {
      for (const char* name : {"SpeedButton3", "btnDownload", "btnDirectDownload", "btnAppURL"})
        if (enabled(name)) enabledDuring << QString::fromLatin1(name);
      tempDuring = tempFiles();
      // What a click that slipped through would do: nothing, while the check runs.
      dialog->SpeedButton3Click();
    };
    check(QStringLiteral("/files/orbitra.tesmorUDF"));
    QCOMPARE(enabledDuring, QStringList());
    QCOMPARE(server->requests, (QStringList{"/older", "/files/orbitra.tesmorUDF"}));
    QCOMPARE(text("txtInternetVersion"), QStringLiteral("1.2.3.4"));
    QVERIFY(enabled("SpeedButton3"));
    QCOMPARE(tempFiles(), QStringList());
  }

  void firstShowChecksOnce() {
    open();
    dialog->show();
    // Showing the dialog starts one check by itself; QTRY_COMPARE waits for it to arrive.
    QTRY_COMPARE(server->requests.size(), 1);
    QCOMPARE(text("txtInternetVersion"), QStringLiteral("1.2.3.4"));
    dialog->hide();
    dialog->show();
    // A second show, after processing events, must not check again; only the button does.
    QCoreApplication::processEvents();
    QCOMPARE(server->requests.size(), 1);
    find<QPushButton>("SpeedButton3")->click();
    QCOMPARE(server->requests.size(), 2);
  }

  void offlineEachOpeningWarnsOnce() {
    // No network at all: the fake refuses every download.
    test::FakePlatform offline;
    for (int opening = 1; opening <= 2; ++opening) {
      // RunAboutDialog blocks in a modal loop, so this zero-interval timer acts from inside it. It
      // waits for the about dialog to be active and for this opening's warning, then presses OK.
      QTimer poll;
      poll.setInterval(0);
      connect(&poll, &QTimer::timeout, qApp, [&] {
        auto* about = qobject_cast<TfrmDLGAbout*>(QApplication::activeModalWidget());
        // Warnings accumulate across both openings, so the second pass waits for a second warning
        // instead of reacting to the first.
        if (!about || offline.warnings.size() < opening) return;
        poll.stop();
        about->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
      });
      poll.start();
      RunAboutDialog(offline, nullptr, settings);
      QCOMPARE(offline.warnings.size(), opening);
      QCOMPARE(offline.warnings.last().caption, QStringLiteral("Download Error!"));
      // One download attempt per opening, each ending in one "Download Error!".
      QCOMPARE(offline.httpRequests.size(), opening);
    }
    // After both modal runs, no about dialog is left among the top-level windows.
    const auto windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](QWidget* w) { return qobject_cast<TfrmDLGAbout*>(w) != nullptr; }));
  }

  void withoutUpdateAddressNothingIsFetched_data() {
    QTest::addColumn<QString>("url");
    // Both an empty and a whitespace-only address count as having no update address.
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
  }

  void withoutUpdateAddressNothingIsFetched() {
    QFETCH(QString, url);
    settings.descriptorUrl = url;
    // Offline too: a download tried would be a "Download Error!".
    test::FakePlatform offline;
    // Sharing the temp folder lets tempFiles() below check what this offline run left behind.
    offline.temp = fake->temp;
    QTimer poll;
    poll.setInterval(0);
    QStringList notes;
    bool checkOffered = true;
    // Starts as a non-empty marker, so an empty value at the end shows the field was actually read
    // and found empty.
    QString internetVersion = QStringLiteral("unread");
    connect(&poll, &QTimer::timeout, qApp, [&] {
      auto* about = qobject_cast<TfrmDLGAbout*>(QApplication::activeModalWidget());
      if (!about) return;
      poll.stop();
      // What a click on the (disabled) button would do.
      about->SpeedButton3Click();
      // Lets anything the direct call queued run before the page is read.
      QCoreApplication::processEvents();
      notes << about->findChild<QPlainTextEdit*>(QStringLiteral("memReleaseNotes"))->toPlainText();
      checkOffered = about->findChild<QPushButton*>(QStringLiteral("SpeedButton3"))->isEnabled();
      internetVersion = about->findChild<QLineEdit*>(QStringLiteral("txtInternetVersion"))->text();
      about->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    poll.start();
    RunAboutDialog(offline, nullptr, settings);
    QCOMPARE(offline.httpRequests, QStringList());
    QCOMPARE(offline.warnings.size(), 0);
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().startsWith(QLatin1String("This build of Orbitra checks for no updates")),
             qPrintable(notes.first()));
    QVERIFY(!checkOffered);
    QCOMPARE(internetVersion, QString());
    // The rest of the page is as designed: nothing to open.
    open();
    QCOMPARE(text("txtCurrentVersion"), QStringLiteral("1.2.3.4"));
    for (const char* button : {"btnDownload", "btnDirectDownload", "btnAppURL"}) QVERIFY2(!enabled(button), button);
    QCOMPARE(tempFiles(), QStringList());
  }
};

QTEST_MAIN(TestAboutDialog)
#include "test_aboutdialog.moc"
