#pragma once
// Writes the journal and the history on a thread of its own, through its own
// connection to the state database. The keeper queues every call; they run
// in the order queued, and each reports back by a signal.

#include "journal/HistoryEntry.h"
#include "journal/ProcessIdentity.h"
#include "journal/TabJournal.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CStateStore;

// A tab as the window's thread saw it; the text (the document's raw text)
// is turned into its bytes on the writer's thread.
struct CTabSnapshot
{
    CJournalTab tab;
    QString text;
    QString lineEnd;
};

class CJournalWriter : public QObject
{
    Q_OBJECT
public:
    CJournalWriter(std::string path, std::string session);
    ~CJournalWriter() override;

    // Opens the connection and begins the session.
    void Start(CProcessIdentity process);
    void WriteTab(const CTabSnapshot& snapshot);
    // The tab's row but its text.
    void WriteTabState(const CJournalTab& tab);
    void RemoveTab(int64_t tab);
    void CloseTab(int64_t tab);
    void SetPositions(const std::vector<std::pair<int64_t, int64_t>>& positions);
    // The entries, in order, in one transaction.
    void Record(std::vector<CHistoryEntry> entries);
    void DropSessions(const std::vector<std::string>& sessions);
    void Decline(const std::vector<std::string>& sessions);
    void EndSession(bool keepTabs);
    // Closes the connection (before the thread ends).
    void Stop();

signals:
    void TabWritten(qint64 tab);
    void HistoryWritten(int entries);
    // A write failed, of the history or else of the tabs; the reason as
    // SQLite or the system gave it.
    void Failed(const QString& reason, bool history);

private:
    bool Check(bool succeeded, bool history = false);

    std::string m_path;
    std::string m_session;
    std::unique_ptr<CStateStore> m_store;
};
