// Quillup's decoding of what the boot loader sends back.
#include "quillup/link/FrameCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView reply(data, qsizetype(size));
    (void)Quillup::FrameCodec::isAcknowledgement(reply);
    const Quillup::FrameCodec::DataReply decoded = Quillup::FrameCodec::decodeDataReply(reply);
    if (decoded.bytes.size() > reply.size() / 2)
        std::abort();
    return 0;
}
