#include "app/TabOpener.h"

#include "ui/TabManager.h"
#include "browsers/BrowserKind.h"
#include "browsers/MainBrowserView.h"
#include "db/SqlText.h"
#include "editors/ui/MainProcView.h"
#include "editors/ui/MainTableView.h"
#include "editors/ui/MainViewView.h"
#include "editors/ui/RoutineTypeDlg.h"
#include "journal/TabJournal.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "ui/CommandIds.h"
#include "ui/IFrame.h"

#include <QApplication>
#include <memory>

CTabOpener::CTabOpener(IFrame& frame, CTabManager& tabs, CDBSession& session, IQueryTabJournal* journal,
                       IStatementHistory* history, const SResultSettings& settings)
    : m_frame(frame), m_tabs(tabs), m_session(session), m_journal(journal), m_history(history), m_settings(settings)
{
}

CMainSQLView* CTabOpener::NewQuery(const std::string& text, const std::string& caption)
{
    auto* view = new CMainSQLView(m_frame, m_session, text, m_journal, m_history, m_settings);
    m_tabs.OpenTab(view, caption, IDI_TAB_QUERY);
    return view;
}

void CTabOpener::OpenQuery(const std::string& text) { NewQuery(text, "SQL"); }

void CTabOpener::RestoreQuery(const CJournalTab& tab)
{
    CMainSQLView* view = NewQuery(tab.text, tab.caption.empty() ? "SQL" : tab.caption);
    if (tab.text.empty())
        view->Editor()->SetText({});
    view->Restore(tab.file, tab.modified, tab.differs, tab.cursor);
}

void CTabOpener::OpenBrowse(const std::string& name)
{
    if (name.empty())
        return;
    NewQuery("SELECT * FROM " + QuoteIdentifier(name) + ";", "SQL")->OnExecute();
}

void CTabOpener::OpenEditor(EObjectKind kind, const std::string& name)
{
    switch (kind) {
    case EObjectKind::Table: {
        // A table dropped since it was listed opens nothing.
        auto editor = std::make_unique<CMainTableView>(m_frame, *this, m_session, name);
        if (editor->LoadTable())
            m_tabs.OpenTab(editor.release(), name.empty() ? "Table" : name, IDI_TAB_TABLE_EDITOR);
        break;
    }
    case EObjectKind::View:
        // A new view's tab is captioned like a new table's.
        m_tabs.OpenTab(new CMainViewView(m_frame, *this, m_session, name), name.empty() ? "Table" : name,
                       IDI_TAB_VIEW_EDITOR);
        break;
    case EObjectKind::Routine:
        // Stored routines are changed through their re-create script; the editor designs new ones.
        if (name.empty())
            NewRoutine();
        break;
    }
}

void CTabOpener::NewRoutine()
{
    const std::string kind = AskRoutineKind(QApplication::activeWindow());
    if (!kind.empty())
        m_tabs.OpenTab(new CMainProcView(m_frame, *this, m_session, kind), "Routine", IDI_TAB_ROUTINE_EDITOR);
}

CMainBrowserView* CTabOpener::FindBrowser(const CBrowserKind& kind) const
{
    for (const auto& view : m_tabs.Views())
        if (auto* browser = dynamic_cast<CMainBrowserView*>(view.get()); browser && &browser->Kind() == &kind)
            return browser;
    return nullptr;
}

void CTabOpener::ShowBrowser(const CBrowserKind& kind)
{
    if (CMainBrowserView* browser = FindBrowser(kind)) {
        m_frame.ActivateView(*browser);
        return;
    }
    m_tabs.OpenTab(new CMainBrowserView(kind, {m_frame, *this, m_session}), kind.caption, kind.tabIcon);
}

void CTabOpener::ShowBrowsersOfNewDatabase()
{
    for (const CBrowserKind& kind : BrowserKinds()) {
        if (CMainBrowserView* browser = FindBrowser(kind))
            browser->Refresh();
        else
            ShowBrowser(kind);
    }
    ShowBrowser(BrowserKinds().front());
}
