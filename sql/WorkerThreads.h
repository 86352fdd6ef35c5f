#pragma once
// Work that runs on threads of its own, each result handed to the owner's
// thread by a queued call. Every thread is joined: when its result arrives,
// and at the latest when this object goes (results not yet handed over are
// then dropped).

#include "db/LibraryThread.h"
#include "ui/PostTo.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <thread>

class CWorkerThreads
{
public:
    explicit CWorkerThreads(QObject* owner) : m_owner(owner) {}
    ~CWorkerThreads()
    {
        for (auto& [id, thread] : m_threads)
            thread.join();
    }
    CWorkerThreads(const CWorkerThreads&) = delete;
    CWorkerThreads& operator=(const CWorkerThreads&) = delete;

    // Runs work() on a new thread, then done(result) on the owner's.
    template <typename Work, typename Done>
    void Start(Work work, Done done)
    {
        const uint64_t id = ++m_last;
        m_threads.emplace(id, std::thread([this, id, work = std::move(work), done = std::move(done)]() mutable {
                              CLibraryThread library;
                              auto result = work();
                              PostTo(m_owner, [this, id, done = std::move(done), result = std::move(result)] {
                                  const auto thread = m_threads.find(id);
                                  thread->second.join();
                                  m_threads.erase(thread);
                                  done(result);
                              });
                          }));
    }

private:
    QObject* m_owner;
    std::map<uint64_t, std::thread> m_threads;
    uint64_t m_last = 0;
};
