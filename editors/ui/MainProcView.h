#pragma once
// The routine editor tab: name, deterministic flag, return type and length
// (functions only) and the parameter list of a new routine, and the button
// that builds its CREATE skeleton.

#include "app/IView.h"
#include "editors/ui/EditorForm.h"
#include "editors/RoutineDefinition.h"

#include <QPointer>
#include <string>

class CGreenPane;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

class CMainProcView : public IView
{
public:
    // kind: "PROCEDURE" or "FUNCTION", as chosen in the routine type dialog.
    explicit CMainProcView(const std::string& kind);
    ~CMainProcView() override;

    void CreateView() override;
    QWidget* GetViewWindow() override;
    void Refresh() override {}
    bool IsCommandEnabled(uint16_t) override { return false; }
    bool CanClose() override;

    const std::string& Kind() const { return m_routine.kind; }
    CEditorForm* Form() const { return m_form; }

private:
    void OnAdd();
    void OnDelete();
    void OnBuild();
    void FillList();

    // kind and params; the other members are read from the form at build time.
    RoutineDefinition m_routine;
    int m_nColumns;
    QPointer<CGreenPane> m_pane;
    QPointer<CEditorForm> m_form;
    QLineEdit* m_nameBox = nullptr;
    QCheckBox* m_deterministic = nullptr;
    QComboBox* m_returnType = nullptr;
    QLineEdit* m_lengthBox = nullptr;
    QTableWidget* m_list = nullptr;
};
