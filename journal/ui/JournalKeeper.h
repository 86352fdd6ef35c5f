#pragma once
// Keeps the query tabs of this process in the journal and every statement
// they run in the history. A tab's text is written 500 ms after it last
// changed, and at most 500 ms after its first change not yet written (so
// typing on is written twice a second), and at once on Execute, Save, Load
// and close; the writing happens on the writer's thread, the window's thread
// only takes the text: a big tab's a slice at a time between events, except
// when it closes. At start it reads what earlier processes left and
// offers to open those tabs again. History entries are gathered and written
// in one transaction per batch: at most 200 ms after the first of them,
// before the History list is read, and at the end. When the state database
// cannot be used, the program works as without it; the status bar says so
// once and keeps a mark for as long as writes fail.

#include "journal/StateStore.h"
#include "journal/TabJournal.h"
#include "ui/IQueryTabJournal.h"
#include "ui/IStatementHistory.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

class CJournalWriter;
class CSlicedText;
class IFrame;
class QTimer;
class QWidget;

class CJournalKeeper : public QObject, public IQueryTabJournal, public IStatementHistory
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 500;
    // A tab's text larger than this (in characters) is taken a slice at a time.
    static constexpr int kSlicedAbove = 1 << 20;
    static constexpr int kHistoryBatchMs = 200;

    // keepTabs is the setting. The state database at path is opened by
    // BeginOpening, or else by the first call below.
    CJournalKeeper(IFrame& frame, const std::string& path, bool keepTabs);
    // Ends the writer's thread after everything queued is written.
    ~CJournalKeeper() override;

    // Opens the state database (repairing a damaged one) and reads what
    // earlier sessions left, on a thread of its own; the first call below
    // waits for it.
    void BeginOpening();
    // The text for the status bar after start: a repaired or unusable state database.
    const std::string& StartNotice();
    bool IsKeeping();
    const std::string& SessionId() const { return m_session; }

    // Reopens the tabs of sessions that ended keeping them, then offers to
    // reopen those of sessions that did not end normally; open makes a tab.
    void OfferRestore(QWidget* owner, const std::function<void(const CJournalTab&)>& open);

    void SetKeepTabs(bool keep) { m_keepTabs = keep; }
    // The window is about to close its tabs: with the setting on they stay in
    // the journal. ExitRefused: a tab refused, the ones closed meanwhile are closed.
    void BeginExit();
    void ExitRefused();
    // The window closed normally.
    void SessionEnded();

    // For the History list: the state database its searcher reads (empty
    // when none is kept), the entries gathered so far queued for writing.
    std::string HistoryPath();
    std::vector<CClosedTab> ClosedTabs();

    void TabChanged(IJournalledTab& tab) override;
    void TabCursorMoved(IJournalledTab& tab) override;
    void TabWriteNow(IJournalledTab& tab) override;
    void TabClosed(IJournalledTab& tab) override;
    void Record(CHistoryEntry entry) override;

signals:
    // Relayed from the writer: a tab's row was written (or removed), a batch of statements kept.
    void TabWritten(qint64 tab);
    void HistoryWritten(int entries);

private:
    struct CTracked
    {
        int64_t id = 0;
        QTimer* timer = nullptr;
        // Runs from the first change the journal does not hold yet.
        QElapsedTimer unwritten;
        bool written = false;
        // The text changed since it was last written.
        bool textChanged = true;
        int64_t position = 0;
        std::string caption;
        bool positionFixed = false;
        // The text being taken a slice at a time.
        CSlicedText* reading = nullptr;
    };

    // On the opening thread: opens the store and reads the tabs left; false
    // when it cannot be used.
    bool OpenStore();
    // Waits for the opening (begun if it was not), then starts the writer on an opened store.
    void Opened();
    CTracked& Track(IJournalledTab& tab);
    // The tab's row but its text.
    static CJournalTab Row(const CTracked& tracked, CQueryTabSnapshot shown);
    // atOnce: the text is taken now, however big (the tab is closing).
    void Write(IJournalledTab& tab, CTracked& tracked, bool atOnce = false);
    // Queues the write of the tab as shown, with the raw text given.
    void WriteText(CTracked& tracked, CQueryTabSnapshot shown, QString raw);
    // The tab's caption and, unless fixed, its place, as they are now.
    void UpdatePlace(IJournalledTab& tab, const std::string& caption, CTracked& tracked);
    // A failing kind of write stays marked in the status bar until one of
    // that kind succeeds; the first failure is also the status text.
    void OnWriteFailed(const QString& reason, bool history);
    void WriteSucceeded(bool history);
    void ShowFailures();
    // Debounced, but written at most kDebounceMs after the first change not yet written.
    void Schedule(CTracked& tracked);
    // Queues the entries gathered for writing.
    void FlushHistory();
    template <typename F> void Queue(F&& call);

    IFrame& m_frame;
    bool m_keepTabs;
    std::string m_session;
    CStateStore m_store;
    CLeftTabs m_left;
    std::string m_notice;
    bool m_failureShown = false;
    // Why tab writes and history writes fail now; empty while they succeed.
    std::string m_tabsFailing;
    std::string m_historyFailing;
    bool m_exiting = false;
    std::vector<int64_t> m_closedOnExit;
    int64_t m_nextTab = 1;
    std::map<IJournalledTab*, CTracked> m_tabs;
    std::vector<CHistoryEntry> m_history;
    QTimer* m_historyTimer = nullptr;
    QThread m_thread;
    CJournalWriter* m_writer = nullptr;
    std::string m_path;
    bool m_begun = false;
    // Until Opened: the opening thread alone uses the store, the tabs left and the notice.
    std::future<bool> m_opening;
};
