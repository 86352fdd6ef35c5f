#pragma once
// An object browser tab: a splitter with the object list on the left and,
// while an object is selected, its detail list on the right. One class for
// every kind of object; the kind's descriptor supplies the lists' contents
// and what the element commands do.

#include "browsers/BrowserKind.h"
#include "ui/IView.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CCatalogue;
class CDBLeftView;
class CFilterBox;
class CGreenPane;
class CQueryWorker;
class CReportGrid;
class QLabel;
struct CRunReport;
class QSplitter;
class QVBoxLayout;
class QWidget;

class CMainBrowserView : public IView
{
public:
    CMainBrowserView(const CBrowserKind& kind, const CBrowserContext& context);
    ~CMainBrowserView() override;

    void CreateView(QWidget* parent) override;
    QWidget* GetViewWindow() override;
    // Reloads the object list, then the details (none: nothing is selected).
    void Refresh() override;
    // Reloads the lists; the object selected before stays selected when it is still there.
    void RefreshKeepingSelection();
    // The element commands, always enabled: Browse, Create, Edit and Drop
    // run the kind's verb, or say that it has none; Refresh reloads.
    const CViewCommands& Commands() override { return m_commands; }
    bool CanClose() override { return true; }

    const CBrowserKind& Kind() const { return m_kind; }

    // Shows the names; where the kind has a quick read, shows its names at
    // once, less those the last exact read left out, and corrects the list
    // when the exact read, run on a worker, has ended.
    void FillObjectList();
    // The list waits for its exact read.
    bool IsReadingNames() const { return m_exactWanted; }
    // Tells with Finished of every exact read that ended (null until the first starts).
    const CQueryWorker* NamesReader() const { return m_namesReader.get(); }
    // Shows the details of the selected object, or takes the detail pane out
    // of the layout when nothing (or a row without a name) is selected.
    void UpdateDetails();
    bool GetSelectedName(std::string& name) const;
    // Selects the first row of that name; false when there is none.
    bool SelectName(const std::string& name);

    CDBLeftView* ObjectList() const;
    CReportGrid* DetailList() const;
    CGreenPane* ListPane() const;
    CFilterBox* FilterBox() const;
    // Says that the filter matches nothing; hidden otherwise.
    QLabel* NoMatchLabel() const;
    CGreenPane* DetailPane() const;

private:
    // Runs a catalogue read; when it failed because the connection broke,
    // connects again once (saying so) and reads again. A failure's text goes
    // to the status bar.
    bool ReadCatalogue(const std::function<bool(CCatalogue&, std::string& error)>& read);
    // Reads the names with the kind's listNames (or listNamesQuickly); false
    // when that failed, the reason in the status bar.
    bool ReadNames(bool (*list)(CCatalogue&, std::vector<std::string>&), std::vector<std::string>& names);
    void StartExactRead();
    void ExactReadEnded(const CRunReport& report);
    // The quick names that are not among the exact ones are left out from now on.
    void LeaveOut(const std::vector<std::string>& exactNames);
    // The connection (a new one at every connect) and database the names are read from.
    std::string Place() const;
    // Shows the exact names; the selected object stays selected when it is
    // still there, and the list keeps its scroll position.
    void ShowExactNames(const std::vector<std::string>& names);
    // Runs the fill; the object selected before stays selected when it is still there.
    void KeepSelection(const std::function<void()>& fill);
    void OnBrowse();
    void OnCreate();
    // Edit and Drop need a selected name: without one they say so.
    void RunOnSelection(uint16_t id, void (*verb)(const CBrowserKind&, CBrowserContext&, const std::string&));
    // The kind has no such verb: says so in the status bar.
    void TellNotAvailable(uint16_t id);
    void ShowNoMatch();

    const CBrowserKind& m_kind;
    CBrowserContext m_context;
    CViewCommands m_commands;
    QPointer<QSplitter> m_splitter;
    // The splitter's left pane: the filter box, the no-match line and the list's pane.
    QPointer<QWidget> m_leftSide;
    QPointer<CFilterBox> m_filter;
    QPointer<QLabel> m_noMatch;
    QPointer<CGreenPane> m_listPane;
    QPointer<CGreenPane> m_detailPane;
    QPointer<CDBLeftView> m_list;
    QPointer<CReportGrid> m_details;
    // The splitter's right pane; holds the detail pane while an object is selected.
    QPointer<QWidget> m_rightSide;
    QVBoxLayout* m_rightLayout = nullptr;

    // The exact read of the names, for kinds with a quick read.
    std::unique_ptr<CQueryWorker> m_namesReader;
    // The names of the last quick read, and those of them the last exact read left out.
    std::vector<std::string> m_quickNames;
    std::unordered_set<std::string> m_leftOut;
    // The Place the left-out names were found for; until they are, a fill reads both lists itself.
    std::string m_leftOutOf;
    // Every fill counts; the running exact read serves the fill it was started for.
    uint64_t m_fill = 0;
    uint64_t m_readFill = 0;
    bool m_exactWanted = false;
};
