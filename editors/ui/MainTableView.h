#pragma once
// The table editor tab: the table name, and pages of fields (added,
// changed, dropped, keyed and moved), indexes, foreign keys, checks and
// table options; the build makes ALTER TABLE for a server table, CREATE
// TABLE for a new one.

#include "db/TableDescription.h"
#include "editors/TableDefinition.h"
#include "editors/ui/EditorView.h"
#include "editors/ui/FieldDialog.h"

#include <QStringList>

#include <map>
#include <string>
#include <vector>

class CReportGrid;
class QTabWidget;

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
    int Selected(CReportGrid* list, bool adding);
    void FillList();
    QWidget* CreateOptions();
    QStringList FieldNames() const;
    // The dialog of a new (adding) or the selected index, foreign key or check.
    void EditIndex(bool adding);
    void EditForeignKey(bool adding);
    void EditCheck(bool adding);
    template <typename Dialog, typename... Args>
    void EditItem(CReportGrid* list, std::vector<typename Dialog::Item>& items, bool adding, const Args&... args);
    template <typename Item>
    void RemoveItem(CReportGrid* list, std::vector<Item>& items);

    TableDefinition m_definition;
    SFieldChoices m_choices;
    // The server's databases, their tables and fields, for foreign keys.
    std::map<std::string, TableColumns> m_databases;
    QTabWidget* m_pages = nullptr;
    CReportGrid* m_list = nullptr;
    CReportGrid* m_indexList = nullptr;
    CReportGrid* m_keyList = nullptr;
    CReportGrid* m_checkList = nullptr;
};
