/*
 * Keeps open query tabs and run statements on disk without doing the writing on the window's
 * thread. The database is opened in the background, and the other entry points first pass through
 * Opened(), which waits for that once and then starts the writer and its thread. Changes to a tab
 * start a timer; when it fires, Write() takes a snapshot and queues it for the writer, and
 * statements are queued in batches. If opening fails, m_writer stays null and nothing is kept. An
 * exit goes through BeginExit, the closing of tabs, and then SessionEnded or ExitRefused.
 */
#include "journal/ui/JournalKeeper.h"

#include "journal/ProcessIdentity.h"
#include "journal/ui/JournalWriter.h"
#include "journal/ui/SlicedText.h"
#include "ui/IFrame.h"
#include "ui/PostTo.h"
#include "ui/Prompter.h"

#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

const char kNotKept[] = "Query tabs are not being kept: ";
const char kHistoryNotKept[] = "Statements are not being kept in the history: ";

} // namespace

CJournalKeeper::CJournalKeeper(IFrame& frame, const std::string& path, bool keepTabs)
    : m_frame(frame), m_keepTabs(keepTabs), m_session(NewSessionId()), m_historyTimer(new QTimer(this)), m_path(path)
{
    m_historyTimer->setSingleShot(true);
    m_historyTimer->setInterval(kHistoryBatchMs);
    connect(m_historyTimer, &QTimer::timeout, this, &CJournalKeeper::FlushHistory);
}

void CJournalKeeper::BeginOpening()
{
    if (std::exchange(m_begun, true))
        return;
    m_opening = std::async(std::launch::async, [this] { return OpenStore(); });
}

// Runs on the async thread. It fills m_notice, m_left and m_store, which the window's thread must
// not touch until Opened() has taken the result.
bool CJournalKeeper::OpenStore()
{
    if (!m_store.Open(m_path, true)) {
        m_notice = kNotKept + m_store.Error();
        return false;
    }
    if (!m_store.MovedAside().empty())
        m_notice = "The state database was damaged; it was moved to " + m_store.MovedAside() +
                   " and a new one made";
    // This runs before the writer starts the new session, so the tabs found come from earlier
    // ones.
    m_left = CTabJournal(m_store.Db()).FindLeftTabs(
        [](const CProcessIdentity& process) { return process.IsRunning(); });
    return true;
}

void CJournalKeeper::Opened()
{
    BeginOpening();
    // get() below leaves the future invalid, so the work after this point is done once and later
    // calls return here.
    if (!m_opening.valid())
        return;
    if (!m_opening.get()) {
        m_failureShown = true;
        m_frame.SetMark("journal", m_notice);
        return;
    }
    // The writer has no parent, since Qt does not move an object with a parent to another thread.
    // The destructor deletes it.
    m_writer = new CJournalWriter(m_path, m_session);
    m_writer->moveToThread(&m_thread);
    // The mark follows each outcome before it is relayed.
    connect(m_writer, &CJournalWriter::TabWritten, this, [this] { WriteSucceeded(false); });
    connect(m_writer, &CJournalWriter::HistoryWritten, this, [this] { WriteSucceeded(true); });
    connect(m_writer, &CJournalWriter::TabWritten, this, &CJournalKeeper::TabWritten);
    connect(m_writer, &CJournalWriter::HistoryWritten, this, &CJournalKeeper::HistoryWritten);
    connect(m_writer, &CJournalWriter::Failed, this, &CJournalKeeper::OnWriteFailed);
    m_thread.setObjectName(QStringLiteral("journal writer"));
    m_thread.start();
    const CProcessIdentity process = CProcessIdentity::Current();
    Queue([writer = m_writer, process] { writer->Start(process); });
}

CJournalKeeper::~CJournalKeeper()
{
    // Also waits for an opening still under way, which uses this object's members.
    Opened();
    if (!m_writer)
        return;
    FlushHistory();
    // Everything queued before is written first; then the thread ends.
    Queue([writer = m_writer, thread = &m_thread] {
        writer->Stop();
        SyncThreads();
        thread->quit();
    });
    // The writer may be deleted from here only once its thread has ended.
    m_thread.wait();
    SyncThreads();
    delete m_writer;
}

const std::string& CJournalKeeper::StartNotice()
{
    Opened();
    return m_notice;
}

bool CJournalKeeper::IsKeeping()
{
    Opened();
    return m_writer != nullptr;
}

template <typename F> void CJournalKeeper::Queue(F&& call)
{
    // Needs a writer: callers check for one, or act on tabs marked written, which happens only
    // when there is one.
    PostTo(m_writer, std::forward<F>(call));
}

void CJournalKeeper::OnWriteFailed(const QString& reason, bool history)
{
    (history ? m_historyFailing : m_tabsFailing) = reason.toStdString();
    ShowFailures();
    // The mark is brought up to date at each failure, but the status text is set just for the
    // first one until both kinds of writing work again.
    if (std::exchange(m_failureShown, true))
        return;
    m_frame.SetStatusText((history ? kHistoryNotKept : kNotKept) + reason.toStdString());
}

void CJournalKeeper::WriteSucceeded(bool history)
{
    std::string& failing = history ? m_historyFailing : m_tabsFailing;
    if (failing.empty())
        return;
    failing.clear();
    ShowFailures();
    // The next failure is told again.
    m_failureShown = !m_tabsFailing.empty() || !m_historyFailing.empty();
}

void CJournalKeeper::ShowFailures()
{
    std::string text;
    if (!m_tabsFailing.empty())
        text = kNotKept + m_tabsFailing;
    if (!m_historyFailing.empty())
        text += (text.empty() ? "" : "\n") + (kHistoryNotKept + m_historyFailing);
    m_frame.SetMark("journal", text);
}

void CJournalKeeper::Schedule(CTracked& tracked)
{
    if (!tracked.timer->isActive())
        tracked.unwritten.start();
    // The wait is counted from the first unwritten change, so steady typing cannot put the write
    // off for ever. If the delay were 1000 ms, a change 400 ms after the first would restart the
    // timer with 600 ms.
    tracked.timer->start(std::max<int>(0, kDebounceMs - static_cast<int>(tracked.unwritten.elapsed())));
}

CJournalKeeper::CTracked& CJournalKeeper::Track(IJournalledTab& tab)
{
    // Tabs are known by address, so TabClosed must remove the entry before another tab can get the
    // same one.
    auto found = m_tabs.find(&tab);
    if (found != m_tabs.end())
        return found->second;
    CTracked& tracked = m_tabs[&tab];
    tracked.id = m_nextTab++;
    tracked.timer = new QTimer(this);
    tracked.timer->setSingleShot(true);
    tracked.timer->setInterval(kDebounceMs);
    connect(tracked.timer, &QTimer::timeout, this, [this, view = &tab] {
        auto at = m_tabs.find(view);
        if (at != m_tabs.end())
            Write(*view, at->second);
    });
    return tracked;
}

void CJournalKeeper::UpdatePlace(IJournalledTab& tab, const std::string& caption, CTracked& tracked)
{
    const int index = m_frame.ViewIndex(tab);
    // A tab no longer in the strip keeps the caption and position last seen.
    if (index < 0)
        return;
    tracked.caption = caption;
    if (!tracked.positionFixed)
        tracked.position = index;
}

void CJournalKeeper::Write(IJournalledTab& tab, CTracked& tracked, bool atOnce)
{
    tracked.timer->stop();
    if (!m_writer)
        return;
    // A text being taken is written once it is all there, as the tab is then.
    if (tracked.reading && tracked.reading->IsReading() && !atOnce)
        return;
    // With atOnce a half-taken text is thrown away, and the whole document is taken below instead.
    delete std::exchange(tracked.reading, nullptr);
    // A tab without a row needs a full write even when its text did not change, as there is no row
    // whose state could be updated.
    const bool withText = !tracked.written || tracked.textChanged;
    const QTextDocument& document = tab.JournalDocument();
    // A long text is taken by CSlicedText and arrives later through Read. A closing tab cannot
    // wait for that, so atOnce takes it whole.
    const bool sliced = withText && !atOnce && document.characterCount() > kSlicedAbove;
    // Only the document's raw text is taken here; its plain text and bytes
    // are made on the writer's thread.
    CQueryTabSnapshot shown = tab.JournalSnapshot(withText && !sliced);
    UpdatePlace(tab, shown.caption, tracked);
    if (shown.holdsNoWork) {
        if (tracked.written)
            Queue([writer = m_writer, id = tracked.id] { writer->RemoveTab(id); });
        // The row is gone, so the next write of this tab must carry the text again.
        tracked.written = false;
        return;
    }
    if (!withText) {
        Queue([writer = m_writer, state = Row(tracked, std::move(shown))] { writer->WriteTabState(state); });
        return;
    }
    if (!sliced) {
        // Moved out first, because the order in which function arguments are evaluated is not
        // fixed and shown is itself moved in the call.
        QString raw = std::move(shown.rawText);
        WriteText(tracked, std::move(shown), std::move(raw));
        return;
    }
    tracked.reading = new CSlicedText(document, this);
    connect(tracked.reading, &CSlicedText::Read, this, [this, view = &tab](const QString& raw) {
        auto at = m_tabs.find(view);
        if (at == m_tabs.end())
            return;
        // The reader is still emitting the signal that led here, so it must not be deleted
        // directly.
        at->second.reading->deleteLater();
        at->second.reading = nullptr;
        // Cursor, flags and caption are taken again, since they may have changed while the text
        // was being read.
        CQueryTabSnapshot now = view->JournalSnapshot(false);
        UpdatePlace(*view, now.caption, at->second);
        WriteText(at->second, std::move(now), raw);
    });
}

CJournalTab CJournalKeeper::Row(const CTracked& tracked, CQueryTabSnapshot shown)
{
    CJournalTab row;
    row.tab = tracked.id;
    // Position and caption come from the tracked values rather than the snapshot, so those fixed
    // at exit are the ones stored. The row's text stays empty here.
    row.position = tracked.position;
    row.caption = tracked.caption;
    row.file = std::move(shown.file);
    row.differs = shown.differs;
    row.modified = shown.modified;
    row.cursor = shown.cursor;
    return row;
}

void CJournalKeeper::WriteText(CTracked& tracked, CQueryTabSnapshot shown, QString raw)
{
    CTabSnapshot snapshot;
    // Read before shown is moved into Row().
    snapshot.lineEnd = shown.lineEnd;
    snapshot.tab = Row(tracked, std::move(shown));
    snapshot.text = std::move(raw);
    Queue([writer = m_writer, snapshot = std::move(snapshot)] { writer->WriteTab(snapshot); });
    // Written means that a write was queued, not that it has reached the disk.
    tracked.written = true;
    tracked.textChanged = false;
}

void CJournalKeeper::TabChanged(IJournalledTab& tab)
{
    Opened();
    CTracked& tracked = Track(tab);
    tracked.textChanged = true;
    Schedule(tracked);
}

void CJournalKeeper::TabCursorMoved(IJournalledTab& tab)
{
    Opened();
    // textChanged is left alone, so a mere cursor move ends in a state write without the text.
    Schedule(Track(tab));
}

void CJournalKeeper::TabWriteNow(IJournalledTab& tab)
{
    Opened();
    Write(tab, Track(tab));
}

void CJournalKeeper::TabClosed(IJournalledTab& tab)
{
    Opened();
    CTracked& tracked = Track(tab);
    // Done at once and before CloseTab is queued, so the row that moves to the closed tabs holds
    // the last text.
    Write(tab, tracked, true);
    if (tracked.written) {
        // When an exit keeps tabs, the row stays in the session for the next start. Its id is
        // remembered in case the exit is called off.
        if (m_exiting && m_keepTabs)
            m_closedOnExit.push_back(tracked.id);
        else
            Queue([writer = m_writer, id = tracked.id] { writer->CloseTab(id); });
    }
    delete tracked.timer;
    m_tabs.erase(&tab);
    // During an exit the remaining tabs keep their places, so the strip comes back in its old
    // order.
    if (m_exiting || !m_writer)
        return;
    // The tabs after it moved one place to the left.
    std::vector<std::pair<int64_t, int64_t>> positions;
    for (auto& [view, other] : m_tabs) {
        const int64_t before = other.position;
        UpdatePlace(*view, view->JournalSnapshot(false).caption, other);
        // Closing the middle one of tabs 0, 1 and 2 turns 2 into 1, and just that pair is sent. A
        // tab without a row gets its position with its first write.
        if (other.written && other.position != before)
            positions.emplace_back(other.id, other.position);
    }
    if (!positions.empty())
        Queue([writer = m_writer, positions] { writer->SetPositions(positions); });
}

void CJournalKeeper::BeginExit()
{
    Opened();
    m_exiting = true;
    for (auto& [view, tracked] : m_tabs) {
        // Write() refreshes the position, so it has to come before the position is fixed.
        Write(*view, tracked);
        tracked.positionFixed = true;
    }
}

void CJournalKeeper::ExitRefused()
{
    Opened();
    // These tabs were left in the session for the next start, which is not coming now, so they
    // become ordinary closed tabs.
    for (const int64_t id : m_closedOnExit)
        Queue([writer = m_writer, id] { writer->CloseTab(id); });
    m_closedOnExit.clear();
    m_exiting = false;
    for (auto& [view, tracked] : m_tabs) {
        // Released before the write, so that the places left by tabs already closed are closed up
        // in the rows.
        tracked.positionFixed = false;
        Write(*view, tracked);
    }
}

void CJournalKeeper::SessionEnded()
{
    Opened();
    FlushHistory();
    if (m_writer)
        Queue([writer = m_writer, keep = m_keepTabs] { writer->EndSession(keep); });
}

void CJournalKeeper::OfferRestore(QWidget* owner, const std::function<void(const CJournalTab&)>& open)
{
    Opened();
    // Taken out of the member, so a second call offers nothing again.
    const CLeftTabs left = std::move(m_left);
    m_left = {};
    if (!m_writer)
        return;
    // Tabs kept by a normal end are opened without asking. Their old sessions are dropped after
    // that, so the rows are still there until the tabs have been handed over.
    for (const CJournalTab& tab : left.keptTabs)
        open(tab);
    if (!left.keptSessions.empty())
        Queue([writer = m_writer, sessions = left.keptSessions] { writer->DropSessions(sessions); });
    if (left.crashedSessions.empty())
        return;
    // With no tabs there is nothing to ask about, and the empty sessions just go.
    if (left.crashedTabs.empty()) {
        Queue([writer = m_writer, sessions = left.crashedSessions] { writer->DropSessions(sessions); });
        return;
    }
    const size_t count = left.crashedTabs.size();
    const QString question = QStringLiteral("Restore %1 query %2 from the last session?")
                                 .arg(static_cast<qulonglong>(count))
                                 .arg(count == 1 ? QStringLiteral("tab") : QStringLiteral("tabs"));
    if (Prompter().Message(owner, question, QString(), EButtons::YesNo) == IDYES) {
        for (const CJournalTab& tab : left.crashedTabs)
            open(tab);
        Queue([writer = m_writer, sessions = left.crashedSessions] { writer->DropSessions(sessions); });
    } else {
        Queue([writer = m_writer, sessions = left.crashedSessions] { writer->Decline(sessions); });
    }
}

void CJournalKeeper::Record(CHistoryEntry entry)
{
    Opened();
    if (!m_writer)
        return;
    m_history.push_back(std::move(entry));
    // A running timer is not restarted, so a batch waits no longer than the interval from its
    // first statement, however many follow.
    if (!m_historyTimer->isActive())
        m_historyTimer->start();
}

void CJournalKeeper::FlushHistory()
{
    m_historyTimer->stop();
    if (m_history.empty())
        return;
    Queue([writer = m_writer, entries = std::move(m_history)]() mutable { writer->Record(std::move(entries)); });
    // A moved-from vector has no promised content; clearing it makes it ready for the next batch.
    m_history.clear();
}

std::string CJournalKeeper::HistoryPath()
{
    if (!IsKeeping())
        return {};
    // Hands waiting statements to the writer before the caller searches. It does not wait for them
    // to be written.
    FlushHistory();
    return m_path;
}

std::vector<CClosedTab> CJournalKeeper::ClosedTabs()
{
    // Read directly through m_store, not through the writer's queue, so a close still queued may
    // not be listed yet.
    return IsKeeping() ? CTabJournal(m_store.Db()).ClosedTabs(static_cast<int64_t>(std::time(nullptr)))
                       : std::vector<CClosedTab>();
}
