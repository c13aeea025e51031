#pragma once

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace Tessaly {

// The host of a virtual CAN bus on a loopback port: every frame a client sends
// goes to the other clients of its channel (VirtualCanLine). Each line is checked
// first; a malformed one is counted and dropped, and so is a line longer than
// any message. A client that does not read gets no more frames once a bound of
// them waits for it, so no client can make the host hold memory without limit.
class VirtualCanHub final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VirtualCanHub)

public:
    static constexpr qint64 MaxUnsentBytes = 1 << 20;

    explicit VirtualCanHub(QObject *parent = nullptr);

    // False, with *error set, when the port cannot be opened.
    bool listen(quint16 port, QString *error);
    quint64 malformed() const { return m_malformed; }

private:
    void accept();
    void read(QTcpSocket *socket);
    void forward(QTcpSocket *from, int channel, const QByteArray &frameText);

    QTcpServer m_server;
    quint64 m_malformed = 0;
};

} // namespace Tessaly
