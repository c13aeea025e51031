// Prints how long the update dialog's echo check takes against a host that answers
// at once (127.0.0.1): two requests and their replies, through the system's ICMP
// socket, from the start of the check to its outcome.

#include "tessaly/update/EchoCheck.h"
#include "tessaly/update/IcmpEchoClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace Tessaly;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    QTextStream out(stdout);

    IcmpEchoClient client;
    EchoCheck check(client);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        bool answered = false;
        QEventLoop loop;
        const auto connection = QObject::connect(&check, &EchoCheck::finished, &loop, [&](bool result) {
            answered = result;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        check.start(QStringLiteral("127.0.0.1"));
        if (check.isRunning())
            loop.exec();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        QObject::disconnect(connection);
        if (!answered) {
            out << "127.0.0.1 did not answer: "
                << (check.errorText().isEmpty() ? QStringLiteral("no reply") : check.errorText()) << '\n';
            return 1;
        }
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    out << "echo check against 127.0.0.1, " << rounds << " rounds (goal < 50 ms)\n"
        << "  median " << QString::number(times[times.size() / 2], 'f', 3) << " ms, max "
        << QString::number(times.back(), 'f', 3) << " ms, first " << QString::number(first, 'f', 3) << " ms\n";
    return 0;
}
