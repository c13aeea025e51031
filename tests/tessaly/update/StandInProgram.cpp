// Stands in for an updater in tests: writes its working folder and its arguments,
// one per line, to started.txt in its working folder, sleeps for
// STAND_IN_SLEEP_MS, writes ended.txt, and exits with STAND_IN_EXIT_CODE.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile started(QDir::current().filePath(QStringLiteral("started.txt")));
    if (!started.open(QIODevice::WriteOnly))
        return 100;
    started.write(QDir::currentPath().toUtf8() + '\n');
    for (const QString &argument : app.arguments().mid(1))
        started.write(argument.toUtf8() + '\n');
    started.close();

    QThread::msleep(qEnvironmentVariableIntValue("STAND_IN_SLEEP_MS"));
    QFile ended(QDir::current().filePath(QStringLiteral("ended.txt")));
    if (!ended.open(QIODevice::WriteOnly))
        return 101;
    return qEnvironmentVariableIntValue("STAND_IN_EXIT_CODE");
}
