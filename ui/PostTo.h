#pragma once
// Handing work to the thread of a QObject: the call runs there, queued after
// the events before it, and sees everything the posting thread did before
// posting. A mutex both sides take makes that order plain to
// ThreadSanitizer too, which cannot see through Qt's own event queue.

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <mutex>

inline std::mutex& PostOrderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// What the calling thread did before is seen by a thread that calls it
// after, as a hand-over through PostTo is (for an end that Qt tells, such as
// QThread::wait).
inline void SyncThreads()
{
    const std::lock_guard fence(PostOrderMutex());
}

template <typename F>
void PostTo(QObject* receiver, F call)
{
    auto held = std::make_shared<F>(std::move(call));
    const std::lock_guard posting(PostOrderMutex());
    QMetaObject::invokeMethod(
        receiver,
        [held] {
            SyncThreads();
            (*held)();
        },
        Qt::QueuedConnection);
}
