#pragma once
// How long the event loop is kept from turning: a timer ticks on it, and the
// longest interval between ticks (the interval itself included) is kept.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class CLoopGap
{
public:
    explicit CLoopGap(int intervalMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }

    // Starts the clock and the ticks anew.
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }

    // Nanoseconds since Start.
    qint64 Elapsed() const { return m_clock.nsecsElapsed(); }
    // The longest interval in nanoseconds, the one still running included.
    qint64 Longest() const { return std::max(m_longest, m_clock.nsecsElapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
