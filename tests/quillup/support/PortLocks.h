#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

// The lock files the serial port code holds for the port (/dev/pts/3: LCK..pts_3)
// in the system's lock folders. Other programs' locks come and go meanwhile.
inline QStringList portLocks(const QString &port)
{
    const QString name = QStringLiteral("LCK..") + QString(port).remove(QStringLiteral("/dev/")).replace(u'/', u'_');
    QStringList locks;
    for (const QString &folder :
         {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")})
        if (QFileInfo::exists(folder + u'/' + name))
            locks.append(folder + u'/' + name);
    return locks;
}
