#pragma once
// The query tab: the SQL editor above; below it the message text or the
// result grid of the last run. Load and Save keep the text in .sql files.

#include "config/Settings.h"
#include "db/QueryResult.h"
#include "sql/SqlFileDialog.h"
#include "ui/IQueryTabJournal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class CDBSession;
class CGreenPane;
class CQueryWorker;
struct CScriptRun;
class CResultGrid;
class CResultPanel;
class CSQLQueryView;
class CSQLResultView;
class IFrame;
class IStatementHistory;
class QSplitter;
class QStackedWidget;
class QTimer;

class CMainSQLView : public QObject, public IJournalledTab
{
    Q_OBJECT
public:
    // An empty text opens an empty tab that shows the template comment as
    // its placeholder. Scripts run on
    // the session's server. The journal and the history, when given, hear of
    // the tab's text and of every statement it runs; results follow the settings.
    CMainSQLView(IFrame& frame, CDBSession& session, const std::string& initialText = {},
                 IQueryTabJournal* journal = nullptr, IStatementHistory* history = nullptr,
                 const SResultSettings& settings = {});
    ~CMainSQLView() override;

    void CreateView(QWidget* parent) override;
    QWidget* GetViewWindow() override;
    void Refresh() override {}
    // The "Query" commands: the Execute ones while nothing runs, Cancel while
    // a query runs, Load, Save and Save as always.
    const CViewCommands& Commands() override { return m_commands; }
    // While a query runs, asks whether to cancel it (No keeps the tab); then,
    // when modified, asks to save: Yes saves and closes once saved, No
    // closes, Cancel keeps.
    bool CanClose() override;
    // Save, as the command does.
    bool CanSave() const override { return true; }
    bool Save() override { return OnSave(); }
    // "SQL", or the file's name once loaded or saved.
    std::string Caption() const;
    // The caption, "*" after it while modified; the tool tip is the file's path.
    CTabTitle TabTitle() override;

    // Runs the whole text on the tab's own connection, off the window's thread.
    void OnExecute();
    // Execute selection when text is selected, else Execute.
    void OnExecuteKey();
    // Runs the selected text.
    void OnExecuteSelection();
    // Stops the running query; the statements after it do not run.
    void OnCancel();
    bool IsRunning() const;
    // Runs the statement under the cursor (or the next one after it) as the
    // splitter of Execute cuts it. With none, says so.
    void OnExecuteCurrent();
    // Asks the CanClose question first when modified, then reads a .sql file into the editor.
    void OnLoad();
    // Writes the text to the tab's file, asking for one the first time; true when saved.
    bool OnSave();
    // Asks for a file, then writes the text to it; it becomes the tab's file.
    bool OnSaveAs();

    const QString& FileName() const { return m_strFile; }
    // The text differs from the tab's file; without a file, there is text.
    // The modified flag follows it.
    bool DiffersFromFile() const;
    // No file and no text: nothing to keep.
    bool HoldsNoWork() const;
    // Puts the text at the cursor, as typing would.
    void InsertText(const std::string& text);
    // Gives a reopened tab the file and cursor it had, and whether its text
    // differed from the file.
    void Restore(const std::string& file, bool differs, int64_t cursor);
    CQueryTabSnapshot JournalSnapshot(bool withText) const override;
    const QTextDocument& JournalDocument() const override;

    // The tab's widgets, children of its splitter.
    CSQLQueryView* Editor() const { return m_editor; }
    CSQLResultView* Message() const { return m_message; }
    // The grid with its count line; the grid.
    CResultPanel* Results() const { return m_results; }
    CResultGrid* Grid() const { return m_grid; }
    // What the lower part of the splitter shows: nothing, the message or the grid.
    QStackedWidget* LowerPane() const { return m_lowerPane; }
    CGreenPane* EditorPane() const { return m_editorPane; }
    CGreenPane* MessagePane() const { return m_messagePane; }
    CGreenPane* GridPane() const { return m_gridPane; }

signals:
    // The run sends the statement (0-based) to the server now: the first,
    // then one at most every 100 ms.
    void StatementStarted(int index);
    // A run has ended and its outcome is shown.
    void RunFinished();

protected:
    // The tab's title follows the flag.
    void ModifiedChanged() override;

private:
    const std::string m_initialText;
    IFrame& m_frame;
    CDBSession& m_session;
    IQueryTabJournal* m_journal;
    IStatementHistory* m_history;
    const SResultSettings m_settings;

    // The text of the run and where it starts in the editor.
    struct CRun
    {
        std::string text;
        bool wholeText = false;
        int base = 0;
        int revision = 0;
        // The grid's statement run again for more of its rows.
        bool fetch = false;
    };

    // Runs the text, which starts at base in the editor.
    void Run(const std::string& text, bool wholeText, int base);
    // Runs the grid's statement again on the tab's connection, keeping rowLimit rows.
    void Fetch(uint32_t rowLimit);
    void StartRun(const CRun& run, uint32_t rowLimit);
    // The end of a fetch: the new rows, or the grid as it was and why.
    void OnFetchFinished(const CScriptRun& run);
    void OnRunFinished(const CScriptRun& run);
    // The outcome as the tab shows it: the grid, or the message.
    void ShowOutcome(const std::string& message, CQueryResult result);
    // Where the statement at offset in the run's text starts in the editor.
    int EditorPosition(size_t offset) const;
    void ShowProgress();
    bool IsActive();
    // The modified question of closing or loading: true when the text may go.
    bool AskToSave();
    bool WriteFile(const QString& path);
    // The one place the statements of a run reach the history.
    void RecordStatements(const CScriptRun& run);
    void WriteJournalNow();
    bool SaveTo(const QString& path);
    // The editor holds the file's text now: the file becomes the tab's.
    void MatchesFile(const QString& path);
    // After a change of the text: whether it differs from the file's, and the flag.
    void TextChanged();
    // The path chosen in the file dialog, empty when cancelled; remembers its folder in the frame.
    QString AskFile(CSqlFileDialog::EMode mode);

    CViewCommands m_commands;
    QPointer<QSplitter> m_splitter;
    // Children of the splitter, owned by it.
    CGreenPane* m_editorPane = nullptr;
    CGreenPane* m_messagePane = nullptr;
    CGreenPane* m_gridPane = nullptr;
    CSQLQueryView* m_editor = nullptr;
    CSQLResultView* m_message = nullptr;
    CResultPanel* m_results = nullptr;
    CResultGrid* m_grid = nullptr;
    QStackedWidget* m_lowerPane = nullptr;
    QString m_strFile;
    // The file's text as last loaded or saved; unknown for a tab reopened
    // with changes.
    std::optional<QString> m_fileText;
    bool m_bDiffers = false;
    std::unique_ptr<CQueryWorker> m_worker;
    CRun m_run;
    QElapsedTimer m_runClock;
    QTimer* m_progressTimer = nullptr;
};
