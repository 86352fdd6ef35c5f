#pragma once
// The table editor tab: the table name and the field list with the buttons
// that add, change, drop, key and move fields, and build the table script:
// ALTER TABLE for a server table, CREATE TABLE for a new one.

#include "editors/TableDefinition.h"
#include "editors/ui/EditorView.h"
#include "editors/ui/FieldDialog.h"

#include <string>

class CReportGrid;

class CMainTableView : public CEditorView
{
public:
    // An empty name designs a new table. The "Fields" commands are always
    // enabled; the buttons beside the list run them too.
    CMainTableView(IFrame& frame, ITabOpener& tabs, CDBSession& session, const std::string& name = {});

    // Reads the server table, before the tab opens; a failed read goes to the
    // status bar and the tab still opens. False when the table is gone: the
    // status bar says "Table not found" and no tab is to open.
    bool LoadTable();

    const TableDefinition& Definition() const { return m_definition; }

protected:
    void CreateFields(QGridLayout& top, QVBoxLayout& layout) override;
    BuildOutcome Build() override;
    // The field list when the name cannot change.
    QWidget* FirstControl() const override;

private:
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnKey();
    void OnMove(int step);
    // The selected row, or -1 after telling the user that nothing is selected.
    int SelectedField();
    void FillList();

    TableDefinition m_definition;
    SFieldChoices m_choices;
    CReportGrid* m_list = nullptr;
};
