#pragma once
// The base of the editor tabs: a pane holding the form, the name box with
// its "Name:" label and the build button on the form's first line, the
// unsaved-changes question on close, and the build step that shows the
// build's messages and opens its script in a new query tab. Each editor adds
// its fields and its Build.

#include "editors/BuildOutcome.h"
#include "editors/ui/EditorForm.h"
#include "ui/IView.h"

#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class CDBSession;
class CGreenPane;
class IFrame;
class ITabOpener;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CEditorView : public IView
{
public:
    ~CEditorView() override;

    void CreateView(QWidget* parent) final;
    QWidget* GetViewWindow() override;
    void Refresh() override {}
    // None but what an editor adds to m_commands.
    const CViewCommands& Commands() override { return m_commands; }
    // Asks "You have unsaved changes. Do you want continue edit?" while modified: Yes keeps the tab.
    bool CanClose() override;

    CEditorForm* Form() const { return m_form; }

protected:
    CEditorView(IFrame& frame, ITabOpener& tabs, CDBSession& session);

    // Adds the editor's widgets: top is the grid whose first line holds the
    // label, the name box and the build button (columns 0 to 2), layout the
    // form's column below it. Loads an existing object.
    virtual void CreateFields(QGridLayout& top, QVBoxLayout& layout) = 0;
    // The script and the messages of a build from what the form holds: the
    // messages are shown in message boxes, the script opens in a query tab.
    virtual BuildOutcome Build() = 0;
    // Where the keyboard goes when the tab opens: the name box.
    virtual QWidget* FirstControl() const;

    // Builds, shows the messages, opens the script.
    void OnBuild();
    // A message box owned by the form, empty caption, OK.
    void Tell(const QString& text);

    // At most 255 characters.
    QLineEdit* NameBox() const { return m_nameBox; }

    IFrame& m_frame;
    ITabOpener& m_tabs;
    CDBSession& m_session;
    CViewCommands m_commands;

private:
    QPointer<CGreenPane> m_pane;
    QPointer<CEditorForm> m_form;
    QLineEdit* m_nameBox = nullptr;
    QPushButton* m_buildButton = nullptr;
};
