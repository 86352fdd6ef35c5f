#pragma once
// The query tab: the SQL editor above; below it the message text or the
// result grid of the last run. Load and Save keep the text in .sql files.

#include "ui/IView.h"

#include <QPointer>
#include <QString>

#include <string>

class CDBSession;
class CGreenPane;
class CReportGrid;
class CSQLQueryView;
class CSQLResultView;
class IFrame;
class QSplitter;
class QStackedWidget;

class CMainSQLView : public IView
{
public:
    // An empty text opens the tab with the template comment. Scripts run on the session.
    CMainSQLView(IFrame& frame, CDBSession& session, const std::string& initialText = {});
    ~CMainSQLView() override;

    void CreateView(QWidget* parent) override;
    QWidget* GetViewWindow() override;
    void Refresh() override {}
    bool IsCommandEnabled(uint16_t id) override;
    // Modified: asks to save; Yes saves and closes once saved, No closes, Cancel keeps.
    bool CanClose() override;

    // Runs one of the "Query" commands the frame hands to the active query tab.
    bool OnCommand(uint16_t id) override;
    // Runs the whole text; clears m_bModified when every statement succeeded.
    void OnExecute();
    // Runs the selected text; m_bModified stays as it is.
    void OnExecuteSelection();
    // Asks the CanClose question first when modified, then reads a .sql file into the editor.
    void OnLoad();
    // Writes the text to the tab's file, asking for one the first time; true when saved.
    bool OnSave();

    const QString& FileName() const { return m_strFile; }

    // Children of the splitter, owned by it.
    CGreenPane* m_editorPane = nullptr;
    CGreenPane* m_messagePane = nullptr;
    CGreenPane* m_gridPane = nullptr;
    CSQLQueryView* m_editor = nullptr;
    CSQLResultView* m_message = nullptr;
    CReportGrid* m_grid = nullptr;
    // What the lower part of the splitter shows: nothing, the message or the grid.
    QStackedWidget* m_lowerPane = nullptr;

    const std::string m_initialText;

private:
    IFrame& m_frame;
    CDBSession& m_session;

    void Run(const std::string& text, bool wholeText);
    bool WriteFile(const QString& path);

    QPointer<QSplitter> m_splitter;
    QString m_strFile;
};
