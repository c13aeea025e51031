#include "FreePort.h"
#include "tessaly/emulator/ModbusRegisters.h"
#include "tessaly/emulator/ModbusRequestHandler.h"
#include "tessaly/emulator/ModbusTcpTransport.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace Tessaly;

namespace {

// Reads register 0, transaction 1.
const QByteArray ReadRequest = QByteArray::fromHex("000100000006010300000001");
const QByteArray ReadAnswer = QByteArray::fromHex("00010000000501030200") + QByteArray(1, '\0');

QList<RegisterClaim> oneRegister()
{
    RegisterClaim claim;
    claim.registerNumber = 0;
    return {claim};
}

} // namespace

// What masters can make the Modbus TCP port hold, bounded.
class tst_ModbusTcpTransport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void takesAsManyConnectionsAsTheDevice();
    void stopsReadingAMasterThatDoesNotRead();
    void closesAnIdleConnection();

private:
    std::unique_ptr<QTcpSocket> connectMaster();

    ModbusRegisters m_registers {oneRegister()};
    quint64 m_served = 0;
    ModbusRequestHandler m_handler {m_registers, [this](QByteArrayView, QByteArrayView) { ++m_served; }, nullptr};
    std::unique_ptr<ModbusTcpTransport> m_transport;
    int m_port = 0;
};

void tst_ModbusTcpTransport::init()
{
    m_served = 0;
    m_port = freeLoopbackPort();
}

void tst_ModbusTcpTransport::cleanup()
{
    m_transport.reset();
}

std::unique_ptr<QTcpSocket> tst_ModbusTcpTransport::connectMaster()
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, quint16(m_port));
    return socket;
}

void tst_ModbusTcpTransport::takesAsManyConnectionsAsTheDevice()
{
    m_transport = std::make_unique<ModbusTcpTransport>(m_handler, 0);
    QString error;
    QVERIFY2(m_transport->listen(QHostAddress::LocalHost, quint16(m_port), &error), qPrintable(error));
    std::vector<std::unique_ptr<QTcpSocket>> masters;
    for (int i = 0; i < ModbusTcpTransport::MaxConnections; ++i)
        masters.push_back(connectMaster());
    QTRY_COMPARE(m_transport->connections(), ModbusTcpTransport::MaxConnections);
    // One more is closed as it comes; the others are served.
    const std::unique_ptr<QTcpSocket> extra = connectMaster();
    QTRY_COMPARE(extra->state(), QAbstractSocket::UnconnectedState);
    for (const auto &master : masters)
        master->write(ReadRequest);
    QTRY_VERIFY(std::all_of(masters.cbegin(), masters.cend(),
                            [](const auto &socket) { return socket->bytesAvailable() >= ReadAnswer.size(); }));
    // A connection that ends makes room for the next.
    masters.front()->disconnectFromHost();
    QTRY_COMPARE(m_transport->connections(), ModbusTcpTransport::MaxConnections - 1);
    const std::unique_ptr<QTcpSocket> next = connectMaster();
    QTRY_COMPARE(m_transport->connections(), ModbusTcpTransport::MaxConnections);
    next->write(ReadRequest);
    QTRY_COMPARE(next->bytesAvailable(), qint64(ReadAnswer.size()));
    QCOMPARE(next->readAll(), ReadAnswer);
}

void tst_ModbusTcpTransport::stopsReadingAMasterThatDoesNotRead()
{
    m_transport = std::make_unique<ModbusTcpTransport>(m_handler, 0);
    QString error;
    QVERIFY(m_transport->listen(QHostAddress::LocalHost, quint16(m_port), &error));
    // A master that pipelines requests and never reads: a million of them, whose
    // answers are more than the system's socket buffers hold.
    QTcpSocket flooder;
    flooder.connectToHost(QHostAddress::LocalHost, quint16(m_port));
    QVERIFY(flooder.waitForConnected(5000));
    flooder.setReadBufferSize(1); // it reads nothing the test does not ask for
    QByteArray flood;
    flood.reserve(1000000 * ReadRequest.size());
    for (int i = 0; i < 1000000; ++i)
        flood += ReadRequest;
    flooder.write(flood);
    // Another master is served meanwhile.
    const std::unique_ptr<QTcpSocket> other = connectMaster();
    QTRY_VERIFY(other->state() == QAbstractSocket::ConnectedState);
    other->write(ReadRequest);
    QTRY_COMPARE(other->bytesAvailable(), qint64(ReadAnswer.size()));
    // The flooder is served only as far as its unread answers allow: the count stops
    // well short of the million.
    quint64 last = 0;
    QTRY_VERIFY_WITH_TIMEOUT(std::exchange(last, m_served) == m_served && m_served > 0, 30000);
    QVERIFY2(m_served < 900000, qPrintable(QString::number(m_served)));
    // Reading makes the rest flow.
    flooder.setReadBufferSize(0);
    QTRY_VERIFY_WITH_TIMEOUT(m_served > last, 5000);
}

void tst_ModbusTcpTransport::closesAnIdleConnection()
{
    m_transport = std::make_unique<ModbusTcpTransport>(m_handler, 300);
    QString error;
    QVERIFY(m_transport->listen(QHostAddress::LocalHost, quint16(m_port), &error));
    const std::unique_ptr<QTcpSocket> idle = connectMaster();
    const std::unique_ptr<QTcpSocket> half = connectMaster();
    QTRY_COMPARE(m_transport->connections(), 2);
    // Half a request is no request.
    half->write(ReadRequest.left(5));
    QTRY_COMPARE_WITH_TIMEOUT(idle->state(), QAbstractSocket::UnconnectedState, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(half->state(), QAbstractSocket::UnconnectedState, 3000);
    QTRY_COMPARE(m_transport->connections(), 0);
}

QTEST_GUILESS_MAIN(tst_ModbusTcpTransport)
#include "tst_ModbusTcpTransport.moc"
