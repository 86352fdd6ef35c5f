/*
 * Carries out the element commands on the browser in the active tab. RunElementCommand finds that
 * browser, and a helper for each of Browse, Create, Edit and Drop picks its action by the
 * browser's dynamic type. Drop runs nothing itself: it opens the statement in a query tab for the
 * user to run.
 */
#include "app/ElementCommands.h"

#include "app/App.h"
#include "app/CommandIds.h"
#include "app/IFrame.h"
#include "app/MainProcsView.h"
#include "app/MainTablesView.h"
#include "app/MainViewsView.h"
#include "app/TabManager.h"
#include "db/SqlText.h"
#include "editors/RoutineDefinition.h"
#include "ui/Prompter.h"

#include <QString>

namespace {

// Null when there is no frame or when the active window's view is not a browser; dynamic_cast
// passes a null from FindView through.
CMainBrowserView* ActiveBrowser(CTabManager& tabs)
{
    IFrame* frame = GetFrame();
    if (!frame)
        return nullptr;
    return dynamic_cast<CMainBrowserView*>(tabs.FindView(frame->GetActiveViewWindow()));
}

// The returned bool is not used: Edit and Drop rely on an empty name to mean that nothing is
// selected.
std::string SelectedName(CMainBrowserView& browser)
{
    std::string name;
    browser.GetSelectedName(name);
    return name;
}

void TellNothingSelected()
{
    Prompter().Message(GetFrame()->GetFrameWindow(), QStringLiteral("Nothing is selected"), QString(),
                       EButtons::Ok);
}

// A routine has no rows to browse, so its browser ignores the command.
void Browse(CTabManager& tabs, CMainBrowserView& browser)
{
    if (dynamic_cast<CMainProcsView*>(&browser))
        return;
    tabs.OpenBrowse(SelectedName(browser));
}

// The last branch takes whatever is neither tables nor views as routines, here and in Edit and
// Drop. A new kind of browser needs its own branch in all three.
void Create(CTabManager& tabs, CMainBrowserView& browser)
{
    if (dynamic_cast<CMainTablesView*>(&browser))
        tabs.OpenTableEditor({});
    else if (dynamic_cast<CMainViewsView*>(&browser))
        tabs.OpenViewEditor({});
    else
        tabs.NewRoutine();
}

void Edit(CTabManager& tabs, CMainBrowserView& browser, const std::string& name)
{
    if (dynamic_cast<CMainTablesView*>(&browser)) {
        tabs.OpenTableEditor(name);
    } else if (dynamic_cast<CMainViewsView*>(&browser)) {
        tabs.OpenViewEditor(name);
    } else {
        // A routine is edited through a script in a query tab. When no script could be built, no
        // tab opens.
        if (std::optional<std::string> script = BuildRoutineRecreateScript(*App().session, name))
            tabs.OpenQuery(*script);
    }
}

void Drop(CTabManager& tabs, CMainBrowserView& browser, const std::string& name)
{
    if (dynamic_cast<CMainTablesView*>(&browser)) {
        // The name is quoted because it may hold characters that would break the statement.
        tabs.OpenQuery("DROP TABLE " + QuoteIdentifier(name) + ";");
    } else if (dynamic_cast<CMainViewsView*>(&browser)) {
        tabs.OpenQuery("DROP VIEW " + QuoteIdentifier(name) + ";");
    } else {
        // The type as a row text: the type followed by a tab.
        std::string type;
        if (LookUpRoutineType(*App().session, name, type))
            tabs.OpenQuery("DROP " + type + "\t " + QuoteIdentifier(name) + ";");
    }
}

} // namespace

void RunElementCommand(CTabManager& tabs, uint16_t id)
{
    CMainBrowserView* browser = ActiveBrowser(tabs);
    if (!browser)
        return;
    switch (id) {
    case ID_ELEMENT_BROWSE:
        Browse(tabs, *browser);
        break;
    case ID_ELEMENT_CREATE:
        Create(tabs, *browser);
        break;
    case ID_ELEMENT_EDIT:
    case ID_ELEMENT_DROP: {
        const std::string name = SelectedName(*browser);
        if (name.empty()) {
            TellNothingSelected();
            break;
        }
        if (id == ID_ELEMENT_EDIT)
            Edit(tabs, *browser, name);
        else
            Drop(tabs, *browser, name);
        break;
    }
    case ID_ELEMENT_REFRESH:
        browser->Refresh();
        break;
    default:
        break;
    }
}
