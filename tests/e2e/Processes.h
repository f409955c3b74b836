#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>

// Polls condition until it holds or timeoutMs has passed, serving events meanwhile.
inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (condition())
            return true;
        QTest::qWait(50);
    }
    return condition();
}

// True when condition holds all through the next ms milliseconds: for what
// must not happen, checked until the program has had every chance to do it.
inline bool Holds(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (!condition())
            return false;
        QTest::qWait(50);
    }
    return condition();
}

// Asks a helper process to end, and kills it if it will not.
inline void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Ends a process the way a crash or kill -9 would: nothing of it runs on.
inline void StopHard(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished();
}
