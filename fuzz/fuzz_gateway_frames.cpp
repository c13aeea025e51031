// What the CAN bus brings the gateway's core: the input is a sequence of frames
// (2 bytes of identifier and flags, 1 byte of length, then the payload), each a
// millisecond after the last, with the core polled between them.
#include "FuzzGateway.h"
#include "tessaly/emulator/GatewayCore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qint64 now = 0;
    quint64 sent = 0;
    Tessaly::GatewayCore core(
        fuzzGatewayImage(), fuzzGatewayClaims(), [&sent](const QCanBusFrame &) { ++sent; }, [&now] { return now; });
    core.start();
    std::size_t at = 0;
    quint64 frames = 0;
    while (at + 3 <= size) {
        const quint16 head = quint16(data[at] << 8 | data[at + 1]);
        const int length = std::min<int>(data[at + 2] & 0x0F, 8);
        at += 3;
        const int taken = int(std::min<std::size_t>(std::size_t(length), size - at));
        QCanBusFrame frame(head & 0x7FF, QByteArray(reinterpret_cast<const char *>(data + at), taken));
        at += std::size_t(taken);
        if ((head & 0x8000) != 0)
            frame.setFrameType(QCanBusFrame::RemoteRequestFrame);
        if ((head & 0x4000) != 0)
            frame.setExtendedFrameFormat(true);
        core.handleFrame(frame);
        ++frames;
        now += 1000;
        core.poll();
        if ((head & 0x2000) != 0)
            core.writeRegister(10 + (head >> 11 & 0x3), quint16(head));
    }
    if (core.counters().framesIn != frames)
        std::abort();
    // The gateway answers no frame with a flood: what it sends is bounded by the time that passed.
    if (sent > 20 + 10 * frames)
        std::abort();
    return 0;
}
