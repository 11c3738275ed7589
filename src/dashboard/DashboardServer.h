#pragma once
// The second screen's web server: the page, the game state as JSON and a stream of events, on
// Orbitra's own event loop. Read only: no request changes anything. It listens on loopback unless
// other devices are allowed, and then every request must carry the token, or a pairing code that
// it trades once for the token's cookie.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace orbitra {

class DashboardServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  struct Options {
    bool allowNetwork = false;  // listen on every interface, and ask every request for the token
    quint16 port = 8127;        // 0: any free port (tests)
    QByteArray token;           // needed only when allowNetwork
  };

  // The limits that keep a client from holding the event loop or the memory.
  static constexpr int kMaxStreams = 16;
  static constexpr int kMaxStreamsPerPeer = 4;
  static constexpr int kMaxConnections = 64;
  static constexpr int kMaxConnectionsPerPeer = 8;  // so one device cannot take them all
  // With other devices allowed: what connections that have not shown the token yet may hold, so
  // one machine with many addresses cannot keep out the phone that has it.
  static constexpr int kMaxUnauthenticated = kMaxConnections / 2;
  static constexpr qint64 kMaxRequestBytes = 16 * 1024;
  static constexpr int kMaxHeaders = 48;
  static constexpr qint64 kMaxStreamBacklog = 256 * 1024;  // unsent bytes a stream may keep
  static constexpr int kRequestDeadlineMs = 10000;         // to send a request and take its answer
  // With other devices allowed: to present a valid token, before the time above applies.
  static constexpr int kUnauthenticatedDeadlineMs = 2000;
  // The cookie that carries the token once a page was opened with it, so the address need not.
  static constexpr const char* kTokenCookie = "orbitraToken";
  // Where the settings' address leads: /pair?code=CODE is traded for the cookie, then "/".
  static constexpr const char* kPairPath = "/pair";
  static constexpr qint64 kPairingCodeLifetimeMs = 5 * 60 * 1000;
  static constexpr int kMaxPairingCodes = 16;  // the oldest goes when another is made

  // A body to answer with; nothing: the endpoint has nothing to give (yet).
  using Source = std::function<std::optional<QByteArray>()>;

  explicit DashboardServer(QObject* parent = nullptr);
  ~DashboardServer() override;

  // Listens as options say, on 127.0.0.1 (or every IPv4 interface) and on [::1] at the same port,
  // after closing what listened before; false, with errorString(), when either address cannot be
  // had (a port in use): a program that holds [::1] alone would get what the browser sends to
  // "localhost". A system without IPv6 has no [::1] to hold, and then IPv4 alone is enough.
  bool start(const Options& options);
  // Closes the listener and every connection.
  void stop();
  bool isListening() const;
  quint16 port() const;  // the port listened on, also when started on port 0
  QString errorString() const { return fError; }
  const Options& options() const { return fOptions; }
  int streamCount() const;
  int connectionCount() const { return fConnections; }

  // A new single-use code for the address the settings show (32 hex digits), good for
  // kPairingCodeLifetimeMs with the token in effect when it is used. A new token (a start with
  // another one) voids every code made before it. Const: it changes nothing that is served.
  QByteArray newPairingCode() const;
  // The clock the codes' lifetime is told by (milliseconds, monotonic).
  void setClock(std::function<qint64()> clock) { fClock = std::move(clock); }

  // The page (a whole HTML document), its Content-Security-Policy, and the endpoints' bodies.
  void setPage(const QByteArray& html, const QByteArray& contentSecurityPolicy);
  void setStateSource(Source source) { fState = std::move(source); }
  // Unset (no ledger): /api/ledger/summary is not found.
  void setLedgerSource(Source source) { fLedger = std::move(source); }
  // What a new event stream is sent first (the current state, the last alerts).
  void setGreetingSource(std::function<QByteArray()> source) { fGreeting = std::move(source); }

  // Sends an event block ("event: ...\ndata: ...\n\n") to every stream. A stream whose client
  // does not take what it is sent is dropped, so a slow phone never grows Orbitra's memory.
  void publish(const QByteArray& block);

  // Whether a request's Host header names this server on loopback (DNS rebinding).
  static bool hostAllowed(const QByteArray& host, quint16 port);
  // Equal texts, in a time that does not depend on where they differ.
  static bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

 Q_SIGNALS:
  // A stream opened or closed.
  void streamsChanged(int count);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  friend class GuardedListener;
  bool admit(QTcpSocket* socket);
  void guard(QTcpSocket* socket);
  bool authenticated(const QHttpServerRequest& request, bool* fromQuery) const;
  bool takePairingCode(const QByteArray& code);
  void dropExpiredCodes() const;
  QList<QTcpSocket*> waitingForToken() const;
  void answer(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body,
              const QByteArray& extraHeaders = QByteArray());
  void openStream(QTcpSocket* socket);
  QByteArray commonHeaders() const;
  QByteArray tokenCookie() const;  // the Set-Cookie line that gives a browser the token

  Options fOptions;
  QString fError;
  QList<QPointer<QTcpServer>> fListeners;  // IPv4 first
  QList<QPointer<QTcpSocket>> fStreams;
  int fConnections = 0;
  QHash<QHostAddress, int> fPerPeer;
  quint64 fAdmitted = 0;  // connections taken so far, to tell the oldest
  struct PairingCode {
    QByteArray code;
    qint64 expiresMs = 0;
  };
  mutable std::vector<PairingCode> fCodes;  // oldest first
  std::function<qint64()> fClock;
  QByteArray fPage;
  QByteArray fPagePolicy;
  Source fState;
  Source fLedger;
  std::function<QByteArray()> fGreeting;
};

}  // namespace orbitra
