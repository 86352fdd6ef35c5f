#pragma once
// The routine editor tab: name, deterministic flag, return type and length
// (functions only) and the parameter list of a new routine, and the button
// that builds its CREATE skeleton.

#include "editors/RoutineDefinition.h"
#include "editors/ui/EditorView.h"

#include <string>

class CReportGrid;
class QCheckBox;
class QComboBox;

class CMainProcView : public CEditorView
{
public:
    // kind: "PROCEDURE" or "FUNCTION", as chosen in the routine type dialog.
    CMainProcView(IFrame& frame, ITabOpener& tabs, CDBSession& session, const std::string& kind);

    const std::string& Kind() const { return m_routine.kind; }

protected:
    void CreateFields(QGridLayout& top, QVBoxLayout& layout) override;
    BuildOutcome Build() override;

private:
    void OnAdd();
    void OnDelete();
    void FillList();

    // kind and params; the other members are read from the form at build time.
    RoutineDefinition m_routine;
    int m_nColumns;
    QCheckBox* m_deterministic = nullptr;
    QComboBox* m_returnType = nullptr;
    QLineEdit* m_lengthBox = nullptr;
    CReportGrid* m_list = nullptr;
};
