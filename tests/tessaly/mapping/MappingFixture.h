#pragma once

#include "tessaly/i18n/StringTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The English texts, as the dialogs show them by default.
inline const Tessaly::StringTable &englishStrings()
{
    static const Tessaly::StringTable strings = [] {
        Tessaly::StringTable table;
        table.buildDefaultTable();
        return table;
    }();
    return strings;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
