// The gateway emulator (tessaly-cli emulate, a process of its own) under load, side
// by side with a libmodbus slave, and prints the figures:
//  1. Modbus TCP on loopback: requests per second reading 125 registers, against
//     the emulator and against a libmodbus reference slave (this program started
//     again with --reference-slave), the same client load, best of three turns;
//  2. a receive PDO frame written on the virtual CAN bus until a Modbus read sees
//     it in its register: median and 99th percentile;
//  3. a full cycle of 1500 client SDO rows against the simulated nodes;
//  4. the emulator's resident memory after warming up and after N requests.
// Usage: bench_emulator [requests for the memory figure, default 1000000]

#include <QCanBus>
#include <QCanBusDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QModbusReply>
#include <QModbusTcpClient>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <modbus.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Registers = 125;
constexpr int EmulatorPort = 47381;
constexpr int ReferencePort = 47382;
const QString CanUrl = QStringLiteral("virtualcan:tcp://127.0.0.1:47383/can0");

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

// A configuration of the device with Ethernet port: 125 registers from 1000 on,
// filled by receive PDO 0x181 (registers 1000 to 1003) and by sdoRows client SDO
// rows of nodes 2 to 16.
QString writeConfiguration(const QTemporaryDir &dir, const QString &name, int sdoRows)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder + QStringLiteral("/bin"));
    writeText(folder + QStringLiteral("/ParGen.xml"),
              QStringLiteral("<Par_Gen><Select_Device_Type>1</Select_Device_Type><CAN_id>1</CAN_id>"
                             "<CAN_Baud>1000</CAN_Baud><CAN_timeoutsdo>1000</CAN_timeoutsdo><M_devid>1</M_devid>"
                             "<M_baud>7</M_baud><M_parity>0</M_parity><M_ser>0</M_ser></Par_Gen>"));
    QString sdo = QStringLiteral("<sdo>");
    for (int row = 0; row < sdoRows; ++row) {
        sdo += QStringLiteral("<row conf=\"18\" IndexA=\"%1\" SubindexA=\"0\" devIDB=\"%2\" IndexB=\"%3\" "
                              "SubindexB=\"0\" nbyteB=\"2\" mnemonico=\"\"/>")
                   .arg(1004 + row)
                   .arg(2 + row % 15)
                   .arg(0x2000 + row);
    }
    writeText(folder + QStringLiteral("/sdo.xml"), sdo + QStringLiteral("</sdo>"));
    writeText(folder + QStringLiteral("/rpdodef.xml"),
              QStringLiteral("<rpdodef><row cobid=\"0x181\" id_dev_orig=\"1\" dimension=\"8\" posind=\"0\" "
                             "n_tpdo=\"0\" TimeOut=\"0\" Mnemonic=\"\"/></rpdodef>"));
    QString mapping = QStringLiteral("<sdopdo>");
    for (int k = 0; k < 4; ++k)
        mapping += QStringLiteral("<row index=\"%1\" subindex=\"0\" nrpdo=\"1\" poscomp=\"%2\"/>")
                       .arg(1000 + k)
                       .arg(16 * (2 * k + 1) + 2 * k + 2);
    writeText(folder + QStringLiteral("/sdopdo.xml"), mapping + QStringLiteral("</sdopdo>"));
    return folder;
}

// Starts tessaly-cli emulate and waits for its start line.
void startEmulator(QProcess &process, const QString &folder, const QStringList &extra = {})
{
    process.start(QStringLiteral(TESSALY_CLI),
                  QStringList {QStringLiteral("emulate"), folder, QStringLiteral("--can"), CanUrl,
                               QStringLiteral("--modbus"), QStringLiteral("tcp:127.0.0.1:%1").arg(EmulatorPort)}
                      + extra);
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("tessaly-cli emulate:") && waited.elapsed() < 30000) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    if (!err.contains("tessaly-cli emulate:"))
        qFatal("the emulator did not start: %s", err.constData());
}

void stopEmulator(QProcess &process)
{
    process.terminate();
    process.waitForFinished(10000);
}

// Requests per second of one blocking client reading 125 registers from 1000.
double requestsPerSecond(int port, int requests)
{
    modbus_t *client = modbus_new_tcp("127.0.0.1", port);
    if (!client || modbus_connect(client) != 0)
        qFatal("cannot connect to port %d", port);
    modbus_set_slave(client, 1);
    std::vector<uint16_t> values(Registers);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < requests; ++i) {
        if (modbus_read_registers(client, 1000, Registers, values.data()) != Registers)
            qFatal("read failed on port %d: %s", port, modbus_strerror(errno));
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    modbus_close(client);
    modbus_free(client);
    return requests / seconds;
}

// The reference: libmodbus's own slave with a register map from 0 to 1999, a
// process of its own like the emulator, serving one master after the other.
int referenceSlave()
{
    modbus_t *server = modbus_new_tcp("127.0.0.1", ReferencePort);
    modbus_mapping_t *map = modbus_mapping_new(0, 0, 2000, 0);
    int listener = modbus_tcp_listen(server, 1);
    if (listener < 0)
        return 1;
    std::vector<uint8_t> query(MODBUS_TCP_MAX_ADU_LENGTH);
    while (modbus_tcp_accept(server, &listener) >= 0) {
        int length = 0;
        while ((length = modbus_receive(server, query.data())) > 0)
            modbus_reply(server, query.data(), length, map);
        modbus_close(server);
    }
    modbus_mapping_free(map);
    modbus_free(server);
    return 0;
}

// Waits until a master can connect to the port.
void waitForPort(int port)
{
    for (int attempt = 0; attempt < 300; ++attempt) {
        modbus_t *client = modbus_new_tcp("127.0.0.1", port);
        const bool connected = modbus_connect(client) == 0;
        modbus_close(client);
        modbus_free(client);
        if (connected)
            return;
        QThread::msleep(10);
    }
    qFatal("nothing listens on port %d", port);
}

long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral(R"(VmRSS:\s+(\d+) kB)"));
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
}

template<class Predicate> bool waitFor(Predicate predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// From writing a receive PDO frame to the first Modbus read that sees it, in µs.
std::vector<double> pdoLatencies(int samples)
{
    std::unique_ptr<QCanBusDevice> bus(QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), CanUrl.mid(11)));
    QModbusTcpClient client;
    client.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
    client.setConnectionParameter(QModbusDevice::NetworkPortParameter, EmulatorPort);
    if (!bus || !bus->connectDevice() || !client.connectDevice()
        || !waitFor(
            [&] {
                return bus->state() == QCanBusDevice::ConnectedState && client.state() == QModbusDevice::ConnectedState;
            },
            5000))
        qFatal("cannot reach the emulator");
    QThread::msleep(100);
    std::vector<double> latencies;
    for (int sample = 1; sample <= samples; ++sample) {
        const quint16 expected = quint16(sample);
        QByteArray payload(8, '\0');
        payload[0] = char(expected >> 8);
        payload[1] = char(expected & 0xFF);
        QElapsedTimer timer;
        timer.start();
        bus->writeFrame(QCanBusFrame(0x181, payload));
        bool seen = false;
        while (!seen && timer.elapsed() < 2000) {
            std::unique_ptr<QModbusReply> reply(
                client.sendReadRequest(QModbusDataUnit(QModbusDataUnit::HoldingRegisters, 1000, 1), 1));
            waitFor([&] { return reply->isFinished(); }, 2000);
            seen = reply->error() == QModbusDevice::NoError && reply->result().value(0) == expected;
        }
        if (seen)
            latencies.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

double percentile(const std::vector<double> &sorted, double fraction)
{
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
}

// The SDO rows read per second, from the emulator's status lines.
double sdoReadsPerSecond(const QString &folder)
{
    QProcess process;
    startEmulator(process, folder,
                  {QStringLiteral("--simulate-nodes"), QStringLiteral("--duration"), QStringLiteral("6")});
    process.waitForFinished(30000);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    static const QRegularExpression status(QStringLiteral(R"(SDO (\d+) read, (\d+) failed)"));
    std::vector<qint64> reads;
    auto matches = status.globalMatch(err);
    while (matches.hasNext())
        reads.push_back(matches.next().captured(1).toLongLong());
    // Lines a second apart; the first and the last are partial seconds.
    if (reads.size() < 4)
        qFatal("too few status lines: %s", qPrintable(err));
    return double(reads[reads.size() - 2] - reads[1]) / double(reads.size() - 3);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--reference-slave")
        return referenceSlave();
    QCoreApplication app(argc, argv);
    const int memoryRequests = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    const QString modbusFolder = writeConfiguration(dir, QStringLiteral("Registers"), Registers - 4);

    QProcess reference;
    reference.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reference-slave")});
    waitForPort(ReferencePort);
    QProcess emulator;
    startEmulator(emulator, modbusFolder);

    // Side by side: both warmed up, then the same load on each, in turns.
    requestsPerSecond(EmulatorPort, 500);
    requestsPerSecond(ReferencePort, 500);
    constexpr int Load = 20000;
    double emulated = 0;
    double libmodbus = 0;
    for (int round = 0; round < 3; ++round) {
        emulated = std::max(emulated, requestsPerSecond(EmulatorPort, Load));
        libmodbus = std::max(libmodbus, requestsPerSecond(ReferencePort, Load));
    }
    reference.kill();
    reference.waitForFinished();
    std::printf("Modbus TCP, read 125 registers, one client on loopback (%d requests):\n", Load);
    std::printf("  emulator          %9.0f requests/s\n", emulated);
    std::printf("  libmodbus slave   %9.0f requests/s\n", libmodbus);

    const std::vector<double> latencies = pdoLatencies(500);
    std::printf("Receive PDO to its register (%zu samples): median %.0f us, 99th percentile %.0f us\n",
                latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99));

    const long before = residentKiB(emulator.processId());
    requestsPerSecond(EmulatorPort, memoryRequests);
    const long after = residentKiB(emulator.processId());
    std::printf("Emulator resident memory: %ld KiB after warming up, %ld KiB after %d more requests (%+.1f %%)\n",
                before, after, memoryRequests, 100.0 * double(after - before) / double(before));
    stopEmulator(emulator);

    const QString sdoFolder = writeConfiguration(dir, QStringLiteral("Sdo"), 1500);
    const double reads = sdoReadsPerSecond(sdoFolder);
    std::printf("Client SDO, 1500 rows against simulated nodes: %.0f rows/s, a full cycle in %.0f ms\n", reads,
                1500.0 * 1000.0 / reads);
    return 0;
}
