#include "tessaly/common/PlainFileName.h"

#include <QChar>

namespace Tessaly {

bool isPlainFileName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(u'\0')))
        return false;
#ifdef Q_OS_WIN
    // Windows drops trailing dots and blanks from the last name of a path, so
    // ".. " or "..." would name the folder itself or the folder above it.
    QStringView core = name;
    while (!core.isEmpty() && (core.back() == u'.' || core.back() == u' '))
        core.chop(1);
    if (core.isEmpty())
        return false;
#endif
    return true;
}

} // namespace Tessaly
