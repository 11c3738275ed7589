// The second screen's server, spoken to by a real client over a real loopback connection on a port
// the system picks: what each endpoint answers, the token, the Host check and the limits.

#include "FakePlatform.h"
#include "SaveData.h"
#include "TestData.h"
#include "config/Settings.h"
#include "dashboard/SecondScreen.h"
#include "gamedata/uGameData.h"
#include "ledger/LedgerDb.h"
#include "state/StateJson.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace orbitra;
using orbitra::test::dataPath;

namespace {

struct Reply {
  int status = 0;  // 0: no answer
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  QByteArray header(const QByteArray& name) const {
    for (const auto& [n, v] : headers)
      if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return QByteArray();
  }
  bool has(const QByteArray& name) const {
    for (const auto& [n, v] : headers)
      if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
};

Reply parse(const QByteArray& raw) {
  Reply r;
  const qsizetype end = raw.indexOf("\r\n\r\n");
  if (end < 0) return r;
  const QList<QByteArray> lines = raw.left(end).split('\n');
  const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
  if (statusLine.size() >= 2 && statusLine[0] == "HTTP/1.1") r.status = statusLine[1].toInt();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) r.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
  }
  r.body = raw.mid(end + 4);
  return r;
}

// Lets the event loop run (the server lives on it) until done() or the time is up.
template <typename Done>
bool spin(Done done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// One connection of a client; the answer is what came until the server closed it.
class Client {
 public:
  // A connection made by hand, that reads nothing.
  explicit Client(std::unique_ptr<QTcpSocket> connected) : socket(std::move(connected)) {}
  // from: the loopback address to connect from (each one is another peer to the server).
  explicit Client(quint16 port, const QHostAddress& from = QHostAddress(),
                  const QHostAddress& to = QHostAddress(QHostAddress::LocalHost)) {
    socket = std::make_unique<QTcpSocket>();
    if (!from.isNull()) socket->bind(from, 0);
    socket->connectToHost(to, port);
    spin([this] { return socket->state() == QAbstractSocket::ConnectedState; });
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { received += socket->readAll(); });
  }
  void send(const QByteArray& bytes) { socket->write(bytes); }
  bool waitClosed(int ms = 5000) {
    return spin([this] { return socket->state() == QAbstractSocket::UnconnectedState; }, ms);
  }
  bool waitFor(const QByteArray& text, int ms = 5000) {
    return spin([&] { return received.contains(text); }, ms);
  }
  Reply reply() const { return parse(received); }

  std::unique_ptr<QTcpSocket> socket;
  QByteArray received;
};

QByteArray get(const QByteArray& target, const QByteArray& host) {
  QByteArray r = "GET " + target + " HTTP/1.1\r\n";
  if (!host.isNull()) r += "Host: " + host + "\r\n";
  return r + "Accept: */*\r\n\r\n";
}

Reply request(quint16 port, const QByteArray& raw) {
  Client c(port);
  c.send(raw);
  c.waitClosed();
  return c.reply();
}

// What the process holds in memory, in bytes; -1 where /proc does not tell.
qint64 residentBytes() {
#ifdef _WIN32
  return -1;
#else
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
#endif
}

// AddressSanitizer keeps freed blocks in its quarantine and pads every allocation, so under it the
// resident size does not show what the server holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeTellsUse = false;
#else
constexpr bool kResidentSizeTellsUse = true;
#endif

// The permission bits of a file or folder; -1 when it is not there.
int modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What Qt logs meanwhile (its warnings go to the standard error otherwise).
class LogCapture {
 public:
  LogCapture() { fPrevious = qInstallMessageHandler(&LogCapture::handle); }
  ~LogCapture() { qInstallMessageHandler(fPrevious); }
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
    lines().append(QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + text);
  }
  QtMessageHandler fPrevious;
};

// The fixture's export file as one poll of Orbitra derives it.
PollOutcome outcomeOf(const std::string& path) {
  rGameDataRaw raw;
  PollOutcome outcome;
  if (TryReadGameDataRaw(path, raw) == GameDataReadResult::Ok) DeriveGameData(raw, outcome.data);
  outcome.savedataPath = path;
  outcome.polledAtMs = 1000;
  outcome.fileModifiedMs = 900;
  return outcome;
}

}  // namespace

class TestDashboard : public QObject {
  Q_OBJECT
  std::unique_ptr<test::FakePlatform> fPlatform;
  std::unique_ptr<SecondScreen> fScreen;
  QByteArray fToken = "00112233445566778899aabbccddeeff";
  qint64 fNow = 1000;  // the server's clock, where a test sets it

  quint16 port() const { return fScreen->server().port(); }
  QByteArray ours() const { return "127.0.0.1:" + QByteArray::number(port()); }
  void start(bool network = false) {
    SecondScreenSettings s;
    s.enabled = true;
    s.port = 0;  // the system picks a free port
    s.allowNetwork = network;
    s.token = fToken.toStdString();
    fScreen->apply(s);
    QVERIFY2(fScreen->server().isListening(), qPrintable(fScreen->status()));
  }

 private Q_SLOTS:
  void init() {
    fPlatform = std::make_unique<test::FakePlatform>();
    fPlatform->clock = QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC);
    fScreen = std::make_unique<SecondScreen>(*fPlatform);
  }
  void cleanup() {
    fScreen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void endpoints_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("polled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("page") << QByteArray("/") << false << 200 << QByteArray("text/html; charset=utf-8");
    QTest::newRow("state before a poll") << QByteArray("/api/state") << false << 503
                                         << QByteArray("application/json; charset=utf-8");
    QTest::newRow("state") << QByteArray("/api/state") << true << 200 << QByteArray("application/json; charset=utf-8");
    QTest::newRow("ledger (none yet)") << QByteArray("/api/ledger/summary") << true << 404
                                       << QByteArray("application/json; charset=utf-8");
    QTest::newRow("unknown") << QByteArray("/etc/passwd") << true << 404 << QByteArray("text/plain; charset=utf-8");
    QTest::newRow("no files are served") << QByteArray("/../../etc/passwd") << true << 404
                                         << QByteArray("text/plain; charset=utf-8");
  }
  void endpoints() {
    QFETCH(QByteArray, target);
    QFETCH(bool, polled);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    start();
    if (polled) fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    const Reply r = request(port(), get(target, ours()));
    QCOMPARE(r.status, status);
    QCOMPARE(r.header("Content-Type"), type);
    QCOMPARE(r.header("Content-Length").toLongLong(), r.body.size());
    QCOMPARE(r.header("X-Content-Type-Options"), QByteArray("nosniff"));
    QCOMPARE(r.header("X-Frame-Options"), QByteArray("DENY"));
    QCOMPARE(r.header("Cache-Control"), QByteArray("no-store"));
    QVERIFY(r.header("Content-Security-Policy").startsWith("default-src 'none'"));
    QVERIFY(r.header("Content-Security-Policy").contains("frame-ancestors 'none'"));
    for (const auto& [name, value] : r.headers) QVERIFY2(!name.toLower().startsWith("access-control-"), name);
  }

  void eventStream() {
    start();
    Client c(port());
    c.send(get("/api/events", ours()));
    QVERIFY(c.waitFor("event: status"));
    const Reply r = c.reply();
    QCOMPARE(r.status, 200);
    QCOMPARE(r.header("Content-Type"), QByteArray("text/event-stream; charset=utf-8"));
    QCOMPARE(r.header("X-Content-Type-Options"), QByteArray("nosniff"));
    QVERIFY(!r.has("Access-Control-Allow-Origin"));
    QCOMPARE(fScreen->server().streamCount(), 1);

    // A poll with an alert reaches the stream after the poll, with the state as it now is.
    PollOutcome outcome = outcomeOf(dataPath("savedata.txt").toStdString());
    outcome.data.Player.Cash = 4242424;
    outcome.alertsRaised = {AlertSound::CargoFull};
    outcome.featureAlerts = {{"Fuel Log", "Tank low"}};
    c.received.clear();
    fScreen->polled(outcome);
    QVERIFY(!c.received.contains("event: state"));  // nothing sent inside the poll
    QVERIFY(c.waitFor("event: alert"));
    QVERIFY(c.received.contains("event: state\ndata: {"));
    QVERIFY(c.received.contains("\"Cash\":4242424"));
    QVERIFY(c.received.contains("\"kind\":\"holdFull\""));
    QVERIFY(c.received.contains("\"kind\":\"feature\",\"text\":\"Fuel Log: Tank low\""));

    // The same state again is not sent again; a backup is an alert with the archive's name only.
    c.received.clear();
    outcome.alertsRaised.clear();
    outcome.featureAlerts.clear();
    fScreen->polled(outcome);
    fScreen->backupMade(QStringLiteral("/home/pilot/Backups/ProfileBU_Pilot1.zip"));
    QVERIFY(c.waitFor("event: alert"));
    QVERIFY(!c.received.contains("event: state"));
    QVERIFY(c.received.contains("Backup made: ProfileBU_Pilot1.zip"));
    QVERIFY(!c.received.contains("/home/pilot"));
  }

  void featureRows() {
    // The rows the features publish reach the page as their own event, only when they change, in a
    // new page's greeting too, and leave /api/state as orbitra-cli prints it.
    start();
    Client c(port());
    c.send(get("/api/events", ours()));
    QVERIFY(c.waitFor("event: status"));
    PollOutcome outcome = outcomeOf(dataPath("savedata.txt").toStdString());
    outcome.featureRows = {{"Price Book", "Best buy here", "Gold, sell at Vesta, +120 cr/u"}};
    c.received.clear();
    fScreen->polled(outcome);
    QVERIFY(c.waitFor("event: rows"));
    QVERIFY(c.received.contains(
        "event: rows\ndata: [{\"group\":\"Price Book\",\"caption\":\"Best buy here\",\"text\":\"Gold, sell at "
        "Vesta, +120 cr/u\"}]\n\n"));
    QVERIFY(!request(port(), get("/api/state", ours())).body.contains("Best buy here"));
    c.received.clear();
    fScreen->polled(outcome);
    fScreen->backupMade(QStringLiteral("/b/ProfileBU_Pilot1.zip"));
    QVERIFY(c.waitFor("event: alert"));
    QVERIFY(!c.received.contains("event: rows"));
    Client later(port());
    later.send(get("/api/events", ours()));
    QVERIFY(later.waitFor("Vesta"));
    outcome.featureRows.clear();
    c.received.clear();
    fScreen->polled(outcome);
    QVERIFY(c.waitFor("event: rows\ndata: []\n\n"));
  }

  void stateIsTheCliOutput() {
    // The same export file through orbitra-cli and through the server: the same bytes.
    const QString path = dataPath("savedata.txt");
    QProcess cli;
    cli.start(QStringLiteral(ORBITRA_CLI_PATH), {QStringLiteral("state"), path});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray expected = cli.readAllStandardOutput();
    start();
    fScreen->polled(outcomeOf(path.toStdString()));
    const Reply r = request(port(), get("/api/state", ours()));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, expected);
  }

  void pageRunsUnderItsPolicy() {
    // The page's own style and script are the only ones its policy allows, and nothing is loaded
    // from elsewhere.
    start();
    const Reply r = request(port(), get("/", ours()));
    QCOMPARE(r.status, 200);
    const QByteArray policy = r.header("Content-Security-Policy");
    auto hashOf = [](const QByteArray& text) {
      return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() + "'";
    };
    const QRegularExpression script(QStringLiteral("<script>(.*?)</script>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression style(QStringLiteral("<style>(.*?)</style>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QString html = QString::fromUtf8(r.body);
    const QRegularExpressionMatch s = script.match(html);
    const QRegularExpressionMatch c = style.match(html);
    QVERIFY(s.hasMatch() && c.hasMatch());
    QVERIFY(policy.contains("script-src " + hashOf(s.captured(1).toUtf8()) + ";"));
    QVERIFY(policy.contains("style-src " + hashOf(c.captured(1).toUtf8()) + ";"));
    QVERIFY(!r.body.contains("http://") && !r.body.contains("https://"));
    QVERIFY(r.body.contains("data:image/svg+xml;base64,"));  // the commodity pictures are inside
  }

  void token_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("missing") << QByteArray("/api/state") << 403;
    QTest::newRow("empty") << QByteArray("/api/state?token=") << 403;
    QTest::newRow("wrong") << QByteArray("/api/state?token=00112233445566778899aabbccddeefe") << 403;
    QTest::newRow("prefix") << QByteArray("/api/state?token=00112233445566778899aabbccddee") << 403;
    QTest::newRow("longer") << QByteArray("/api/state?token=00112233445566778899aabbccddeeff00") << 403;
    QTest::newRow("upper case") << QByteArray("/api/state?token=00112233445566778899AABBCCDDEEFF") << 403;
    QTest::newRow("page without") << QByteArray("/") << 403;
    QTest::newRow("events without") << QByteArray("/api/events") << 403;
    QTest::newRow("right") << QByteArray("/api/state?token=00112233445566778899aabbccddeeff") << 200;
    QTest::newRow("right, page") << QByteArray("/?token=00112233445566778899aabbccddeeff") << 200;
  }
  void token() {
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    start(true);
    fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    // Any Host: the phone knows the computer by its address on the network.
    QCOMPARE(request(port(), get(target, "192.168.1.20:" + QByteArray::number(port()))).status, status);
  }

  void tokenRenewed() {
    start(true);
    fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    SecondScreenSettings s = fScreen->settings();
    const QByteArray old = fToken;
    s.token = NewSecondScreenToken();
    QVERIFY(QByteArray::fromStdString(s.token) != old);
    QCOMPARE(s.token.size(), size_t(32));
    s.port = port();
    fScreen->apply(s);
    QVERIFY(fScreen->server().isListening());
    const QByteArray h = "10.0.0.2:" + QByteArray::number(port());
    QCOMPARE(request(port(), get("/api/state?token=" + old, h)).status, 403);
    QCOMPARE(request(port(), get("/api/state?token=" + QByteArray::fromStdString(s.token), h)).status, 200);
  }

  void host_data() {
    QTest::addColumn<QByteArray>("hostHeader");  // %1: the port
    QTest::addColumn<int>("status");
    QTest::newRow("127.0.0.1") << QByteArray("127.0.0.1:%1") << 200;
    QTest::newRow("localhost") << QByteArray("localhost:%1") << 200;
    QTest::newRow("LocalHost") << QByteArray("LocalHost:%1") << 200;
    QTest::newRow("[::1]") << QByteArray("[::1]:%1") << 200;
    QTest::newRow("rebound name") << QByteArray("evil.example:%1") << 421;
    QTest::newRow("name ending in localhost") << QByteArray("evil.localhost:%1") << 421;
    QTest::newRow("no port") << QByteArray("127.0.0.1") << 421;
    QTest::newRow("other port") << QByteArray("127.0.0.1:1%1") << 421;
    QTest::newRow("no Host") << QByteArray() << 421;
  }
  void host() {
    QFETCH(QByteArray, hostHeader);
    QFETCH(int, status);
    start();
    const QByteArray h =
        hostHeader.isNull() ? QByteArray() : QByteArray(hostHeader).replace("%1", QByteArray::number(port()));
    const Reply r = request(port(), get("/", h));
    QCOMPARE(r.status, status);
    if (status != 200) QVERIFY(!r.body.contains("<script>"));
  }

  void twoHostHeaders() {
    start();
    const QByteArray raw = "GET / HTTP/1.1\r\nHost: " + ours() + "\r\nHost: evil.example\r\n\r\n";
    QCOMPARE(request(port(), raw).status, 421);
  }

  void readOnly_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("POST") << QByteArray("POST");
    QTest::newRow("PUT") << QByteArray("PUT");
    QTest::newRow("DELETE") << QByteArray("DELETE");
  }
  void readOnly() {
    QFETCH(QByteArray, method);
    start();
    const QByteArray raw = method + " /api/state HTTP/1.1\r\nHost: " + ours() + "\r\nContent-Length: 2\r\n\r\n{}";
    const Reply r = request(port(), raw);
    QCOMPARE(r.status, 405);
    QCOMPARE(r.header("Allow"), QByteArray("GET"));
  }

  void seventeenthStream() {
    start();
    std::vector<std::unique_ptr<Client>> streams;
    for (int i = 0; i < DashboardServer::kMaxStreams; ++i) {
      // From four devices: one may hold only so many streams.
      streams.push_back(std::make_unique<Client>(
          port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / DashboardServer::kMaxStreamsPerPeer))));
      streams.back()->send(get("/api/events", ours()));
      QVERIFY(streams.back()->waitFor("event: status"));
    }
    QCOMPARE(fScreen->server().streamCount(), 16);
    Client refused(port());
    refused.send(get("/api/events", ours()));
    QVERIFY(refused.waitClosed());
    QCOMPARE(refused.reply().status, 503);
    QCOMPARE(fScreen->server().streamCount(), 16);
    // Plain requests still pass, and a closed stream makes room for a new one.
    QCOMPARE(request(port(), get("/", ours())).status, 200);
    streams.front()->socket->disconnectFromHost();
    QVERIFY(spin([&] { return fScreen->server().streamCount() == 15; }));
    Client next(port());
    next.send(get("/api/events", ours()));
    QVERIFY(next.waitFor("event: status"));
    QCOMPARE(next.reply().status, 200);
  }

  void hugeRequest() {
    // 10 MB of request: refused after the first few kilobytes, never held whole.
    start();
    Client c(port());
    QByteArray raw = "GET /api/state HTTP/1.1\r\nHost: " + ours() + "\r\nX-Filler: ";
    raw += QByteArray(10 * 1024 * 1024, 'a');
    raw += "\r\n\r\n";
    c.send(raw);
    QVERIFY(c.waitClosed(DashboardServer::kRequestDeadlineMs));
    const Reply r = c.reply();
    // A reset may overtake the answer; when it arrives, it says why.
    if (r.status != 0) QCOMPARE(r.status, 413);
    QVERIFY(spin([&] { return fScreen->server().connectionCount() == 0; }));
    QCOMPARE(request(port(), get("/api/state", ours())).status, 503);
  }

  void manyHeaders_data() {
    QTest::addColumn<int>("fields");  // besides Host
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("status");
    QTest::newRow("48, this computer only") << 47 << false << 200;
    QTest::newRow("49, this computer only") << 48 << false << 431;
    QTest::newRow("120, this computer only") << 119 << false << 431;
    // Past 100 fields Qt's parser drops them all, the token's request included.
    QTest::newRow("120, other devices allowed") << 119 << true << 431;
  }
  void manyHeaders() {
    QFETCH(int, fields);
    QFETCH(bool, network);
    QFETCH(int, status);
    start(network);
    QByteArray raw = "GET /?token=" + fToken + " HTTP/1.1\r\nHost: " + ours() + "\r\n";
    for (int i = 0; i < fields; ++i) raw += "X-H" + QByteArray::number(i) + ": 1\r\n";
    QCOMPARE(request(port(), raw + "\r\n").status, status);
  }

  void pipelinedRequests_data() {
    QTest::addColumn<int>("pages");
    QTest::newRow("a page, then the stream") << 1;
    QTest::newRow("350 pages, then the stream") << 350;
  }
  void pipelinedRequests() {
    QFETCH(int, pages);
    // 64 connections from 8 peers, each sending requests for the page and then one for the
    // stream without waiting for an answer, and reading nothing: each gets one answer, never a stream, and is
    // closed at the latest when its time is up, so no place stays held and no pile of answers
    // waits in the memory.
    start();
    // The first request is the one answered, once, and the connection closes.
    Client one(port());
    one.send(get("/", ours()) + get("/api/events", ours()) + get("/api/state", ours()));
    QVERIFY(one.waitClosed());
    QCOMPARE(one.received.count("HTTP/1.1 "), 1);
    QCOMPARE(one.reply().header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    const qint64 before = residentBytes();
    if (before < 0) QSKIP("the resident memory is not known here");
    // Short requests, so all of them fit in the 16 KiB a request may take.
    const QByteArray page = "GET / HTTP/1.1\r\nHost: " + ours() + "\r\n\r\n";
    QVERIFY(page.size() * pages < DashboardServer::kMaxRequestBytes);
    std::vector<std::unique_ptr<Client>> clients;
    for (int peer = 0; peer < 8; ++peer) {
      for (int i = 0; i < DashboardServer::kMaxConnectionsPerPeer; ++i) {
        auto c = std::make_unique<QTcpSocket>();
        c->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(peer + 2)), 0);
        // A small window that is never read: the answers back up in the server.
        c->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        c->setReadBufferSize(1);
        c->connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(spin([&] { return c->state() == QAbstractSocket::ConnectedState; }));
        clients.push_back(std::make_unique<Client>(std::move(c)));
      }
    }
    // Request after request, each on its way before the server has answered the one before.
    for (int i = 0; i <= pages; ++i) {
      for (const auto& c : clients) {
        c->socket->write(i < pages ? page : get("/api/events", ours()));
        c->socket->flush();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    qint64 peak = 0;
    QVERIFY2(spin(
                 [&] {
                   peak = std::max(peak, residentBytes() - before);
                   return fScreen->server().connectionCount() == 0;
                 },
                 DashboardServer::kRequestDeadlineMs + 3000),
             qPrintable(QStringLiteral("%1 connections held").arg(fScreen->server().connectionCount())));
    if (kResidentSizeTellsUse)
      QVERIFY2(peak < 20 * 1024 * 1024, qPrintable(QStringLiteral("%1 MiB").arg(peak / 1048576.0)));
    QCOMPARE(fScreen->server().streamCount(), 0);
    QElapsedTimer served;
    served.start();
    Client next(port(), QHostAddress(QStringLiteral("127.0.0.10")));
    next.send(get("/api/state", ours()));
    QVERIFY(next.waitClosed(1000));
    QCOMPARE(next.reply().status, 503);  // no poll yet: an answer all the same
    QVERIFY2(served.elapsed() < 1000, qPrintable(QString::number(served.elapsed())));
  }

  void connectionsPerPeer() {
    start();
    // All at once, and well inside the time an idle connection is given.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 20; ++i) {
      idle.push_back(std::make_unique<QTcpSocket>());
      idle.back()->connectToHost(QHostAddress::LocalHost, port());
    }
    QVERIFY(spin([&] {
      return std::count_if(idle.begin(), idle.end(), [](const auto& c) {
               return c->state() == QAbstractSocket::UnconnectedState;
             }) == 20 - DashboardServer::kMaxConnectionsPerPeer;
    }));
    QCOMPARE(fScreen->server().connectionCount(), DashboardServer::kMaxConnectionsPerPeer);
    // Another device is not kept out.
    Client other(port(), QHostAddress(QStringLiteral("127.0.0.2")));
    other.send(get("/", ours()));
    QVERIFY(other.waitClosed());
    QCOMPARE(other.reply().status, 200);
  }

  void unauthenticatedConnectionIsShort_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("half a request") << QByteArray("GET /?token=00 HTTP/1.1\r\nHost: 10.0.0.2\r\n");
    QTest::newRow("one byte") << QByteArray("G");
  }
  void unauthenticatedConnectionIsShort() {
    QFETCH(QByteArray, sent);
    start(true);
    QElapsedTimer t;
    t.start();
    Client c(port());
    c.send(sent);
    QVERIFY(c.waitClosed(DashboardServer::kUnauthenticatedDeadlineMs + 500));
    // Closed by its time running out (a coarse timer may run 5 % short), not at once.
    QVERIFY(t.elapsed() >= DashboardServer::kUnauthenticatedDeadlineMs / 2);
    QVERIFY(spin([&] { return fScreen->server().connectionCount() == 0; }));
  }

  void localhostCannotBeSquatted() {
    // Another program on [::1] at our port would get what a browser sends to "localhost".
    QTcpServer squatter;
    if (!squatter.listen(QHostAddress::LocalHostIPv6, 0)) QSKIP("no IPv6 loopback here");
    SecondScreenSettings s;
    s.enabled = true;
    s.port = squatter.serverPort();
    fScreen->apply(s);
    QVERIFY(!fScreen->server().isListening());
    QVERIFY(fScreen->status().contains(QStringLiteral("port %1").arg(squatter.serverPort())));
    QTcpServer v4;
    QVERIFY2(v4.listen(QHostAddress::LocalHost, squatter.serverPort()), "127.0.0.1 was left held");
    v4.close();
    // Started, [::1] is ours and answers like 127.0.0.1.
    squatter.close();
    start();
    Client c(port(), QHostAddress(), QHostAddress(QHostAddress::LocalHostIPv6));
    c.send(get("/", "localhost:" + QByteArray::number(port())));
    QVERIFY(c.waitClosed());
    QCOMPARE(c.reply().status, 200);
  }

  void upgrade_data() {
    QTest::addColumn<bool>("network");
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("before");  // sent ahead of the request line
    const QByteArray ws =
        "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
        "Sec-WebSocket-Version: 13\r\n";
    QTest::newRow("websocket, this computer only") << false << ws << 400 << QByteArray();
    QTest::newRow("websocket, other devices, no token") << true << ws << 400 << QByteArray();
    // An empty line before a request is let pass, by Qt's parser too.
    QTest::newRow("websocket after empty lines") << false << ws << 400 << QByteArray("\r\n\r\n");
    QTest::newRow("h2c") << false << QByteArray("Upgrade: h2c\r\nConnection: Upgrade, HTTP2-Settings\r\n") << 400
                         << QByteArray();
    // Every browser sends this one with a page's request: no upgrade at all.
    QTest::newRow("Upgrade-Insecure-Requests")
        << false << QByteArray("Upgrade-Insecure-Requests: 1\r\n") << 200 << QByteArray();
    // A line of blanks is no end of the head, but a folded line to Qt: refused, whatever follows.
    QTest::newRow("websocket after a line of one space") << false << " \r\n" + ws << 400 << QByteArray();
    QTest::newRow("websocket after a line of one space, other devices, no token")
        << true << " \r\n" + ws << 400 << QByteArray();
    QTest::newRow("a folded field") << false << QByteArray("X-A: 1\r\n\tmore\r\n") << 400 << QByteArray();
    QByteArray many = " \r\n";
    for (int i = 0; i < 120; ++i) many += "X-H" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("120 fields after a line of one space") << false << many << 400 << QByteArray();
  }
  void upgrade() {
    QFETCH(bool, network);
    QFETCH(QByteArray, fields);
    QFETCH(int, status);
    QFETCH(QByteArray, before);
    start(network);
    LogCapture log;
    LogCapture::lines().clear();
    Client c(port());
    c.send(before + "GET / HTTP/1.1\r\nHost: " + ours() + "\r\n" + fields + "\r\n");
    QVERIFY(c.waitClosed());
    spin([] { return false; }, 200);  // a second answer would come meanwhile
    QCOMPARE(c.received.count("HTTP/1.1 "), 1);
    QCOMPARE(c.reply().status, status);
    QVERIFY2(LogCapture::lines().isEmpty(), qPrintable(LogCapture::lines().join(QLatin1Char('\n'))));
    // What Qt's HTTP server would say of a request it cannot read is kept off the standard error.
    QVERIFY(!QLoggingCategory("qt.httpserver").isWarningEnabled());
  }

  void tokenCookie_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("cookie");  // %1: the token
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sets");
    QTest::newRow("token in the address") << QByteArray("/?token=%1") << QByteArray() << 200 << true;
    QTest::newRow("token in the address, stream") << QByteArray("/api/events?token=%1") << QByteArray() << 200 << true;
    QTest::newRow("wrong token") << QByteArray("/?token=00112233445566778899aabbccddeefe") << QByteArray() << 403
                                 << false;
    QTest::newRow("no token") << QByteArray("/") << QByteArray() << 403 << false;
    QTest::newRow("cookie") << QByteArray("/") << QByteArray("orbitraToken=%1") << 200 << false;
    QTest::newRow("cookie among others") << QByteArray("/api/state") << QByteArray("a=1; orbitraToken=%1; b=2") << 200
                                         << false;
    QTest::newRow("cookie, stream") << QByteArray("/api/events") << QByteArray("orbitraToken=%1") << 200 << false;
    QTest::newRow("wrong cookie") << QByteArray("/") << QByteArray("orbitraToken=00112233445566778899aabbccddeefe")
                                  << 403 << false;
    QTest::newRow("empty cookie") << QByteArray("/") << QByteArray("orbitraToken=") << 403 << false;
    QTest::newRow("token under another name") << QByteArray("/") << QByteArray("token=%1") << 403 << false;
    // The address holds the newest token the player has: it decides.
    QTest::newRow("wrong address, right cookie")
        << QByteArray("/?token=00112233445566778899aabbccddeefe") << QByteArray("orbitraToken=%1") << 403 << false;
  }
  void tokenCookie() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, cookie);
    QFETCH(int, status);
    QFETCH(bool, sets);
    start(true);
    fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    QByteArray raw = "GET " + QByteArray(target).replace("%1", fToken) +
                     " HTTP/1.1\r\nHost: 10.0.0.2:" + QByteArray::number(port()) + "\r\n";
    if (!cookie.isEmpty()) raw += "Cookie: " + QByteArray(cookie).replace("%1", fToken) + "\r\n";
    Client c(port());
    c.send(raw + "\r\n");
    if (target.startsWith("/api/events") && status == 200)
      QVERIFY(c.waitFor("event: status"));
    else
      QVERIFY(c.waitClosed());
    const Reply r = c.reply();
    QCOMPARE(r.status, status);
    QCOMPARE(r.has("Set-Cookie"), sets);
    if (sets) {
      const QList<QByteArray> parts = r.header("Set-Cookie").split(';');
      QCOMPARE(parts.first(), "orbitraToken=" + fToken);
      QByteArrayList attributes;
      for (qsizetype i = 1; i < parts.size(); ++i) attributes.append(parts[i].trimmed().toLower());
      QVERIFY(attributes.contains("httponly"));
      QVERIFY(attributes.contains("samesite=strict"));
      QVERIFY(attributes.contains("path=/"));
      QVERIFY(!attributes.contains("secure"));  // plain HTTP: a Secure cookie would never come back
    }
  }

  void pairingCode_data() {
    QTest::addColumn<int>("usedBefore");  // times the code was traded already
    QTest::addColumn<qint64>("laterMs");  // how long after it was made it comes
    QTest::addColumn<bool>("newToken");   // a new token came between
    QTest::addColumn<bool>("madeUp");     // a code the server never made
    QTest::addColumn<bool>("paired");     // sent with the cookie of the token in effect
    QTest::addColumn<int>("status");
    QTest::newRow("fresh") << 0 << qint64(0) << false << false << false << 303;
    QTest::newRow("near its end") << 0 << DashboardServer::kPairingCodeLifetimeMs - 1 << false << false << false << 303;
    QTest::newRow("used once already") << 1 << qint64(0) << false << false << false << 403;
    QTest::newRow("out of date") << 0 << DashboardServer::kPairingCodeLifetimeMs << false << false << false << 403;
    QTest::newRow("made for the old token") << 0 << qint64(0) << true << false << false << 403;
    QTest::newRow("made up") << 0 << qint64(0) << false << true << false << 403;
    // The paired browser opening the address again from its history: on to the page, nothing new.
    QTest::newRow("used, from the paired browser") << 1 << qint64(0) << false << false << true << 303;
  }
  void pairingCode() {
    // The settings' address holds a code good once and for a few minutes, traded for the token's
    // cookie and a way on to "/": what stays in a browser's history opens nothing.
    QFETCH(int, usedBefore);
    QFETCH(qint64, laterMs);
    QFETCH(bool, newToken);
    QFETCH(bool, madeUp);
    QFETCH(bool, paired);
    QFETCH(int, status);
    fScreen->server().setClock([this] { return fNow; });
    start(true);
    fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    QByteArray code = fScreen->newPairingCode();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(code)).hasMatch());
    QVERIFY(code != fScreen->newPairingCode());  // a new one each time
    if (madeUp) code = "0123456789abcdef0123456789abcdef";
    const QByteArray h = "10.0.0.2:" + QByteArray::number(port());
    for (int i = 0; i < usedBefore; ++i) QCOMPARE(request(port(), get("/pair?code=" + code, h)).status, 303);
    QByteArray token = fToken;
    if (newToken) {
      SecondScreenSettings s = fScreen->settings();
      s.token = NewSecondScreenToken();
      s.port = port();
      fScreen->apply(s);
      token = QByteArray::fromStdString(s.token);
    }
    fNow += laterMs;
    auto withCookie = [](QByteArray raw, const QByteArray& cookie) {
      return raw.insert(raw.indexOf("\r\n") + 2, "Cookie: " + cookie + "\r\n");
    };
    QByteArray pair = get("/pair?code=" + code, h);
    if (paired) pair = withCookie(pair, "orbitraToken=" + token);
    const Reply r = request(port(), pair);
    QCOMPARE(r.status, status);
    QVERIFY(!r.body.contains(token));
    if (status != 303 || paired) {
      QVERIFY(!r.has("Set-Cookie"));
      if (paired) QCOMPARE(r.header("Location"), QByteArray("/"));
      return;
    }
    QCOMPARE(r.header("Location"), QByteArray("/"));
    const QByteArray cookie = r.header("Set-Cookie").split(';').first();
    QCOMPARE(cookie, "orbitraToken=" + token);
    QVERIFY(r.header("Set-Cookie").toLower().contains("httponly"));
    // The cookie opens the page; the code is spent.
    QCOMPARE(request(port(), withCookie(get("/", h), cookie)).status, 200);
    QCOMPARE(request(port(), get("/pair?code=" + code, h)).status, 403);
  }

  void placesKeptForTheToken_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("cookie");
    QTest::newRow("token") << QByteArray("/api/state?token=%1") << QByteArray();
    QTest::newRow("cookie") << QByteArray("/api/state") << QByteArray("orbitraToken=%1");
  }
  void placesKeptForTheToken() {
    // One machine with eight addresses opens every place it may and sends nothing: a phone with the
    // token is served all the same.
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, cookie);
    start(true);
    fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int peer = 0; peer < 8; ++peer) {
      for (int i = 0; i < DashboardServer::kMaxConnectionsPerPeer; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(peer + 2)), 0);
        idle.back()->connectToHost(QHostAddress::LocalHost, port());
      }
    }
    QVERIFY(spin([&] {
      return std::all_of(idle.begin(), idle.end(), [](const auto& c) {
        return c->state() == QAbstractSocket::ConnectedState || c->state() == QAbstractSocket::UnconnectedState;
      });
    }));
    spin([] { return false; }, 100);  // every connection taken by the server
    QVERIFY(fScreen->server().connectionCount() <= DashboardServer::kMaxUnauthenticated);
    Client phone(port(), QHostAddress(QStringLiteral("127.0.0.20")));
    QByteArray raw = "GET " + QByteArray(target).replace("%1", fToken) +
                     " HTTP/1.1\r\nHost: 10.0.0.2:" + QByteArray::number(port()) + "\r\n";
    if (!cookie.isEmpty()) raw += "Cookie: " + QByteArray(cookie).replace("%1", fToken) + "\r\n";
    phone.send(raw + "\r\n");
    QVERIFY(phone.waitClosed());
    QCOMPARE(phone.reply().status, 200);
  }

  void streamsPerDevice() {
    start();
    std::vector<std::unique_ptr<Client>> streams;
    for (int i = 0; i < DashboardServer::kMaxStreamsPerPeer; ++i) {
      streams.push_back(std::make_unique<Client>(port(), QHostAddress(QStringLiteral("127.0.0.2"))));
      streams.back()->send(get("/api/events", ours()));
      QVERIFY(streams.back()->waitFor("event: status"));
    }
    Client fifth(port(), QHostAddress(QStringLiteral("127.0.0.2")));
    fifth.send(get("/api/events", ours()));
    QVERIFY(fifth.waitClosed());
    QCOMPARE(fifth.reply().status, 503);
    // Another device still gets one.
    Client other(port(), QHostAddress(QStringLiteral("127.0.0.3")));
    other.send(get("/api/events", ours()));
    QVERIFY(other.waitFor("event: status"));
    QCOMPARE(fScreen->server().streamCount(), DashboardServer::kMaxStreamsPerPeer + 1);
  }

  void longTextsAreCut_data() {
    QTest::addColumn<QByteArray>("name");  // the pilot's name as the game's file holds it
    QTest::addColumn<bool>("cut");
    QTest::newRow("300 KB") << QByteArray(300 * 1024, 'x') << true;
    QTest::newRow("300 KB of control characters") << QByteArray(300 * 1024, '\x01') << true;
    QTest::newRow("300 KB of accented letters") << QByteArray(300 * 1024, '\xE9') << true;
    QTest::newRow("1,024 bytes") << QByteArray(1024, 'x') << false;
  }
  void longTextsAreCut() {
    QFETCH(QByteArray, name);
    QFETCH(bool, cut);
    start();
    PollOutcome outcome = outcomeOf(dataPath("savedata.txt").toStdString());
    outcome.data.Player.PilotName = name.toStdString();
    fScreen->polled(outcome);
    const Reply r = request(port(), get("/api/state", ours()));
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.size() < DashboardServer::kMaxStreamBacklog / 4);
    const QJsonObject state = QJsonDocument::fromJson(r.body).object();
    const QString shown = state[QStringLiteral("Player")].toObject()[QStringLiteral("PilotName")].toString();
    QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
    QCOMPARE(state.contains(QStringLiteral("CutTexts")), cut);
    if (cut) {
      QCOMPARE(state[QStringLiteral("CutTexts")].toArray(), QJsonArray{QStringLiteral("/Player/PilotName")});
      // As JSON writes it, the text and its mark take no more than the most a text may.
      const qsizetype at = r.body.indexOf("\"PilotName\": \"") + 14;
      const qsizetype end = r.body.indexOf("\",\n", at);
      QVERIFY2(end - at <= qsizetype(SecondScreen::kMaxTextBytes), qPrintable(QString::number(end - at)));
      QVERIFY(end - at > qsizetype(SecondScreen::kMaxTextBytes) - 8);
    } else {
      QCOMPARE(shown, QString(name));
    }
    // A page that watches is not dropped when the state with that name is pushed to it.
    Client page(port());
    page.send(get("/api/events", ours()));
    QVERIFY(page.waitFor("event: status"));
    outcome.data.Player.Cash += 1;
    fScreen->polled(outcome);
    QVERIFY(page.waitFor("event: state\ndata: {"));
    QCOMPARE(fScreen->server().streamCount(), 1);
  }

  void privateFiles_data() {
    QTest::addColumn<int>("before");  // the configuration's mode before; 0: none yet
    QTest::addColumn<bool>("token");
    QTest::addColumn<int>("after");
    QTest::newRow("new, with the token") << 0 << true << 0600;
    QTest::newRow("new, without") << 0 << false << 0600;
    QTest::newRow("readable by all, the token comes") << 0644 << true << 0600;
    QTest::newRow("readable by the group, the token comes") << 0640 << true << 0600;
    QTest::newRow("readable by all, no token: the player's choice") << 0644 << false << 0644;
    QTest::newRow("the player's own") << 0600 << true << 0600;
  }
  void privateFiles() {
#ifdef _WIN32
    QSKIP("Windows keeps the files of a user's profile private by its access lists, not by POSIX modes");
#endif
    QFETCH(int, before);
    QFETCH(bool, token);
    QFETCH(int, after);
    const mode_t mask = ::umask(022);
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/home/Orbitra");
    if (before) {
      QVERIFY(QDir().mkpath(data));
      QFile cfg(data + QStringLiteral("/Orbitra.cfg"));
      QVERIFY(cfg.open(QIODevice::WriteOnly));
      cfg.write("[Options]\r\nReadEnable=1\r\n");
      cfg.close();
      QVERIFY(::chmod(QFile::encodeName(cfg.fileName()).constData(), mode_t(before)) == 0);
    }
    optionsRec options;
    BuildDataFolders(data.toStdString(), options);
    {
      TBigIniFile ini(options.ConfigFile);
      SecondScreenSettings s;
      s.enabled = true;
      if (token) s.token = NewSecondScreenToken();
      WriteSecondScreenSettings(ini, s);
      ini.Close();
    }
    QVERIFY(BackupConfigFile(options.ConfigFile));
    ledger::LedgerDb ledger;
    const std::string ledgerFile = options.DatabaseDir + ledger::kLedgerFileName;
    QCOMPARE(ledger.open(ledgerFile, "x").result, ledger::OpenReport::Result::Created);
    ::umask(mask);
    if (!before) QCOMPARE(modeOf(data), 0700);
    QCOMPARE(modeOf(QString::fromStdString(options.ConfigFile)), after);
    QCOMPARE(modeOf(QString::fromStdString(ConfigBackupName(options.ConfigFile))), 0600);
    QCOMPARE(modeOf(QString::fromStdString(ledgerFile)), 0600);
  }

  void slowClientIsDropped() {
    start();
    fScreen->polled(outcomeOf(dataPath("savedata.txt").toStdString()));
    Client reader(port());
    reader.send(get("/api/events", ours()));
    QVERIFY(reader.waitFor("event: status"));
    // A client that reads nothing more: its buffers fill, then the server's, then it is dropped.
    auto stuck = std::make_unique<QTcpSocket>();
    stuck->setReadBufferSize(1);
    stuck->connectToHost(QHostAddress::LocalHost, port());
    QVERIFY(spin([&] { return stuck->state() == QAbstractSocket::ConnectedState; }));
    stuck->write(get("/api/events", ours()));
    QVERIFY(spin([&] { return fScreen->server().streamCount() == 2; }));
    const QByteArray block = "event: status\ndata: " + QByteArray(60 * 1024, 'x') + "\n\n";
    int published = 0;
    while (fScreen->server().streamCount() == 2 && published < 2000) {
      fScreen->server().publish(block);
      ++published;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      reader.received.clear();  // the reader reads on
    }
    QCOMPARE(fScreen->server().streamCount(), 1);
    QCOMPARE(reader.socket->state(), QAbstractSocket::ConnectedState);
  }

  void portInUse() {
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    SecondScreenSettings s;
    s.enabled = true;
    s.port = other.serverPort();
    QSignalSpy failed(fScreen.get(), &SecondScreen::failed);
    fScreen->apply(s);
    QVERIFY(!fScreen->server().isListening());
    QVERIFY(fScreen->hasFailed());
    QCOMPARE(failed.count(), 1);
    QVERIFY(fScreen->status().contains(QStringLiteral("port %1").arg(other.serverPort())));
    // Another port works, and the message goes.
    s.port = 0;
    fScreen->apply(s);
    QVERIFY(fScreen->server().isListening());
    QVERIFY(!fScreen->hasFailed());
  }

  void offByDefault() {
    SecondScreenSettings defaults;
    QVERIFY(!defaults.enabled);
    QCOMPARE(defaults.port, 8127);
    QVERIFY(!defaults.allowNetwork);
    fScreen->apply(defaults);
    QVERIFY(!fScreen->server().isListening());
    QCOMPARE(fScreen->status(), QStringLiteral("Off"));
  }

  void pollFeedOnlyWhileListening() {
    // Off, the poll's outcome is not even asked for; on, it is; off again, no longer.
    QObject source;
    int connects = 0;
    int heard = 0;
    fScreen->setPollFeed([&](SecondScreen* s) {
      ++connects;
      return QObject::connect(&source, &QObject::objectNameChanged, s, [&heard] { ++heard; });
    });
    SecondScreenSettings s;
    fScreen->apply(s);
    QCOMPARE(connects, 0);
    s.enabled = true;
    s.port = 0;
    fScreen->apply(s);
    QCOMPARE(connects, 1);
    source.setObjectName(QStringLiteral("a"));
    QCOMPARE(heard, 1);
    s.enabled = false;
    fScreen->apply(s);
    source.setObjectName(QStringLiteral("b"));
    QCOMPARE(heard, 1);
  }

  void constantTimeEquals_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << QByteArray("abcd") << QByteArray("abcd") << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray("") << true;
    QTest::newRow("last byte") << QByteArray("abcd") << QByteArray("abce") << false;
    QTest::newRow("prefix") << QByteArray("abc") << QByteArray("abcd") << false;
    QTest::newRow("trailing nul") << QByteArray("abc") << QByteArray("abc\0", 4) << false;
    QTest::newRow("empty against text") << QByteArray() << QByteArray("a") << false;
  }
  void constantTimeEquals() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    QCOMPARE(DashboardServer::constantTimeEquals(a, b), equal);
    QCOMPARE(DashboardServer::constantTimeEquals(b, a), equal);
  }

  void settingsKeys() {
    // [SecondScreen] in Orbitra.cfg: read back as written; a hand-made token that is not 128 bits
    // is replaced.
    QTemporaryDir dir;
    const std::string file = (dir.path() + QStringLiteral("/Orbitra.cfg")).toStdString();
    {
      TBigIniFile ini(file);
      const SecondScreenSettings read = ReadSecondScreenSettings(ini);
      QCOMPARE(read, SecondScreenSettings());
      SecondScreenSettings s;
      s.enabled = true;
      s.port = 9000;
      s.allowNetwork = true;
      s.token = NewSecondScreenToken();
      WriteSecondScreenSettings(ini, s);
      ini.Close();
      TBigIniFile again(file);
      QCOMPARE(ReadSecondScreenSettings(again), s);
      QVERIFY(!EnsureSecondScreenToken(s));
    }
    const QByteArray text = test::readAll(QString::fromStdString(file));
    QVERIFY(text.contains("[SecondScreen]"));
    QVERIFY(text.contains("Port=9000"));
    SecondScreenSettings weak;
    weak.token = "1234";
    QVERIFY(EnsureSecondScreenToken(weak));
    QCOMPARE(weak.token.size(), size_t(32));
    QVERIFY(NewSecondScreenToken() != NewSecondScreenToken());
  }
};

QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
