#include "dashboard/DashboardServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace orbitra {

namespace {

// The device a connection comes from: 127.0.0.1 and ::ffff:127.0.0.1 are one.
QHostAddress peerOf(const QTcpSocket* socket) {
  const QHostAddress a = socket->peerAddress();
  bool v4 = false;
  const quint32 ip = a.toIPv4Address(&v4);
  return v4 ? QHostAddress(ip) : a;
}

// What the server knows of one connection; a child of its socket, so it goes with it.
class ConnectionGuard : public QObject {
 public:
  static constexpr const char* kName = "orbitraConnectionGuard";

  ConnectionGuard(QTcpSocket* socket, int& count, QHash<QHostAddress, int>& perPeer, int deadlineMs, quint64 serial)
      : QObject(socket), serial(serial), fCount(count), fPerPeer(perPeer), fPeer(peerOf(socket)) {
    setObjectName(QLatin1String(kName));
    ++fCount;
    ++fPerPeer[fPeer];
    deadline.setSingleShot(true);
    deadline.setInterval(deadlineMs);
    // A client that sends half a request, or never takes its answer, loses the connection. Freed
    // here too: the HTTP server stops watching a connection whose request it cannot parse.
    QObject::connect(&deadline, &QTimer::timeout, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    deadline.start();
  }
  ~ConnectionGuard() override { release(); }

  // Gives up the connection's places at once (a connection made to go is freed later).
  void release() {
    if (fReleased) return;
    fReleased = true;
    --fCount;
    if (--fPerPeer[fPeer] <= 0) fPerPeer.remove(fPeer);
  }
  bool released() const { return fReleased; }
  const QHostAddress& peer() const { return fPeer; }

  const quint64 serial;        // the order connections came in
  bool authenticated = false;  // it showed the token, its cookie or a pairing code

  qint64 received = 0;  // bytes of the request under way
  QByteArray head;      // the request line and header fields, as they came
  bool headDone = false;
  // Answered, refused or a stream: the connection's one request is taken, and whatever else the
  // client sends (pipelined requests) is dropped unread.
  bool done = false;
  QByteArray cookie;  // a Set-Cookie line for the answer, once the token came in the address
  QTimer deadline;

 private:
  int& fCount;
  QHash<QHostAddress, int>& fPerPeer;
  QHostAddress fPeer;
  bool fReleased = false;
};

// The header field lines of a request head (the request line not counted); end: where the blank
// line that closes the head ends, or -1 while it has not come; folded: a field line starts with a
// space or a tab (obsolete line folding, or a line of blanks that is not the blank line).
qsizetype headerLines(const QByteArray& head, qsizetype* end, bool* folded) {
  *end = -1;
  *folded = false;
  qsizetype lines = 0;
  qsizetype from = 0;
  for (qsizetype nl = head.indexOf('\n'); nl >= 0; nl = head.indexOf('\n', from)) {
    QByteArray line = head.mid(from, nl - from);
    from = nl + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (lines == 0) {
      if (line.trimmed().isEmpty()) continue;  // empty lines before the request line are let pass
      ++lines;
      continue;
    }
    if (line.isEmpty()) {
      *end = from;
      break;
    }
    // Qt's parser reads such a line as part of the field before it, where the count above would
    // see the head end: refused, as current HTTP asks of a server.
    if (line.startsWith(' ') || line.startsWith('\t')) {
      *folded = true;
      break;
    }
    ++lines;
  }
  return std::max<qsizetype>(lines - 1, 0);
}

// Qt's HTTP server writes a warning for each request it cannot make sense of: anyone who may
// connect could fill the standard error (and a log kept of it). What it cannot read is refused
// with an answer all the same.
QLoggingCategory::CategoryFilter gPreviousFilter = nullptr;
void quietHttpServer(QLoggingCategory* category) {
  if (gPreviousFilter) gPreviousFilter(category);
  if (qstrncmp(category->categoryName(), "qt.httpserver", 13) == 0) {
    category->setEnabled(QtDebugMsg, false);
    category->setEnabled(QtInfoMsg, false);
    category->setEnabled(QtWarningMsg, false);
  }
}

qint64 monotonicMs() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

// Whether a complete request head has a field of that name (lower case).
bool hasField(const QByteArray& head, const QByteArray& name) {
  const QList<QByteArray> lines = head.trimmed().split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name) return true;
  }
  return false;
}

ConnectionGuard* guardOf(QTcpSocket* socket) {
  return dynamic_cast<ConnectionGuard*>(
      socket->findChild<QObject*>(QLatin1String(ConnectionGuard::kName), Qt::FindDirectChildrenOnly));
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 303:
      return "See Other";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Content Too Large";
    case 421:
      return "Misdirected Request";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// Everything but the page: nothing may run, load, frame or be framed.
const QByteArray kStrictPolicy = "default-src 'none'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'";
const QByteArray kTextType = "text/plain; charset=utf-8";
const QByteArray kJsonType = "application/json; charset=utf-8";

}  // namespace

// Takes each connection before the HTTP server reads it, so the guard's reading comes first.
class GuardedListener : public QTcpServer {
 public:
  explicit GuardedListener(DashboardServer& server) : QTcpServer(&server), fServer(server) {}

 protected:
  void incomingConnection(qintptr handle) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
      delete socket;
      return;
    }
    if (!fServer.admit(socket)) {
      socket->abort();
      delete socket;
      return;
    }
    fServer.guard(socket);
    addPendingConnection(socket);
  }

 private:
  DashboardServer& fServer;
};

DashboardServer::DashboardServer(QObject* parent) : QAbstractHttpServer(parent), fClock(&monotonicMs) {
  static const bool quiet = [] {
    gPreviousFilter = QLoggingCategory::installFilter(&quietHttpServer);
    return true;
  }();
  Q_UNUSED(quiet);
}

DashboardServer::~DashboardServer() {
  blockSignals(true);
  stop();
}

bool DashboardServer::start(const Options& options) {
  stop();
  // A new token shuts out every device that had the old one, and so every code made for it.
  if (options.token != fOptions.token && !fOptions.token.isEmpty()) fCodes.clear();
  fOptions = options;
  fError.clear();
  const QHostAddress v4 =
      options.allowNetwork ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
  // On port 0 the system picks the IPv4 port, which something may hold on [::1]: a few tries.
  const int attempts = options.port == 0 ? 8 : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto* first = new GuardedListener(*this);
    if (!first->listen(v4, options.port)) {
      fError = first->errorString();
      delete first;
      return false;
    }
    auto* second = new GuardedListener(*this);
    if (second->listen(QHostAddress::LocalHostIPv6, first->serverPort())) {
      fListeners = {first, second};
      bind(first);
      bind(second);
      return true;
    }
    const QAbstractSocket::SocketError error = second->serverError();
    if (error == QAbstractSocket::UnsupportedSocketOperationError ||
        error == QAbstractSocket::SocketAddressNotAvailableError) {
      // No IPv6 on this system: nobody can take [::1] either.
      delete second;
      fListeners = {first};
      bind(first);
      return true;
    }
    fError = second->errorString();
    delete second;
    delete first;
    if (error != QAbstractSocket::AddressInUseError) break;
  }
  return false;
}

void DashboardServer::stop() {
  const bool hadStreams = streamCount() > 0;
  fStreams.clear();
  for (const QPointer<QTcpServer>& listener : std::as_const(fListeners)) {
    if (!listener) continue;
    listener->close();
    for (QTcpSocket* socket : listener->findChildren<QTcpSocket*>()) {
      socket->disconnect(this);
      socket->abort();
    }
    delete listener.data();
  }
  fListeners.clear();
  if (hadStreams) Q_EMIT streamsChanged(0);
}

bool DashboardServer::isListening() const {
  return !fListeners.isEmpty() && fListeners.first() && fListeners.first()->isListening();
}

quint16 DashboardServer::port() const { return isListening() ? fListeners.first()->serverPort() : 0; }

bool DashboardServer::admit(QTcpSocket* socket) {
  if (fPerPeer.value(peerOf(socket)) >= kMaxConnectionsPerPeer) return false;
  if (!fOptions.allowNetwork) return fConnections < kMaxConnections;
  // Connections that have not shown the token hold at most half the places: past that, or with
  // every place held, the one that has waited longest makes room. A phone with the token, which
  // shows it with its first bytes, is then always let in.
  const QList<QTcpSocket*> waiting = waitingForToken();
  if (waiting.size() < kMaxUnauthenticated && fConnections < kMaxConnections) return true;
  if (waiting.isEmpty()) return false;
  QTcpSocket* oldest = *std::min_element(waiting.begin(), waiting.end(), [](QTcpSocket* a, QTcpSocket* b) {
    return guardOf(a)->serial < guardOf(b)->serial;
  });
  guardOf(oldest)->release();
  guardOf(oldest)->done = true;
  oldest->abort();
  oldest->deleteLater();
  return true;
}

QList<QTcpSocket*> DashboardServer::waitingForToken() const {
  QList<QTcpSocket*> waiting;
  for (const QPointer<QTcpServer>& listener : fListeners) {
    if (!listener) continue;
    for (QTcpSocket* socket : listener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
      const ConnectionGuard* g = guardOf(socket);
      if (g && !g->released() && !g->authenticated) waiting.append(socket);
    }
  }
  return waiting;
}

int DashboardServer::streamCount() const {
  int n = 0;
  for (const QPointer<QTcpSocket>& s : fStreams)
    if (s && s->state() == QAbstractSocket::ConnectedState) ++n;
  return n;
}

void DashboardServer::setPage(const QByteArray& html, const QByteArray& contentSecurityPolicy) {
  fPage = html;
  fPagePolicy = contentSecurityPolicy;
}

void DashboardServer::guard(QTcpSocket* socket) {
  // With other devices allowed, anyone on the network may connect: a connection that does not show
  // the token soon is not kept, so idle ones cannot pile up against the limits.
  auto* g = new ConnectionGuard(socket, fConnections, fPerPeer,
                                fOptions.allowNetwork ? kUnauthenticatedDeadlineMs : kRequestDeadlineMs, ++fAdmitted);
  // The HTTP server keeps a request's bytes until it is whole: a cap on the socket's buffer and a
  // count of what came keep a huge request from growing the memory.
  socket->setReadBufferSize(kMaxRequestBytes + 4096);
  // Connected before the HTTP server's own reading, so this sees every byte first.
  connect(socket, &QTcpSocket::readyRead, g, [this, socket, g] {
    if (g->done) {
      // One request per connection: what comes after it (a stream's client chatter, pipelined
      // requests) is dropped, never parsed nor answered. The HTTP server's reading may have been
      // cut short mid-request (a refusal): its transaction would keep every byte.
      if (socket->isTransactionStarted()) socket->commitTransaction();
      socket->readAll();
      return;
    }
    const QByteArray fresh = socket->peek(socket->bytesAvailable());
    g->received += fresh.size();
    auto refuse = [&](int status, const QByteArray& text) {
      QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
      answer(socket, status, kTextType, text);
    };
    if (g->received > kMaxRequestBytes) {
      refuse(413, "Request too large\n");
      return;
    }
    if (g->headDone) return;
    // The header fields are counted here, from the bytes themselves: past 100 fields Qt's parser
    // gives up without a word and hands on a request with none, Host and token included.
    g->head += fresh;
    qsizetype end = -1;
    bool folded = false;
    const qsizetype fields = headerLines(g->head, &end, &folded);
    if (folded) {
      refuse(400, "Header lines may not start with a space or a tab\n");
      return;
    }
    if (fields > kMaxHeaders) {
      refuse(431, "Too many header fields\n");
      return;
    }
    if (end < 0) return;
    g->head.truncate(end);
    g->headDone = true;
    // Nothing here speaks anything but plain requests; left to Qt, an upgrade gets a second answer
    // and a warning on the console.
    if (hasField(g->head, "upgrade")) refuse(400, "This server offers no protocol upgrades\n");
    g->head.clear();
  });
}

bool DashboardServer::constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  // Every byte of the longer text is looked at, whatever the texts hold (qBittorrent's slowEquals).
  const qsizetype n = std::max(a.size(), b.size());
  unsigned diff = static_cast<unsigned>(a.size() ^ b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0;
}

bool DashboardServer::hostAllowed(const QByteArray& host, quint16 port) {
  const QByteArray suffix = ':' + QByteArray::number(port);
  const QByteArray h = host.trimmed().toLower();
  return h == "127.0.0.1" + suffix || h == "localhost" + suffix || h == "[::1]" + suffix;
}

QByteArray DashboardServer::tokenCookie() const {
  // Not Secure: the connection is plain HTTP, where a Secure cookie would never come back.
  return QByteArray("Set-Cookie: ") + kTokenCookie + '=' + fOptions.token +
         "; Max-Age=34560000; Path=/; HttpOnly; SameSite=Strict\r\n";
}

QByteArray DashboardServer::commonHeaders() const {
  return "Cache-Control: no-store\r\n"
         "X-Content-Type-Options: nosniff\r\n"
         "X-Frame-Options: DENY\r\n"
         "Referrer-Policy: no-referrer\r\n"
         "Cross-Origin-Resource-Policy: same-origin\r\n";
}

void DashboardServer::answer(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body,
                             const QByteArray& extraHeaders) {
  ConnectionGuard* g = guardOf(socket);
  if (g) {
    if (g->done) return;
    g->done = true;
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
  head += "Content-Type: " + type + "\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += commonHeaders();
  if (!extraHeaders.contains("Content-Security-Policy:")) head += "Content-Security-Policy: " + kStrictPolicy + "\r\n";
  head += extraHeaders;
  if (g) head += g->cookie;
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  socket->write(body);
  // One answer per connection: the client's next request comes on a new one. Closed once the
  // answer is written; the deadline still runs for a client that never takes it.
  socket->disconnectFromHost();
}

bool DashboardServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  ConnectionGuard* g = guardOf(socket);
  if (!g || g->done || socket->state() != QAbstractSocket::ConnectedState) return true;

  const QList<QPair<QByteArray, QByteArray>> headers = request.headers();
  if (headers.size() > kMaxHeaders) {
    answer(socket, 431, kTextType, "Too many header fields\n");
    return true;
  }
  QByteArrayList hosts;
  for (const auto& [name, value] : headers)
    if (name.compare("host", Qt::CaseInsensitive) == 0) hosts.append(value);
  if (!fOptions.allowNetwork) {
    // A page from anywhere may have its own name resolve to 127.0.0.1 (DNS rebinding); the Host
    // header still names that page's site, so only our own names get through.
    if (hosts.size() != 1 || !hostAllowed(hosts.first(), port())) {
      answer(socket, 421, kTextType, "This server answers only to 127.0.0.1 and localhost\n");
      return true;
    }
  } else {
    const QString path = request.url().path();
    if (path == QLatin1String(kPairPath)) {
      // The address of the settings' QR code: its code is good once, and is traded for the cookie.
      // The browser is sent on to "/", so what its history keeps of this address is a dead code.
      const QByteArray code = request.query().queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).toUtf8();
      bool fromQuery = false;
      if (request.method() == QHttpServerRequest::Method::Get && takePairingCode(code)) {
        g->cookie = tokenCookie();
      } else if (!authenticated(request, &fromQuery)) {
        answer(socket, 403, kTextType,
               "This pairing code is used or out of date: open the address Orbitra's settings show now\n");
        return true;
      }
      // A browser that has the cookie and opens an old pairing address from its history is let
      // through to the page all the same.
      g->authenticated = true;
      answer(socket, 303, kTextType, "On to /\n", "Location: /\r\n");
      return true;
    }
    bool fromQuery = false;
    if (!authenticated(request, &fromQuery)) {
      answer(socket, 403, kTextType, "Open the address Orbitra's settings show, with its token\n");
      return true;
    }
    // An address with the token (a script's): the page may drop it from the address bar and a
    // bookmark, the browser showing the cookie from then on.
    if (fromQuery) g->cookie = tokenCookie();
    g->authenticated = true;
    g->deadline.start(kRequestDeadlineMs);
  }
  if (request.method() != QHttpServerRequest::Method::Get) {
    answer(socket, 405, kTextType, "Read only\n", "Allow: GET\r\n");
    return true;
  }

  const QString path = request.url().path();
  if (path == QLatin1String(kPairPath)) {
    // Only this computer may connect: there is nothing to pair.
    answer(socket, 303, kTextType, "On to /\n", "Location: /\r\n");
  } else if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
    answer(socket, 200, "text/html; charset=utf-8", fPage, "Content-Security-Policy: " + fPagePolicy + "\r\n");
  } else if (path == QLatin1String("/api/state")) {
    const std::optional<QByteArray> state = fState ? fState() : std::nullopt;
    if (state)
      answer(socket, 200, kJsonType, *state);
    else
      answer(socket, 503, kJsonType, "{\"error\":\"no game state read yet\"}\n", "Retry-After: 2\r\n");
  } else if (path == QLatin1String("/api/events")) {
    openStream(socket);
  } else if (path == QLatin1String("/api/ledger/summary")) {
    const std::optional<QByteArray> summary = fLedger ? fLedger() : std::nullopt;
    if (summary)
      answer(socket, 200, kJsonType, *summary);
    else
      answer(socket, 404, kJsonType, "{\"error\":\"no ledger\"}\n");
  } else {
    answer(socket, 404, kTextType, "Not found\n");
  }
  return true;
}

bool DashboardServer::authenticated(const QHttpServerRequest& request, bool* fromQuery) const {
  if (fOptions.token.isEmpty()) return false;
  const QUrlQuery query = request.query();
  *fromQuery = query.hasQueryItem(QStringLiteral("token"));
  // A token in the address decides, right or wrong: it is the newest the player has.
  if (*fromQuery)
    return constantTimeEquals(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8(),
                              fOptions.token);
  bool match = false;
  for (const auto& [name, value] : request.headers()) {
    if (name.compare("cookie", Qt::CaseInsensitive) != 0) continue;
    for (const QByteArray& pair : value.split(';')) {
      const qsizetype eq = pair.indexOf('=');
      if (eq > 0 && pair.left(eq).trimmed() == kTokenCookie)
        match = constantTimeEquals(pair.mid(eq + 1).trimmed(), fOptions.token) || match;
    }
  }
  return match;
}

QByteArray DashboardServer::newPairingCode() const {
  dropExpiredCodes();
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  const QByteArray code = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
  fCodes.push_back({code, fClock() + kPairingCodeLifetimeMs});
  if (fCodes.size() > size_t(kMaxPairingCodes)) fCodes.erase(fCodes.begin());
  return code;
}

void DashboardServer::dropExpiredCodes() const {
  const qint64 now = fClock();
  std::erase_if(fCodes, [now](const PairingCode& c) { return c.expiresMs <= now; });
}

bool DashboardServer::takePairingCode(const QByteArray& code) {
  dropExpiredCodes();
  if (fOptions.token.isEmpty()) return false;
  // Every code is looked at, so the time taken tells nothing of which one came close.
  qsizetype found = -1;
  for (size_t i = 0; i < fCodes.size(); ++i)
    if (constantTimeEquals(code, fCodes[i].code)) found = qsizetype(i);
  if (found < 0) return false;
  fCodes.erase(fCodes.begin() + found);
  return true;
}

void DashboardServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
  answer(socket, 404, kTextType, "Not found\n");
}

void DashboardServer::openStream(QTcpSocket* socket) {
  ConnectionGuard* g = guardOf(socket);
  int fromPeer = 0;
  if (g)
    for (const QPointer<QTcpSocket>& s : std::as_const(fStreams))
      if (s && s->state() == QAbstractSocket::ConnectedState && peerOf(s) == g->peer()) ++fromPeer;
  // Per device too, so one machine with a few addresses cannot take every stream.
  if (streamCount() >= kMaxStreams || fromPeer >= kMaxStreamsPerPeer) {
    answer(socket, 503, kTextType, "Too many open second screens\n", "Retry-After: 10\r\n");
    return;
  }
  // A connection already closing (answered before) must not become a stream: its deadline would
  // stop and it would hold a place until the client chose to go.
  if (!g || g->done || socket->state() != QAbstractSocket::ConnectedState) return;
  g->done = true;
  g->deadline.stop();
  // From now on the HTTP server must not read a request from this connection.
  QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
  QByteArray head =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: text/event-stream; charset=utf-8\r\n";
  head += commonHeaders();
  head += "Content-Security-Policy: " + kStrictPolicy + "\r\n";
  head += g->cookie;
  head += "Connection: keep-alive\r\n\r\n";
  head += "retry: 2000\n\n";
  if (fGreeting) head += fGreeting();
  socket->write(head);
  fStreams.append(socket);
  connect(socket, &QTcpSocket::disconnected, this, [this, s = QPointer<QTcpSocket>(socket)] {
    fStreams.removeAll(s);
    fStreams.removeAll(nullptr);
    Q_EMIT streamsChanged(streamCount());
  });
  Q_EMIT streamsChanged(streamCount());
}

void DashboardServer::publish(const QByteArray& block) {
  QList<QPointer<QTcpSocket>> slow;
  for (const QPointer<QTcpSocket>& s : fStreams) {
    if (!s || s->state() != QAbstractSocket::ConnectedState) continue;
    if (s->bytesToWrite() + block.size() > kMaxStreamBacklog) {
      slow.append(s);
      continue;
    }
    s->write(block);
  }
  // Dropped after the loop: an abort tells its end at once, and that changes the list.
  for (const QPointer<QTcpSocket>& s : slow)
    if (s) s->abort();
}

}  // namespace orbitra
