#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

// Runs tessaly-cli with arguments and, when home is given, that workspace as
// TESSALY_HOME; exit code -1 when it did not end normally within the time. The
// test's event loop runs meanwhile, so a server of the test can answer it. Every
// command-line test starts the program through here.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    static CliRun of(const QStringList &arguments, const QString &home = {}, const QProcessEnvironment &extra = {},
                     int timeoutMs = 60000)
    {
        return run(arguments, home, extra, timeoutMs, {});
    }

    // With standard output going into outputFile (/dev/full: a disk that is full).
    static CliRun intoFile(const QStringList &arguments, const QString &outputFile)
    {
        return run(arguments, {}, {}, 60000, outputFile);
    }

private:
    static CliRun run(const QStringList &arguments, const QString &home, const QProcessEnvironment &extra,
                      int timeoutMs, const QString &outputFile)
    {
        QProcess process;
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile, QIODevice::Append);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!home.isEmpty())
            environment.insert(QStringLiteral("TESSALY_HOME"), home);
        for (const QString &name : extra.keys())
            environment.insert(name, extra.value(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TESSALY_CLI), arguments);
        CliRun result;
        if (!process.waitForStarted(timeoutMs))
            return result;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
#ifdef Q_OS_WIN
        // Windows' text-mode streams end lines with "\r\n"; the expectations with "\n".
        result.out.replace("\r\n", "\n");
        result.err.replace("\r\n", "\n");
#endif
        return result;
    }
};

// Copies the project files of a golden configuration (its input folder) to folder.
#ifdef GOLDEN_FOLDERS
inline bool copyGoldenConfiguration(const QString &golden, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QDirIterator inputs(QStringLiteral(GOLDEN_FOLDERS) + u'/' + golden + QStringLiteral("/input"),
                        {QStringLiteral("*.xml")}, QDir::Files);
    while (inputs.hasNext()) {
        const QString input = inputs.next();
        if (!QFile::copy(input, folder + u'/' + QFileInfo(input).fileName()))
            return false;
    }
    return true;
}
#endif
