#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback port no program listens on at the moment, chosen by the system, for a
// test's own servers: two suites running on one machine do not meet on it.
inline int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
