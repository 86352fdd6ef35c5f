#pragma once
// What makes the tables, views and routines browsers differ: one row per
// kind of object, saying how its tab looks, which catalogue reads fill its
// lists, what each element command does for it and which editor it opens.

#include "browsers/NamesSource.h"
#include "db/ObjectKind.h"
#include "db/QueryResult.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CCatalogue;
class CDBSession;
class IFrame;
class ITabOpener;
class IView;

// What a verb may use.
struct CBrowserContext
{
    IFrame& frame;
    ITabOpener& tabs;
    CDBSession& session;
};

// A kind's editor as its tab opens; no view when none opens.
struct CEditorTab
{
    std::unique_ptr<IView> view;
    std::string caption;
    uint16_t icon = 0;
};

struct CBrowserKind
{
    EObjectKind kind;
    // The "Database" command that shows this browser.
    uint16_t showCommand;
    // The tab's caption.
    const char* caption;
    // The objects in the plural: the object list's header is "<database>::<noun>".
    const char* noun;
    uint16_t tabIcon;
    uint16_t rowIcon;

    // Where the object names of the current database come from (CListedNames,
    // or CQuickNames where the exact read makes the server read every
    // object's definition).
    std::unique_ptr<INamesSource> (*names)(CNamesHost host);
    // The detail list's headers, and its rows for one object; false when the
    // read failed, with the text for the status bar in error.
    std::span<const char* const> detailHeaders;
    bool (*details)(CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows,
                    std::string& error);

    // The kind's editor on the named object, or a new one's for an empty
    // name; no view when nothing opens (a table dropped since it was listed,
    // a question cancelled). Null for a kind without an editor.
    CEditorTab (*makeEditor)(CBrowserContext& context, const std::string& name);

    // The element commands, given their row; null where the kind has no such
    // verb. Browse, Edit and Drop get the selected name (never empty).
    void (*browse)(const CBrowserKind& kind, CBrowserContext& context, const std::string& name);
    void (*create)(const CBrowserKind& kind, CBrowserContext& context);
    void (*edit)(const CBrowserKind& kind, CBrowserContext& context, const std::string& name);
    void (*drop)(const CBrowserKind& kind, CBrowserContext& context, const std::string& name);
    // Imports a file into the named object.
    void (*import)(const CBrowserKind& kind, CBrowserContext& context, const std::string& name);
};

// Opens the kind's editor on the named object (a new one for an empty name)
// in a tab of its own, when it makes one.
void OpenKindEditor(const CBrowserKind& kind, CBrowserContext& context, const std::string& name);
// Create and Edit of a kind whose editor designs and changes its objects.
void CreateInEditor(const CBrowserKind& kind, CBrowserContext& context);
void EditInEditor(const CBrowserKind& kind, CBrowserContext& context, const std::string& name);

// Every kind, in the order the browsers are opened after a connect.
std::span<const CBrowserKind> BrowserKinds();
const CBrowserKind& BrowserKindOf(EObjectKind kind);
// The kind whose browser the command shows, or null.
const CBrowserKind* BrowserKindShownBy(uint16_t command);
