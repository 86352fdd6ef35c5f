#pragma once
// Searches the statement history on a thread of its own, through its own
// connection to the state database: the window's thread never reads the
// file. Each search looks at every entry, newest first, a page at a time; a
// newer search stops the one going on.

#include "journal/QueryHistory.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CHistorySearcher : public QObject
{
    Q_OBJECT
public:
    explicit CHistorySearcher(std::string path);
    // Stops the search going on and joins the thread.
    ~CHistorySearcher() override;

    // Asks for up to limit more entries whose statement holds the text,
    // below the id given (0: from the newest); Found answers with the same
    // search number, which must grow with each new search.
    void Find(int search, std::string text, size_t limit, int64_t below);

signals:
    // On the window's thread. A database that cannot be read finds nothing.
    void Found(int search, const CHistoryPage& page);

private:
    struct CRequest
    {
        int search = 0;
        std::string text;
        size_t limit = 0;
        int64_t below = 0;
    };

    void ThreadMain();

    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<CRequest> m_request;
    bool m_quit = false;
    // The newest search asked for: an older one stops between its steps.
    std::atomic<int> m_latest{0};
    std::thread m_thread;
};
