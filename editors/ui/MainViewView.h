#pragma once
// The view editor tab: the view name, its check option and its SELECT text,
// and the button that builds the view script.

#include "app/IView.h"
#include "editors/ui/EditorForm.h"
#include "editors/ViewDefinition.h"

#include <QPointer>
#include <string>

class CGreenPane;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CMainViewView : public IView
{
public:
    // An empty name writes a new view.
    explicit CMainViewView(const std::string& name = {});
    ~CMainViewView() override;

    void CreateView() override;
    QWidget* GetViewWindow() override;
    void Refresh() override {}
    bool IsCommandEnabled(uint16_t) override { return false; }
    bool CanClose() override;

    CEditorForm* Form() const { return m_form; }

private:
    void OnBuild();
    CheckOption SelectedCheckOption() const;
    // The body box text with CR LF line ends.
    std::string BodyText() const;

    ViewDefinition m_definition;
    QPointer<CGreenPane> m_pane;
    QPointer<CEditorForm> m_form;
    QLineEdit* m_nameBox = nullptr;
    QPlainTextEdit* m_bodyBox = nullptr;
    QRadioButton* m_none = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_cascade = nullptr;
};
