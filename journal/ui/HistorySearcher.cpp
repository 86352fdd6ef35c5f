/*
 * Runs history searches on one worker thread that sleeps until a request is set. The mutex guards
 * the single request slot and the quit flag, while the atomic m_latest tells a running search that
 * it is out of date. Results go back as a Found signal posted to this object's thread.
 */
#include "journal/ui/HistorySearcher.h"

#include "journal/StateStore.h"
#include "ui/PostTo.h"

#include <memory>

namespace {

// Entries looked at between two looks for a newer search.
constexpr size_t kStep = 20000;

} // namespace

CHistorySearcher::CHistorySearcher(std::string path) : m_path(std::move(path))
{
    m_thread = std::thread(&CHistorySearcher::ThreadMain, this);
}

CHistorySearcher::~CHistorySearcher()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    // No request carries -1 when callers count up from 0, so a search going on stops after its
    // current step and posts nothing. The join then ends before the members the thread uses are
    // destroyed.
    m_latest = -1;
    m_wake.notify_all();
    m_thread.join();
}

void CHistorySearcher::Find(int search, std::string text, size_t limit, int64_t below)
{
    {
        std::lock_guard lock(m_mutex);
        // There is one slot, not a queue: a request not yet taken is replaced by the newer one.
        m_request = CRequest{search, std::move(text), limit, below};
    }
    m_latest = search;
    m_wake.notify_all();
}

void CHistorySearcher::ThreadMain()
{
    CStateStore store;
    bool opened = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_request; });
        if (m_quit)
            return;
        const CRequest request = std::move(*m_request);
        m_request.reset();
        lock.unlock();
        // A failed open is tried again at the next request. Repair is off, so this connection does
        // not move a damaged file aside.
        if (!opened)
            opened = store.Open(m_path, false);
        auto page = std::make_shared<CHistoryPage>();
        page->below = request.below;
        // Without a database the loop is skipped and an empty page marked as the end goes out, so
        // the asker stops waiting.
        page->atEnd = !opened;
        while (opened && !page->atEnd && page->entries.size() < request.limit && m_latest == request.search) {
            // Each step asks for what is still lacking: with 150 of 200 entries found, at most 50
            // more.
            CHistoryPage step = CQueryHistory(store.Db()).Find(request.text, request.limit - page->entries.size(),
                                                               page->below, kStep);
            for (CHistoryEntry& entry : step.entries)
                page->entries.push_back(std::move(entry));
            page->below = step.below;
            page->atEnd = step.atEnd;
        }
        if (m_latest == request.search)
            PostTo(this, [this, search = request.search, page] { emit Found(search, *page); });
        lock.lock();
    }
}
