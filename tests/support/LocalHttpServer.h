#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 for tests of HTTP clients: every request gets the
// scripted status, extra header lines and body, after the scripted delay. It counts
// the connections and notes each request head.
class LocalHttpServer final : public QObject
{
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                serve(socket);
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    int status = 200;
    // Header lines, each ending in CR LF.
    QByteArray headers;
    QByteArray body;
    int delayMs = 0;
    QList<QByteArray> requests;
    int connections = 0;

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &head = m_heads[socket];
            head += socket->readAll();
            if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            requests.append(head.left(head.indexOf("\r\n\r\n")));
            m_heads.remove(socket);
            QTimer::singleShot(delayMs, socket, [this, socket] {
                socket->write("HTTP/1.0 " + QByteArray::number(status) + (status < 300 ? " OK" : " Failed")
                              + "\r\nContent-Type: text/html\r\n" + headers + "Content-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_heads;
};
