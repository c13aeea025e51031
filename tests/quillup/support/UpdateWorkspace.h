#pragma once

#include "quillup/sim/BootLoaderDevice.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The configurator's workspace in miniature for an update: the firmware file in
// MASTER, the configuration's bin folder, and the read-back files left behind. For
// as long as it lives it is the system's temporary folder too (TMPDIR), where the
// read-back files go.
struct UpdateWorkspace
{
    UpdateWorkspace()
        : m_oldTemporaryFolder(qgetenv("TMPDIR"))
    {
        QDir(folder.path()).mkpath(QStringLiteral("MASTER"));
        QDir(folder.path()).mkpath(QStringLiteral("PROJECTS/Demo/bin"));
        QDir(folder.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toLocal8Bit());
    }
    ~UpdateWorkspace()
    {
        if (m_oldTemporaryFolder.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTemporaryFolder);
    }
    UpdateWorkspace(const UpdateWorkspace &) = delete;
    UpdateWorkspace &operator=(const UpdateWorkspace &) = delete;

    QString firmwareFile() const { return folder.filePath(QStringLiteral("MASTER/sim40917.sim")); }
    // With the trailing separator the configurator passes.
    QString imageFolder() const { return folder.filePath(QStringLiteral("PROJECTS/Demo/bin")) + QLatin1Char('/'); }
    QString imageFile() const { return imageFolder() + QLatin1String("bank.bin"); }

    QStringList readBackFiles() const
    {
        const QStringList filter {QStringLiteral("*.b79")};
        return QDir(folder.filePath(QStringLiteral("MASTER"))).entryList(filter, QDir::Files)
            + QDir(imageFolder()).entryList(filter, QDir::Files)
            + QDir(folder.filePath(QStringLiteral("tmp"))).entryList(filter, QDir::Files);
    }

    QTemporaryDir folder;

private:
    QByteArray m_oldTemporaryFolder;
};

// Bytes that differ from block to block, so that a block in the wrong place shows.
inline QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * seed + i / 256 + 1);
    return bytes;
}

inline QString statusLine(const char *init, const char *firmware, const char *project)
{
    return QStringLiteral("INIT: %1 | FIRMWARE: %2 | PROJECT: %3")
        .arg(QLatin1String(init), QLatin1String(firmware), QLatin1String(project));
}

// The block addresses a transfer of size bytes from first goes through.
inline QList<qint32> blocks(qint32 first, int size)
{
    QList<qint32> addresses;
    for (qint32 offset = 0; offset < size; offset += 128)
        addresses.append(first + offset);
    return addresses;
}

// The addresses of the frames with this command between first and last, in order.
inline QList<qint32> frameAddresses(const QList<Quillup::Sim::BootLoaderDevice::Frame> &frames, int command,
                                    qint32 first, qint32 last)
{
    QList<qint32> addresses;
    for (const Quillup::Sim::BootLoaderDevice::Frame &frame : frames) {
        if (frame.command == command && frame.address >= first && frame.address <= last)
            addresses.append(frame.address);
    }
    return addresses;
}
