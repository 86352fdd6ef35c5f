#pragma once
// The view editor tab: the view name, its check option and its SELECT text,
// and the button that builds the view script.

#include "editors/ViewDefinition.h"
#include "editors/ui/EditorView.h"

#include <string>

class QPlainTextEdit;
class QRadioButton;

class CMainViewView : public CEditorView
{
public:
    // An empty name writes a new view.
    CMainViewView(IFrame& frame, ITabOpener& tabs, CDBSession& session, const std::string& name = {});

protected:
    void CreateFields(QGridLayout& top, QVBoxLayout& layout) override;
    BuildOutcome Build() override;

private:
    CheckOption SelectedCheckOption() const;
    // The body box text with CR LF line ends.
    std::string BodyText() const;

    ViewDefinition m_definition;
    QPlainTextEdit* m_bodyBox = nullptr;
    QRadioButton* m_none = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_cascade = nullptr;
};
