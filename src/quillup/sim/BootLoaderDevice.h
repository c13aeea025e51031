#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace Quillup::Sim {

// The device's boot loader as the updater meets it on the line: frames in,
// replies out, a flash memory behind them, and faults to inject. It has no clock
// and no port; a transport feeds it (SimulatedTransport in-process,
// PtyBootLoader on a pseudo-terminal). Its replies are built here from the
// protocol, independently of the updater's own codec.
class BootLoaderDevice final
{
public:
    // Counts apply to the next frames of their kind once armedAfterFrames frames
    // have been received.
    struct Faults
    {
        int armedAfterFrames = 0;
        int wrongChecksums = 0; // data replies whose checksum digits are wrong
        int missingAcknowledgements = 0; // write frames lost on the line: not stored, not answered
        int refusals = 0; // write frames answered with a refusal, not stored
        int unstoredWrites = 0; // write frames acknowledged but not stored
        int silentAfterFrames = -1; // stops answering after this many frames (-1: never)
        int unplugAfterFrames = -1; // the line disappears after this many frames (-1: never)
        bool silentProtection = false; // no reply to a read of the protection word
        int replyPieceSize = 0; // replies leave in pieces of this many characters (0: whole)
        int pieceGapMs = 0; // pause between pieces
        int replyDelayMs = 0; // every reply leaves this long after its frame
        int acknowledgementTail = 0; // blanks the device sends after each "O.K." before its carriage return
    };

    struct Frame
    {
        int command = 0; // 2 write, 3 read, 0 when the header did not parse
        qint32 address = 0;
        QByteArray data; // the bytes of a write frame
        bool answered = false;
    };

    static constexpr int FlashSize = 0x040000;

    BootLoaderDevice();

    Faults &faults() { return m_faults; }
    const Faults &faults() const { return m_faults; }

    void setProtectionWord(quint32 word);
    void loadFlash(qint32 address, QByteArrayView bytes);
    QByteArray flash(qint32 address, int size) const;

    // Characters from the updater; returns the characters of the replies to every
    // frame that they complete.
    QByteArray receive(QByteArrayView characters);

    const QList<Frame> &frames() const { return m_frames; }
    bool isUnplugged() const { return m_unplugged; }

private:
    QByteArray handleFrame(QByteArrayView text);
    QByteArray readReply(Frame &frame);
    QByteArray writeReply(Frame &frame, QByteArrayView text);
    bool takeFault(int &count) const;

    QByteArray m_flash;
    QByteArray m_pending;
    Faults m_faults;
    QList<Frame> m_frames;
    bool m_unplugged = false;
};

} // namespace Quillup::Sim
