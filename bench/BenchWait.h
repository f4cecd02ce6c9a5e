#pragma once
// Waiting for a worker's result in a benchmark.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

// Sleeps in the event loop until done() holds: the GUI thread waits for events as the
// program's own loop does.  (processEvents with a time limit never waits: it would poll on and
// take a core from the threads being timed.)
template <typename Pred>
void BenchWait(Pred done, int timeoutMs = 120000)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(100);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
