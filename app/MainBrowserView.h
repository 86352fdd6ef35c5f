#pragma once
// An object browser tab: a splitter with the object list on the left and,
// while an object is selected, its detail list on the right. The tables,
// views and routines browsers differ only in their lists and queries.

#include "app/IView.h"

#include <QPointer>
#include <string>
#include <vector>

class CGreenPane;
class CObjectListView;
class CReportListView;
class QSplitter;
class QVBoxLayout;
class QWidget;

class CMainBrowserView : public IView
{
public:
    ~CMainBrowserView() override;

    void CreateView() override;
    QWidget* GetViewWindow() override;
    // Reloads the object list, then the details (none: nothing is selected).
    void Refresh() override;
    bool IsCommandEnabled(uint16_t id) override;
    bool CanClose() override { return true; }

    void FillObjectList();
    // Shows the details of the selected object, or takes the detail pane out
    // of the layout when nothing (or a row without a name) is selected.
    void UpdateDetails();
    bool GetSelectedName(std::string& name) const;

    CObjectListView* ObjectList() const;
    CReportListView* DetailList() const;
    CGreenPane* ListPane() const;
    CGreenPane* DetailPane() const;

protected:
    CMainBrowserView() = default;

    virtual CObjectListView* CreateObjectList(QWidget* parent) = 0;
    virtual CReportListView* CreateDetailList(QWidget* parent) = 0;
    // The object names of the current database.
    virtual void ListObjects(std::vector<std::string>& names) = 0;
    // Fills the detail list for the named object.
    virtual void ShowDetails(const std::string& name) = 0;

    // SELECT * of the INFORMATION_SCHEMA view's row about the named object of
    // the current database.
    static std::string InformationQuery(const char* view, const char* schemaColumn,
                                        const char* nameColumn, const std::string& name);

private:
    QPointer<QSplitter> m_splitter;
    QPointer<CGreenPane> m_listPane;
    QPointer<CGreenPane> m_detailPane;
    QPointer<CObjectListView> m_list;
    QPointer<CReportListView> m_details;
    // The splitter's right pane; holds the detail pane while an object is selected.
    QPointer<QWidget> m_rightSide;
    QVBoxLayout* m_rightLayout = nullptr;
};
