// Quillup's decoding of what the boot loader sends back.
#include "quillup/link/BootLoaderFrameCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView reply(data, qsizetype(size));
    (void)Quillup::BootLoaderFrameCodec::isAcknowledgement(reply);
    const Quillup::BootLoaderFrameCodec::DataReply decoded = Quillup::BootLoaderFrameCodec::decodeDataReply(reply);
    // Each decoded byte must account for at least two bytes of the reply, so a 7-byte reply may
    // yield 3 bytes at most.
    if (decoded.bytes.size() > reply.size() / 2)
        std::abort();
    return 0;
}
