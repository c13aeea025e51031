// The gateway emulator (tessaly-cli emulate, a process of its own) under load,
// side by side with references, and prints the figures:
//  1. Modbus TCP on loopback, reading 125 registers, with 1 and with 8 blocking
//     libmodbus clients: the emulator against a libmodbus slave (serving every
//     connection from one thread, as the emulator does) and against the floor, a
//     trivial server that answers every request with a fixed 259-byte reply;
//     both ratios; best of three turns;
//  2. the paced bus: the demo-like configuration with its nodes simulated at 250
//     kbit/s, its frames a second beside the bus's capacity, its bus load and the
//     emulator's CPU share of one core;
//  3. a receive PDO frame sent by an outside node until a Modbus read sees it in
//     its register, on that busy paced bus: median and 99th percentile;
//  4. the emulator's resident memory after warming up and after N requests;
//  5. a cycle of 1500 client SDO rows against simulated nodes, paced at 1 Mbit/s
//     and unpaced (--bus-rate unlimited).
// Usage: bench_emulator [requests for the memory figure, default 1000000]
//        bench_emulator --modbus-only   (figure 1 alone)

#include "canopen/CanBusPacer.h"
#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/VirtualCanPort.h"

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

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Registers = 125;
constexpr int EmulatorPort = 47381;
constexpr int ReferencePort = 47382;
constexpr int FloorPort = 47384;
constexpr quint16 CanPort = 47383;
const QString CanUrl = QStringLiteral("tcp://127.0.0.1:%1/can0").arg(CanPort);

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

// A configuration of the device with Ethernet port at canKbits: 125 registers
// from 1000 on, filled by receive PDO 0x181 (registers 1000 to 1003) and by
// sdoRows client SDO rows of nodes 2 to 16, and nodes 2 and 3 guarded every 100 ms.
QString writeConfiguration(const QTemporaryDir &dir, const QString &name, int sdoRows, int canKbits)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder + QStringLiteral("/bin"));
    writeText(folder + QStringLiteral("/ParGen.xml"),
              QStringLiteral("<Par_Gen><Select_Device_Type>1</Select_Device_Type><CAN_id>1</CAN_id>"
                             "<CAN_Baud>%1</CAN_Baud><CAN_timeoutsdo>10000</CAN_timeoutsdo><M_devid>1</M_devid>"
                             "<M_baud>7</M_baud><M_parity>0</M_parity><M_ser>0</M_ser>"
                             "<sync_producer enable_sync=\"true\" sync_time=\"100\"/>"
                             "<send_frame_nodeguard enable=\"true\" add_word_1=\"12\" add_word_2=\"13\"/></Par_Gen>")
                  .arg(canKbits));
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
    writeText(folder + QStringLiteral("/NodeGuard.xml"),
              QStringLiteral("<Node_Guarding><row NodeID=\"2\" GuardTime=\"100\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                             "<row NodeID=\"3\" GuardTime=\"100\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                             "</Node_Guarding>"));
    return folder;
}

// Starts tessaly-cli emulate and waits for its start line.
void startEmulator(QProcess &process, const QString &folder, const QStringList &extra = {})
{
    process.start(QStringLiteral(TESSALY_CLI),
                  QStringList {QStringLiteral("emulate"), folder, QStringLiteral("--can"), u"virtualcan:" + CanUrl,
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

// Requests per second of `clients` blocking clients, each reading 125 registers
// from 1000 `requests` times, all at once.
double requestsPerSecond(int port, int clients, int requests)
{
    std::vector<modbus_t *> contexts;
    for (int i = 0; i < clients; ++i) {
        modbus_t *client = modbus_new_tcp("127.0.0.1", port);
        if (!client || modbus_connect(client) != 0)
            qFatal("cannot connect to port %d", port);
        modbus_set_slave(client, 1);
        contexts.push_back(client);
    }
    std::atomic<bool> failed = false;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (modbus_t *client : contexts) {
        threads.emplace_back([client, requests, &failed] {
            std::vector<uint16_t> values(Registers);
            for (int i = 0; i < requests && !failed; ++i) {
                if (modbus_read_registers(client, 1000, Registers, values.data()) != Registers)
                    failed = true;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (modbus_t *client : contexts) {
        modbus_close(client);
        modbus_free(client);
    }
    if (failed)
        qFatal("a read failed on port %d", port);
    return double(clients) * requests / seconds;
}

int listenOn(int port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0)
        return -1;
    return listener;
}

// Serves every connection from one thread with poll(), as the emulator serves
// from its one event loop: answer(fd) handles what one connection sent, false
// when it is to be closed.
template<class Answer> int servePolling(int listener, Answer answer)
{
    std::vector<pollfd> fds {{listener, POLLIN, 0}};
    for (;;) {
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            return 1;
        for (std::size_t i = fds.size(); i-- > 1;) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !answer(fds[i].fd)) {
                ::close(fds[i].fd);
                fds.erase(fds.begin() + std::ptrdiff_t(i));
            }
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const int client = ::accept(listener, nullptr, nullptr);
            const int yes = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            fds.push_back({client, POLLIN, 0});
        }
    }
}

// The reference: libmodbus's own slave with a register map from 0 to 1999.
int referenceSlave()
{
    modbus_t *server = modbus_new_tcp("127.0.0.1", ReferencePort);
    modbus_mapping_t *map = modbus_mapping_new(0, 0, 2000, 0);
    const int listener = listenOn(ReferencePort);
    if (listener < 0)
        return 1;
    std::vector<uint8_t> query(MODBUS_TCP_MAX_ADU_LENGTH);
    return servePolling(listener, [&](int fd) {
        modbus_set_socket(server, fd);
        const int length = modbus_receive(server, query.data());
        return length > 0 && modbus_reply(server, query.data(), length, map) > 0;
    });
}

// The floor: every 12-byte request answered with a fixed 259-byte reply that
// carries its transaction identifier; no register, no check.
int floorServer()
{
    const int listener = listenOn(FloorPort);
    if (listener < 0)
        return 1;
    std::array<uint8_t, 259> reply {};
    reply[5] = 253; // length: unit, function, byte count, 250 bytes
    reply[6] = 1;
    reply[7] = 3;
    reply[8] = 250;
    return servePolling(listener, [&reply](int fd) {
        uint8_t request[12];
        if (::read(fd, request, sizeof request) != qint64(sizeof request))
            return false;
        std::array<uint8_t, 259> answer = reply;
        answer[0] = request[0];
        answer[1] = request[1];
        return ::write(fd, answer.data(), answer.size()) == qint64(answer.size());
    });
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

// The CPU time the process has used, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
    // After ") state": utime and stime are fields 14 and 15 of the line.
    return double(fields.value(12).toLongLong() + fields.value(13).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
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

// From an outside node writing a receive PDO frame to the first Modbus read that
// sees it in its register, in µs.
std::vector<double> pdoLatencies(int samples)
{
    QString error;
    Tessaly::VirtualCanPort bus(*Tessaly::VirtualCanPort::parse(CanUrl, &error));
    QModbusTcpClient client;
    client.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
    client.setConnectionParameter(QModbusDevice::NetworkPortParameter, EmulatorPort);
    if (!bus.open(&error) || !client.connectDevice()
        || !waitFor([&] { return bus.isConnected() && client.state() == QModbusDevice::ConnectedState; }, 5000))
        qFatal("cannot reach the emulator");
    waitFor([] { return false; }, 200);
    std::vector<double> latencies;
    for (int sample = 1; sample <= samples; ++sample) {
        const quint16 expected = quint16(sample);
        QByteArray payload(8, '\0');
        payload[0] = char(expected >> 8);
        payload[1] = char(expected & 0xFF);
        QElapsedTimer timer;
        timer.start();
        bus.send(QCanBusFrame(0x181, payload));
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

// What the status lines of a run say, a second apart: a number per line.
std::vector<double> statusFigures(const QString &err, const QRegularExpression &figure)
{
    std::vector<double> values;
    auto matches = figure.globalMatch(err);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        double value = 0;
        for (int group = 1; group <= figure.captureCount(); ++group)
            value += match.captured(group).toDouble();
        values.push_back(value);
    }
    return values;
}

// Per second over the whole seconds of the run (the first and the last lines are partial).
double perSecond(const std::vector<double> &counts)
{
    if (counts.size() < 4)
        qFatal("too few status lines");
    return (counts[counts.size() - 2] - counts[1]) / double(counts.size() - 3);
}

struct PacedRun
{
    double framesPerSecond = 0;
    double load = 0;
    double cpuShare = 0;
    double sdoPerSecond = 0;
};

// The emulator with its nodes simulated for `seconds`, its figures from its status lines.
PacedRun pacedRun(const QString &folder, int seconds, const QStringList &extra = {})
{
    QProcess process;
    startEmulator(
        process, folder,
        QStringList {QStringLiteral("--simulate-nodes"), QStringLiteral("--duration"), QString::number(seconds)}
            + extra);
    const double cpuStart = cpuSeconds(process.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::msleep(ulong(seconds - 1) * 1000);
    const double cpu = cpuSeconds(process.processId()) - cpuStart;
    const double elapsed = double(wall.elapsed()) / 1000;
    process.waitForFinished(30000);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    PacedRun run;
    run.framesPerSecond
        = perSecond(statusFigures(err, QRegularExpression(QStringLiteral(R"(CAN (\d+) in, (\d+) out)"))));
    run.sdoPerSecond = perSecond(statusFigures(err, QRegularExpression(QStringLiteral(R"(SDO (\d+) read)"))));
    const std::vector<double> loads = statusFigures(err, QRegularExpression(QStringLiteral(R"(bus load (\d+) %)")));
    run.load = loads.size() >= 2 ? loads[loads.size() - 2] : 0;
    run.cpuShare = 100.0 * cpu / elapsed;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--reference-slave")
        return referenceSlave();
    if (argc > 1 && QByteArray(argv[1]) == "--floor-server")
        return floorServer();
    QCoreApplication app(argc, argv);
    const bool modbusOnly = argc > 1 && QByteArray(argv[1]) == "--modbus-only";
    const int memoryRequests = argc > 1 && !modbusOnly ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    const QString modbusFolder = writeConfiguration(dir, QStringLiteral("Registers"), Registers - 4, 1000);

    QProcess reference;
    reference.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reference-slave")});
    QProcess floor;
    floor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--floor-server")});
    waitForPort(ReferencePort);
    waitForPort(FloorPort);
    QProcess emulator;
    // The Modbus side alone: the bus unpaced and idle.
    startEmulator(emulator, modbusFolder, {QStringLiteral("--bus-rate"), QStringLiteral("unlimited")});

    std::printf("1. Modbus TCP, read 125 registers, on loopback, best of 3 turns:\n");
    for (int clients : {1, 8}) {
        const int load = 40000 / clients;
        for (int port : {EmulatorPort, ReferencePort, FloorPort})
            requestsPerSecond(port, clients, 500);
        double emulated = 0;
        double libmodbus = 0;
        double floorRate = 0;
        for (int round = 0; round < 3; ++round) {
            emulated = std::max(emulated, requestsPerSecond(EmulatorPort, clients, load));
            libmodbus = std::max(libmodbus, requestsPerSecond(ReferencePort, clients, load));
            floorRate = std::max(floorRate, requestsPerSecond(FloorPort, clients, load));
        }
        std::printf("   %d connection%s: emulator %.0f, libmodbus slave %.0f, floor %.0f requests/s: "
                    "%.2f x libmodbus, %.2f x the floor\n",
                    clients, clients == 1 ? "" : "s", emulated, libmodbus, floorRate, emulated / libmodbus,
                    emulated / floorRate);
    }
    reference.kill();
    floor.kill();
    reference.waitForFinished();
    floor.waitForFinished();
    if (modbusOnly) {
        stopEmulator(emulator);
        return 0;
    }

    const long before = residentKiB(emulator.processId());
    requestsPerSecond(EmulatorPort, 1, memoryRequests);
    const long after = residentKiB(emulator.processId());
    stopEmulator(emulator);

    // The paced bus at 250 kbit/s: SDO rows of 2-byte objects, guarding and SYNC.
    const QString pacedFolder = writeConfiguration(dir, QStringLiteral("Paced"), 20, 250);
    const PacedRun paced = pacedRun(pacedFolder, 8);
    // The largest frame of the run, an SDO frame of 8 bytes, takes at most 135 bits.
    const QCanBusFrame sdoFrame
        = CanOpen::CanFrameCodec::sdo({CanOpen::SdoMessage::Kind::UploadRequest, 2, 0x2000, 0, {}, 0, false});
    const double capacity = 250000.0 / CanOpen::CanBusPacer::bitsOnWire(sdoFrame);
    std::printf("2. Paced bus at 250 kbit/s, 20 SDO rows and 2 guarded nodes simulated: %.0f frames/s "
                "(the bus carries %.0f frames/s of 8-byte SDO frames, more of the shorter guarding and SYNC "
                "frames), bus load %.0f %%, %.0f SDO rows/s, emulator CPU %.1f %% of one core\n",
                paced.framesPerSecond, capacity, paced.load, paced.sdoPerSecond, paced.cpuShare);
    const PacedRun unpaced = pacedRun(pacedFolder, 6, {QStringLiteral("--bus-rate"), QStringLiteral("unlimited")});
    std::printf("   the same unpaced (--bus-rate unlimited): %.0f frames/s, emulator CPU %.1f %% of one core\n",
                unpaced.framesPerSecond, unpaced.cpuShare);

    QProcess busy;
    startEmulator(busy, pacedFolder, {QStringLiteral("--simulate-nodes")});
    const std::vector<double> latencies = pdoLatencies(300);
    stopEmulator(busy);
    std::printf("3. Outside receive PDO to its register on that busy bus (%zu samples): median %.0f us, "
                "99th percentile %.0f us\n",
                latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99));

    std::printf("4. Emulator resident memory: %ld KiB after warming up, %ld KiB after %d more requests (%+.1f %%)\n",
                before, after, memoryRequests, 100.0 * double(after - before) / double(before));

    const QString sdoFolder = writeConfiguration(dir, QStringLiteral("Sdo"), 1500, 1000);
    const PacedRun sdoPaced = pacedRun(sdoFolder, 6);
    const PacedRun sdoUnpaced = pacedRun(sdoFolder, 6, {QStringLiteral("--bus-rate"), QStringLiteral("unlimited")});
    std::printf("5. Client SDO, 1500 rows against simulated nodes: paced at 1 Mbit/s %.0f rows/s (a cycle in %.0f "
                "ms), unpaced %.0f rows/s (%.0f ms)\n",
                sdoPaced.sdoPerSecond, 1500.0 * 1000.0 / sdoPaced.sdoPerSecond, sdoUnpaced.sdoPerSecond,
                1500.0 * 1000.0 / sdoUnpaced.sdoPerSecond);
    return 0;
}
