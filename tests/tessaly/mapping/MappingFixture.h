#pragma once

#include "support/EnglishStrings.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

// How the common form ends every project file.
inline QByteArray projectFile(const QByteArray &content)
{
    return content + "<!--SW_VERSION = 2.001-->";
}

// A receive PDO table of frames with these dimensions.
inline QByteArray receivePdos(const QList<QByteArray> &dimensions)
{
    QByteArray xml = "<rpdodef>";
    int cobId = 0x181;
    for (const QByteArray &dimension : dimensions)
        xml += "<row cobid=\"" + QByteArray::number(cobId++) + "\" dimension=\"" + dimension + "\"/>";
    return xml + "</rpdodef>";
}
