#include "dashboard/DashboardServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace orbitra {

namespace {

// What the server knows of one connection; a child of its socket, so it goes with it.
class ConnectionGuard : public QObject {
 public:
  static constexpr const char* kName = "orbitraConnectionGuard";

  ConnectionGuard(QTcpSocket* socket, int& count) : QObject(socket), fCount(count) {
    setObjectName(QLatin1String(kName));
    ++fCount;
    deadline.setSingleShot(true);
    deadline.setInterval(DashboardServer::kRequestDeadlineMs);
    // A client that sends half a request, or never takes its answer, loses the connection. Freed
    // here too: the HTTP server stops watching a connection whose request it cannot parse.
    QObject::connect(&deadline, &QTimer::timeout, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    deadline.start();
  }
  ~ConnectionGuard() override { --fCount; }

  qint64 received = 0;  // bytes of the request under way
  bool stream = false;
  bool refused = false;
  QTimer deadline;

 private:
  int& fCount;
};

ConnectionGuard* guardOf(QTcpSocket* socket) {
  return dynamic_cast<ConnectionGuard*>(
      socket->findChild<QObject*>(QLatin1String(ConnectionGuard::kName), Qt::FindDirectChildrenOnly));
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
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
    if (fServer.fConnections >= DashboardServer::kMaxConnections) {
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

DashboardServer::DashboardServer(QObject* parent) : QAbstractHttpServer(parent) {}

DashboardServer::~DashboardServer() {
  blockSignals(true);
  stop();
}

bool DashboardServer::start(const Options& options) {
  stop();
  fOptions = options;
  fError.clear();
  auto* listener = new GuardedListener(*this);
  const QHostAddress address =
      options.allowNetwork ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
  if (!listener->listen(address, options.port)) {
    fError = listener->errorString();
    delete listener;
    return false;
  }
  fListener = listener;
  bind(listener);
  return true;
}

void DashboardServer::stop() {
  const bool hadStreams = streamCount() > 0;
  fStreams.clear();
  if (fListener) {
    fListener->close();
    for (QTcpSocket* socket : fListener->findChildren<QTcpSocket*>()) {
      socket->disconnect(this);
      socket->abort();
    }
    delete fListener.data();
  }
  if (hadStreams) Q_EMIT streamsChanged(0);
}

bool DashboardServer::isListening() const { return fListener && fListener->isListening(); }

quint16 DashboardServer::port() const { return isListening() ? fListener->serverPort() : 0; }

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
  auto* g = new ConnectionGuard(socket, fConnections);
  // The HTTP server keeps a request's bytes until it is whole: a cap on the socket's buffer and a
  // count of what came keep a huge request from growing the memory.
  socket->setReadBufferSize(kMaxRequestBytes + 4096);
  connect(socket, &QTcpSocket::readyRead, g, [this, socket, g] {
    if (g->stream || g->refused) {
      // A stream's client has nothing more to say; whatever it sends is dropped.
      socket->readAll();
      return;
    }
    g->received += socket->bytesAvailable();
    if (g->received > kMaxRequestBytes) {
      g->refused = true;
      QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
      answer(socket, 413, kTextType, "Request too large\n");
    }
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
  return h == "127.0.0.1" + suffix || h == "localhost" + suffix;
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
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
  head += "Content-Type: " + type + "\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += commonHeaders();
  if (!extraHeaders.contains("Content-Security-Policy:")) head += "Content-Security-Policy: " + kStrictPolicy + "\r\n";
  head += extraHeaders;
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  socket->write(body);
  // One answer per connection: the client's next request comes on a new one.
  socket->disconnectFromHost();
}

bool DashboardServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  ConnectionGuard* g = guardOf(socket);
  if (!g || g->refused) return true;
  g->received = 0;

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
    const QByteArray given = request.query().queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
    if (fOptions.token.isEmpty() || !constantTimeEquals(given, fOptions.token)) {
      answer(socket, 403, kTextType, "Open the address Orbitra's settings show, with its token\n");
      return true;
    }
  }
  if (request.method() != QHttpServerRequest::Method::Get) {
    answer(socket, 405, kTextType, "Read only\n", "Allow: GET\r\n");
    return true;
  }

  const QString path = request.url().path();
  if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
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

void DashboardServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
  answer(socket, 404, kTextType, "Not found\n");
}

void DashboardServer::openStream(QTcpSocket* socket) {
  if (streamCount() >= kMaxStreams) {
    answer(socket, 503, kTextType, "Too many open second screens\n", "Retry-After: 10\r\n");
    return;
  }
  ConnectionGuard* g = guardOf(socket);
  g->stream = true;
  g->deadline.stop();
  // From now on the HTTP server must not read a request from this connection.
  QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
  QByteArray head =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: text/event-stream; charset=utf-8\r\n";
  head += commonHeaders();
  head += "Content-Security-Policy: " + kStrictPolicy + "\r\n";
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
