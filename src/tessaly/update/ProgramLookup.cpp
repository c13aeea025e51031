/*
 * Joins the platform's file name to each of two folders fixed at construction and tests the disk
 * anew on every find(), so a program installed later is found.
 */
#include "tessaly/update/ProgramLookup.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly {

ProgramLookup::ProgramLookup(const QString &programFolder, const QString &executableFolder)
    : m_programFolder(programFolder)
    , m_executableFolder(executableFolder)
{
}

QString ProgramLookup::executableName(QStringView name)
{
#ifdef Q_OS_WIN
    return name + u".exe";
#else
    return name.toString();
#endif
}

QString ProgramLookup::find(QStringView name) const
{
    const QString fileName = executableName(name);
    const QString inProgramFolder = QDir(m_programFolder).absoluteFilePath(fileName);
    for (const QString &path : {inProgramFolder, QDir(m_executableFolder).absoluteFilePath(fileName)}) {
        const QFileInfo info(path);
        // A folder of that name or a file without execute permission does not count, and the next
        // candidate is tried.
        if (info.isFile() && info.isExecutable())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir::cleanPath(inProgramFolder);
}

} // namespace Tessaly
