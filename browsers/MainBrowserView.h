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
#include <vector>

class CCatalogue;
class CDBLeftView;
class CFilterBox;
class CGreenPane;
class CQueryWorker;
class CReportGrid;
class QLabel;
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

    // Shows the names the kind's names source gives, and corrects the list
    // when the source has the exact ones later.
    void FillObjectList();
    // The list waits for its exact read.
    bool IsReadingNames() const { return m_names->IsReading(); }
    // Tells with Finished of every exact read that ended (null until the first starts).
    const CQueryWorker* NamesReader() const { return m_names->Reader(); }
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
    // Reads names as the catalogue reads run; false when that failed, the
    // reason in the status bar.
    bool ReadNames(NamesRead read, std::vector<std::string>& names);
    // Shows the exact names unless the list holds them; the selected object
    // stays selected when it is still there, and the list keeps its scroll position.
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
    std::unique_ptr<INamesSource> m_names;
};
