/*
 * Turns requests to open something into tabs handed to the tab manager. Query tabs all come from
 * NewQuery, which passes on the shared session, journal, history and result settings; restoring
 * and browsing then act on the view it returns. Browsers are looked up in the manager's list
 * before one is made, so asking again for a listed kind only activates its tab.
 */
#include "app/TabOpener.h"

#include "ui/TabManager.h"
#include "browsers/BrowserKind.h"
#include "browsers/MainBrowserView.h"
#include "db/SqlText.h"
#include "journal/TabJournal.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "ui/CommandIds.h"
#include "ui/IFrame.h"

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
    // NewQuery puts the template in place of an empty text, so a tab journaled empty has to be
    // cleared again.
    if (tab.text.empty())
        view->Editor()->SetText({});
    view->Restore(tab.file, tab.differs, tab.cursor);
}

void CTabOpener::OpenBrowse(const std::string& name)
{
    if (name.empty())
        return;
    NewQuery("SELECT * FROM " + QuoteIdentifier(name) + ";", "SQL")->OnExecute();
}

void CTabOpener::OpenView(std::unique_ptr<IView> view, const std::string& caption, uint16_t iconId)
{
    // The manager takes a raw pointer and its list becomes the owner, hence the release.
    m_tabs.OpenTab(view.release(), caption, iconId);
}

void CTabOpener::OpenEditor(EObjectKind kind, const std::string& name)
{
    CBrowserContext context{m_frame, *this, m_session};
    OpenKindEditor(BrowserKindOf(kind), context, name);
}

CMainBrowserView* CTabOpener::FindBrowser(const CBrowserKind& kind) const
{
    // Kinds are compared by address, so a copy of a kind would match no browser; pass the element
    // of BrowserKinds() itself.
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
    // The loop has left every kind listed, so this only activates the first one's tab and reads
    // nothing again.
    ShowBrowser(BrowserKinds().front());
}
