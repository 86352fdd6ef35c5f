#pragma once
// The table editor tab: the table name, the field list and the buttons that
// add, change, drop and key fields and build the table script.

#include "app/IView.h"
#include "editors/ui/EditorForm.h"
#include "editors/TableDefinition.h"

#include <QPointer>
#include <string>

class CGreenPane;
class QLineEdit;
class QTableWidget;

class CMainTableView : public IView
{
public:
    // An empty name designs a new table.
    explicit CMainTableView(const std::string& name = {});
    ~CMainTableView() override;

    void CreateView() override;
    QWidget* GetViewWindow() override;
    void Refresh() override {}
    bool IsCommandEnabled(uint16_t id) override;
    bool CanClose() override;

    const TableDefinition& Definition() const { return m_definition; }
    CEditorForm* Form() const { return m_form; }

private:
    bool OnCommand(uint16_t id);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnKey();
    void OnBuild();
    // The selected row, or -1 after telling the user that nothing is selected.
    int SelectedField();
    void FillList();

    TableDefinition m_definition;
    QPointer<CGreenPane> m_pane;
    QPointer<CEditorForm> m_form;
    QLineEdit* m_nameBox = nullptr;
    QTableWidget* m_list = nullptr;
};
