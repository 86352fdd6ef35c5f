/*
 * Carries out each queued call as a write to the state database, through the one store that Start
 * creates and Stop drops. The result of each journal or history operation goes through Check,
 * which turns a failure into the Failed signal; tab writes and history batches that succeed are
 * reported with a signal of their own. Start has to run first: without a store the other writes
 * report failure, while SetPositions returns silently.
 */
#include "journal/ui/JournalWriter.h"

#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "ui/DocumentText.h"

#include <ctime>

namespace {

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

} // namespace

CJournalWriter::CJournalWriter(std::string path, std::string session)
    : m_path(std::move(path)), m_session(std::move(session))
{
}

// Defined here because the header only declares CStateStore, and the unique_ptr needs the whole
// type to delete it.
CJournalWriter::~CJournalWriter() = default;

// Hands its argument back so that a caller can emit its success signal on the same test. The store
// may be null or not open, and then a fixed text stands in for the database's error.
bool CJournalWriter::Check(bool succeeded, bool history)
{
    if (!succeeded)
        emit Failed(QString::fromStdString(m_store && m_store->Db().IsOpen() ? m_store->Db().Error()
                                                                             : "the state database is not open"),
                    history);
    return succeeded;
}

void CJournalWriter::Start(CProcessIdentity process)
{
    // Created here and not in the constructor, so the connection is opened on the thread that runs
    // Start.
    m_store = std::make_unique<CStateStore>();
    if (!m_store->Open(m_path, false)) {
        emit Failed(QString::fromStdString(m_store->Error()), false);
        return;
    }
    CTabJournal journal(m_store->Db());
    // Closed tabs are pruned only once the session has begun, so at most one failure is reported
    // for the pair.
    Check(journal.BeginSession(m_session, process, Now()) && journal.PruneClosedTabs(Now()));
}

void CJournalWriter::WriteTab(const CTabSnapshot& snapshot)
{
    CJournalTab tab = snapshot.tab;
    const QByteArray bytes = WithLineEnds(PlainText(snapshot.text), snapshot.lineEnd).toUtf8();
    // The size is passed along, so a NUL character inside the text does not cut it short.
    tab.text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (Check(m_store && CTabJournal(m_store->Db()).WriteTab(m_session, tab, Now())))
        emit TabWritten(tab.tab);
}

void CJournalWriter::WriteTabState(const CJournalTab& tab)
{
    if (Check(m_store && CTabJournal(m_store->Db()).WriteTabState(m_session, tab, Now())))
        emit TabWritten(tab.tab);
}

void CJournalWriter::RemoveTab(int64_t tab)
{
    if (Check(m_store && CTabJournal(m_store->Db()).RemoveTab(m_session, tab)))
        emit TabWritten(tab);
}

void CJournalWriter::CloseTab(int64_t tab)
{
    if (Check(m_store && CTabJournal(m_store->Db()).CloseTab(m_session, tab, Now())))
        emit TabWritten(tab);
}

void CJournalWriter::SetPositions(const std::vector<std::pair<int64_t, int64_t>>& positions)
{
    if (!m_store)
        return;
    CTabJournal journal(m_store->Db());
    // Stops at the first failure, so one broken connection gives one Failed signal instead of one
    // for each tab.
    for (const auto& [tab, position] : positions)
        if (!Check(journal.SetPosition(m_session, tab, position)))
            return;
}

void CJournalWriter::Record(std::vector<CHistoryEntry> entries)
{
    // Counted before the entries are moved away.
    const int count = static_cast<int>(entries.size());
    if (Check(m_store && CQueryHistory(m_store->Db()).Add(std::move(entries)), true))
        emit HistoryWritten(count);
}

void CJournalWriter::DropSessions(const std::vector<std::string>& sessions)
{
    Check(m_store && CTabJournal(m_store->Db()).DropSessions(sessions));
}

void CJournalWriter::Decline(const std::vector<std::string>& sessions)
{
    Check(m_store && CTabJournal(m_store->Db()).Decline(sessions, Now()));
}

void CJournalWriter::EndSession(bool keepTabs)
{
    Check(m_store && CTabJournal(m_store->Db()).EndSession(m_session, keepTabs));
}

void CJournalWriter::Stop() { m_store.reset(); }
