/*
 * Two indices close in from both ends, so blank text gives an empty view and no character is
 * copied.
 */
#include "tessaly/common/TrimControl.h"

namespace Tessaly {

QStringView trimControl(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace Tessaly
