#pragma once

#include <QString>

#include <functional>

class QObject;
class QUrl;

namespace Tessaly {

// The outcome of one HTTP GET: the body as text, or why there is none.
struct HttpTextAnswer
{
    QString text;
    // Empty when the server answered with a success status.
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

// Fetches a text over HTTP without blocking: Qt Network in the programs, a stand-in
// in tests. The answer arrives later from the event loop, exactly once, and not at
// all once context is destroyed.
class HttpTextSource
{
public:
    virtual ~HttpTextSource() = default;

    virtual void get(const QUrl &url, QObject *context, std::function<void(const HttpTextAnswer &)> done) = 0;
};

} // namespace Tessaly
