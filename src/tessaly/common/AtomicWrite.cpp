/*
 * Treats one file as a set of one, handing it to FileSetWriter's write.
 */
#include "tessaly/common/AtomicWrite.h"

#include "tessaly/common/FileSetWriter.h"

namespace Tessaly {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    return FileSetWriter().write({{path, bytes}}, error);
}

} // namespace Tessaly
