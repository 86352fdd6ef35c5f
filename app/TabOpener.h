#pragma once
// What opens which tab: query tabs, the object browsers (at most one of each
// kind), the editors the kinds make and Browse's query.

#include "config/Settings.h"
#include "db/ObjectKind.h"
#include "ui/ITabOpener.h"

class CDBSession;
class CMainBrowserView;
class CMainSQLView;
class IQueryTabJournal;
class IStatementHistory;
struct CJournalTab;
class CTabManager;
class IFrame;
struct CBrowserKind;

class CTabOpener : public ITabOpener
{
public:
    // Query tabs report to the journal and the history when they are given,
    // and follow the result settings.
    CTabOpener(IFrame& frame, CTabManager& tabs, CDBSession& session, IQueryTabJournal* journal = nullptr,
               IStatementHistory* history = nullptr, const SResultSettings& settings = {});

    void OpenQuery(const std::string& text) override;
    // A query tab as the journal kept it: text, caption, file, flags and cursor.
    void RestoreQuery(const CJournalTab& tab);
    // Then runs the new tab's query.
    void OpenBrowse(const std::string& name) override;
    void OpenView(std::unique_ptr<IView> view, const std::string& caption, uint16_t iconId) override;
    // The kind's editor on the named object; an empty name designs a new one
    // (a new routine asks for its type first).
    void OpenEditor(EObjectKind kind, const std::string& name);

    // Makes the browser of the kind the current tab, opening it when none is listed.
    void ShowBrowser(const CBrowserKind& kind);
    // After a connect: every kind's browser shows the objects of the session's
    // database (each list read once: a listed browser reloads, a new one
    // reads as it opens); then the first kind's browser is the current tab.
    void ShowBrowsersOfNewDatabase();
    // The first listed browser of the kind, or null.
    CMainBrowserView* FindBrowser(const CBrowserKind& kind) const;

private:
    // A new query tab holding the text (the template when empty).
    CMainSQLView* NewQuery(const std::string& text, const std::string& caption);

    IFrame& m_frame;
    CTabManager& m_tabs;
    CDBSession& m_session;
    IQueryTabJournal* m_journal;
    IStatementHistory* m_history;
    const SResultSettings m_settings;
};
