#pragma once

#include "tessaly/options/HttpTextSource.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

// Answers every GET from the event loop with the scripted answer and notes the
// address asked, so that no test of a window goes out on the network.
class ScriptedHttpTextSource final : public Tessaly::HttpTextSource
{
public:
    void get(const QUrl &url, QObject *context, std::function<void(const Tessaly::HttpTextAnswer &)> done) override
    {
        requested.append(url);
        QTimer::singleShot(0, context, [done = std::move(done), answer = answer] { done(answer); });
    }

    Tessaly::HttpTextAnswer answer {QString(), QStringLiteral("not scripted")};
    QList<QUrl> requested;
};
