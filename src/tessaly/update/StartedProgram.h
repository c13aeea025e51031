#pragma once

#include <QObject>

namespace Tessaly {

// A program that was started and may still run. It reports its end once. Deleting
// it while the program runs stops the program; to let a program outlive the wait,
// hand it to release().
class StartedProgram : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartedProgram)

public:
    using QObject::QObject;
    ~StartedProgram() override = default;

    virtual bool isRunning() const = 0;

    // Asks the program to end (on Unix: SIGTERM), ends it for good when it has not
    // ended shortly after, and returns once it has ended.
    virtual void terminate() = 0;

    // Lets the program run on after nobody waits for it: the object deletes itself
    // once the program has ended.
    virtual void release() = 0;

Q_SIGNALS:
    // crashed when the program did not end by itself; exitCode is its exit status
    // otherwise.
    void ended(bool crashed, int exitCode);
};

} // namespace Tessaly
