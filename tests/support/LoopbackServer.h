#pragma once
// A small HTTP/1.1 server on the loopback interface, in the test's thread: the client's own event
// loop serves it. A test answers each request in its own way once the request's head is in.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace orbitra::test {

class LoopbackHttpServer : public QObject {
 public:
  LoopbackHttpServer() {
    if (!fServer.listen(QHostAddress::LocalHost)) qFatal("cannot listen on the loopback interface");
    connect(&fServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = fServer.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(fServer.serverPort()).arg(path);
  }

 protected:
  // Answers the request for path on s (or leaves it unanswered).
  virtual void answer(QTcpSocket* s, const QString& path) = 0;

 private:
  void serve(QTcpSocket* s) {
    QByteArray& buffer = fBuffers[s];
    buffer += s->readAll();
    if (!buffer.contains("\r\n\r\n")) return;
    const QString path = QString::fromLatin1(buffer.split(' ').value(1));
    buffer.clear();
    answer(s, path);
  }

  QTcpServer fServer;
  QHash<QTcpSocket*, QByteArray> fBuffers;
};

}  // namespace orbitra::test
