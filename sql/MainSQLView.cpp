#include "sql/MainSQLView.h"

#include "db/DBSession.h"
#include "db/RunTexts.h"
#include "db/ScriptRunner.h"
#include "journal/RunHistory.h"
#include "sql/QueryWorker.h"
#include "sql/ResultGrid.h"
#include "sql/ResultPanel.h"
#include "db/StatementSplitter.h"
#include "sql/SQLQueryView.h"
#include "sql/SQLResultView.h"
#include "ui/CommandIds.h"
#include "ui/GreenPane.h"
#include "ui/IFrame.h"
#include "ui/IStatementHistory.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

const char kTemplate[] = "-- Type your SQL expression here";
const char kSaveQuestion[] = "Do you want to save changes?";
const char kRunningQuestion[] = "A query is running in this tab. Cancel it and close the tab?";
// How long closing waits for a cancelled query before it cuts the connection.
constexpr std::chrono::seconds kClosePatience(3);
// The message pane shows the last lines of a run's status, a line for each
// statement: a long script's every line would hold the window's memory.
constexpr size_t kShownLines = 1000;

// The status's last kShownLines lines, after a line telling how many are not shown.
std::string LastLines(const std::string& status)
{
    // A line feed at the very end ends the last line.
    size_t start = status.size() - (status.ends_with('\n') ? 1 : 0);
    for (size_t lines = 0; lines < kShownLines; ++lines) {
        const size_t end = start == 0 ? std::string::npos : status.rfind('\n', start - 1);
        if (end == std::string::npos)
            return status;
        start = end;
    }
    // start is at the line feed before the first line shown.
    const size_t hidden =
        static_cast<size_t>(std::count(status.begin(), status.begin() + static_cast<std::ptrdiff_t>(start), '\n')) + 1;
    return "(The first " + std::to_string(hidden) + (hidden == 1 ? " line is" : " lines are") + " not shown.)\r\n" +
           status.substr(start + 1);
}

// Parents the client to the new pane, so deleting the pane deletes the client with it.
CGreenPane* NewPane(QWidget* parent, QWidget* client)
{
    auto* pane = new CGreenPane(parent);
    client->setParent(pane);
    pane->SetClient(client, true);
    return pane;
}

// Text that is not UTF-8 would not be saved back as it was read.
bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work when its result becomes a QString, so hasError means something
    // only after this line.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

void ShowError(QWidget* owner, const QString& text)
{
    Prompter().Message(owner, text, QString(), EButtons::Ok);
}

} // namespace

CMainSQLView::CMainSQLView(IFrame& frame, CDBSession& session, const std::string& initialText,
                           IQueryTabJournal* journal, IStatementHistory* history, const SResultSettings& settings)
    : m_initialText(initialText),
      m_frame(frame),
      m_session(session),
      m_journal(journal),
      m_history(history),
      m_settings(settings)
{
    const auto idle = [this] { return !IsRunning(); };
    m_commands = {
        {ID_QUERY_EXECUTE, idle, [this] { OnExecute(); }},
        {ID_QUERY_EXECUTE_SELECTION, idle, [this] { OnExecuteSelection(); }},
        {ID_QUERY_EXECUTE_CURRENT, idle, [this] { OnExecuteCurrent(); }},
        {ID_QUERY_EXECUTE_KEY, idle, [this] { OnExecuteKey(); }},
        {ID_QUERY_CANCEL, [this] { return IsRunning(); }, [this] { OnCancel(); }},
        {ID_QUERY_LOAD, {}, [this] { OnLoad(); }},
        {ID_QUERY_SAVE, {}, [this] { OnSave(); }},
        {ID_QUERY_SAVE_AS, {}, [this] { OnSaveAs(); }},
    };
}

CMainSQLView::~CMainSQLView()
{
    // The worker stops before the widgets it reports to go.
    m_worker.reset();
    // m_splitter is null when CreateView never ran; there is no text to report then.
    if (m_journal && m_splitter)
        m_journal->TabClosed(*this);
    delete m_splitter.data();
}

void CMainSQLView::CreateView(QWidget* host)
{
    IFrame& frame = m_frame;
    m_splitter = new QSplitter(Qt::Vertical, host);
    m_splitter->setChildrenCollapsible(false);

    m_editor = new CSQLQueryView;
    m_message = new CSQLResultView;
    m_results = new CResultPanel(m_session, m_settings);
    m_grid = m_results->Grid();
    m_editor->setFont(frame.GetEditorFont());
    m_editor->SetCommandTarget(frame.GetFrameWindow());
    QObject::connect(m_editor, &CSQLQueryView::CancelRequested, m_splitter, [this] { OnCancel(); });
    m_progressTimer = new QTimer(m_splitter);
    m_progressTimer->setInterval(100);
    QObject::connect(m_progressTimer, &QTimer::timeout, m_splitter, [this] { ShowProgress(); });
    m_message->setFont(frame.GetEditorFont());

    m_editorPane = NewPane(m_splitter, m_editor);
    m_lowerPane = new QStackedWidget(m_splitter);
    m_lowerPane->addWidget(new QWidget);
    m_messagePane = NewPane(m_lowerPane, m_message);
    m_gridPane = NewPane(m_lowerPane, m_results);
    QObject::connect(m_results, &CResultPanel::FetchRequested, m_splitter, [this](uint32_t limit) { Fetch(limit); });
    QObject::connect(m_results, &CResultPanel::FetchCancelRequested, m_splitter, [this] { OnCancel(); });
    m_lowerPane->addWidget(m_messagePane);
    m_lowerPane->addWidget(m_gridPane);

    m_splitter->setFocusProxy(m_editor);
    m_splitter->addWidget(m_editorPane);
    m_splitter->addWidget(m_lowerPane);
    // The bar keeps its distance from the top; the lower part takes any change.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    const QSize size = host->contentsRect().size();
    m_splitter->setGeometry(0, 0, size.width(), size.height());
    const int top = size.height() / 2;
    m_splitter->setSizes({top, std::max(size.height() - top - m_splitter->handleWidth(), 1)});

    m_editor->setPlaceholderText(kTemplate);
    if (!m_initialText.empty()) {
        m_editor->SetText(m_initialText);
        TextChanged();
    }
    QObject::connect(m_editor->document(), &QTextDocument::contentsChanged, m_splitter, [this] {
        TextChanged();
        if (m_journal)
            m_journal->TabChanged(*this);
    });
    QObject::connect(m_editor, &QPlainTextEdit::cursorPositionChanged, m_splitter, [this] {
        if (m_journal)
            m_journal->TabCursorMoved(*this);
    });
    if (m_journal && !m_initialText.empty())
        m_journal->TabChanged(*this);
}

CQueryTabSnapshot CMainSQLView::JournalSnapshot(bool withText) const
{
    CQueryTabSnapshot snapshot;
    snapshot.caption = Caption();
    snapshot.file = m_strFile.toStdString();
    snapshot.holdsNoWork = HoldsNoWork();
    snapshot.differs = DiffersFromFile();
    snapshot.modified = IsModified();
    snapshot.cursor = m_editor->textCursor().position();
    snapshot.lineEnd = m_editor->LineEnd();
    if (withText)
        snapshot.rawText = m_editor->document()->toRawText();
    return snapshot;
}

const QTextDocument& CMainSQLView::JournalDocument() const { return *m_editor->document(); }

// Without a file there is nothing to compare with, so text other than the template counts as a
// difference.
bool CMainSQLView::DiffersFromFile() const { return m_strFile.isEmpty() ? !HoldsNoWork() : m_bDiffers; }

bool CMainSQLView::HoldsNoWork() const { return m_strFile.isEmpty() && m_editor->document()->isEmpty(); }

void CMainSQLView::TextChanged()
{
    // characterCount counts the closing paragraph separator.
    const QTextDocument& document = *m_editor->document();
    m_bDiffers = !m_fileText || document.characterCount() != m_fileText->size() + 1 ||
                 document.toPlainText() != *m_fileText;
    SetModified(DiffersFromFile());
}

void CMainSQLView::InsertText(const std::string& text)
{
    m_editor->insertPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    m_editor->setFocus();
}

void CMainSQLView::Restore(const std::string& file, bool differs, int64_t cursor)
{
    m_strFile = QString::fromStdString(file);
    if (differs)
        m_fileText.reset();
    else
        m_fileText = m_editor->toPlainText();
    TextChanged();
    m_frame.TitleChanged(*this);
    QTextCursor at = m_editor->textCursor();
    at.setPosition(static_cast<int>(std::clamp<int64_t>(cursor, 0, m_editor->document()->characterCount() - 1)));
    m_editor->setTextCursor(at);
    WriteJournalNow();
}

void CMainSQLView::WriteJournalNow()
{
    if (m_journal)
        m_journal->TabWriteNow(*this);
}

QWidget* CMainSQLView::GetViewWindow() { return m_splitter; }

// There is no worker until the first run, which counts as not running.
bool CMainSQLView::IsRunning() const { return m_worker && m_worker->IsRunning(); }

// The running query is dealt with before the save question. Once stopped it stays stopped, even if
// the answer to that question keeps the tab open.
bool CMainSQLView::CanClose()
{
    if (IsRunning()) {
        if (Prompter().Message(m_splitter, kRunningQuestion, QString(), EButtons::YesNo) != IDYES)
            return false;
        m_worker->Stop(kClosePatience);
    }
    return AskToSave();
}

bool CMainSQLView::AskToSave()
{
    if (!IsModified())
        return true;
    switch (Prompter().Message(m_splitter, kSaveQuestion, QString(), EButtons::YesNoCancel)) {
    case IDYES:
        return OnSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CMainSQLView::OnExecuteKey()
{
    if (m_editor->textCursor().hasSelection())
        OnExecuteSelection();
    else
        OnExecute();
}

void CMainSQLView::OnExecute() { Run(m_editor->GetText(), true, 0); }

// The selection's start becomes the base, so an offset in the selected text can be found again in
// the editor. It is not a whole-text run, so its success leaves m_bModified alone.
void CMainSQLView::OnExecuteSelection()
{
    Run(m_editor->GetSelectedText(), false, m_editor->textCursor().selectionStart());
}

void CMainSQLView::OnCancel()
{
    if (IsRunning())
        m_worker->Cancel();
}

// Finds the statement by splitting the whole text under the server's own quoting rules, since
// these decide which semicolons lie inside strings.
void CMainSQLView::OnExecuteCurrent()
{
    const std::string text = m_editor->GetText();
    SqlModes modes;
    modes.noBackslashEscapes = m_session.ServerHasNoBackslashEscapes();
    // The session is asked about ANSI quotes only if the text has a double quote; without one the
    // mode changes nothing.
    modes.ansiQuotes = text.find('"') != std::string::npos && m_session.ReadAnsiQuotes();
    std::string error;
    const std::optional<CStatementSpan> statement = StatementAt(text, m_editor->CursorOffset(), modes, &error);
    if (statement) {
        // The script may lead with the DELIMITER line the statement needs: the
        // statement's place in the editor is where the script's text after it starts.
        const std::string script = StatementScript(*statement);
        // If the statement starts at 200 in the editor and the lead before it in the script takes
        // 13 positions, base is 187. Position 13 of the script then lands on 200 again.
        const int base = m_editor->DocumentPosition(text, statement->start) -
                         m_editor->DocumentPosition(script, script.size() - statement->text.size());
        Run(script, false, base);
    } else {
        m_frame.SetStatusText(error.empty() ? "No statement at or after the cursor" : error);
    }
}

void CMainSQLView::Run(const std::string& text, bool wholeText, int base)
{
    if (IsRunning())
        return;
    // Kept before it runs, in case running takes the program down.
    WriteJournalNow();
    // Without a connection there is nothing to run on: the session says so at once.
    if (!m_session.IsConnected()) {
        CScriptRun run = CScriptRunner(m_session).Run(text);
        ShowOutcome(LastLines(run.status), std::move(run.result));
        emit RunFinished();
        return;
    }
    StartRun({text, wholeText, base, m_editor->document()->revision()}, m_settings.rowLimit);
}

// Asks for the grid's statement again with a new row limit. The fetch flag sends the report to
// OnFetchFinished, so neither the history nor m_bModified is touched.
void CMainSQLView::Fetch(uint32_t rowLimit)
{
    if (IsRunning() || !m_session.IsConnected())
        return;
    CRun run;
    run.text = m_results->Statement();
    run.fetch = true;
    StartRun(run, rowLimit);
}

void CMainSQLView::StartRun(const CRun& run, uint32_t rowLimit)
{
    if (!m_worker) {
        m_worker = std::make_unique<CQueryWorker>();
        QObject::connect(m_worker.get(), &CQueryWorker::Finished, this,
                         [this](const CScriptRun& run) { OnRunFinished(run); });
        QObject::connect(m_worker.get(), &CQueryWorker::StatementStarted, this,
                         [this](int index, int) { emit StatementStarted(index); });
    }
    m_run = run;
    m_runClock.start();
    m_worker->Start(run.text, m_session.GetConnectParams(), rowLimit, m_settings.batchStatements);
    m_frame.SetViewBusy(this, true);
    m_frame.CommandsChanged(*this);
    m_progressTimer->start();
    ShowProgress();
}

// The frame knows a view by its window, which for this one is the splitter (GetViewWindow).
bool CMainSQLView::IsActive() { return m_frame.GetActiveViewWindow() == m_splitter; }

void CMainSQLView::ShowProgress()
{
    if (IsRunning() && m_run.fetch)
        m_results->ShowFetching(m_worker->RowsRead());
    if (!IsRunning() || !IsActive())
        return;
    m_frame.SetStatusText(
        RunProgressText(m_worker->CurrentStatement(), m_worker->StatementCount(), m_runClock.elapsed() / 1000.0));
}

void CMainSQLView::OnRunFinished(const CScriptRun& run)
{
    m_progressTimer->stop();
    m_frame.SetViewBusy(this, false);
    m_frame.CommandsChanged(*this);
    // A fetch runs the grid's statement again: nothing new ran.
    if (m_run.fetch) {
        OnFetchFinished(run);
        emit RunFinished();
        return;
    }
    RecordStatements(run);

    // Where the statement that stopped the run starts in the editor.
    const CScriptOutcome& outcome = run.outcome;
    const QTextDocument& document = *m_editor->document();
    const int position = EditorPosition(outcome.stoppedOffset);
    const QTextBlock block = document.findBlock(position);
    const SRunPlace place{static_cast<size_t>(block.blockNumber() + 1),
                          static_cast<size_t>(position - block.position() + 1)};
    const std::string summary = RunSummary(run, place);
    ShowOutcome(RunMessage(run.notConnected ? std::string() : LastLines(run.status), summary),
                run.notConnected ? CQueryResult() : run.result);
    if (IsActive())
        m_frame.SetStatusText(RunStatusText(run, summary));

    // The statement that stopped the run is selected, unless the text changed meanwhile.
    if (outcome.stop != CScriptOutcome::EStop::None && !run.notConnected &&
        m_editor->document()->revision() == m_run.revision) {
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(EditorPosition(outcome.stoppedOffset + outcome.stoppedLength), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    }
    for (const EObjectKind kind : outcome.changed)
        m_frame.ObjectsChanged(kind);
    emit RunFinished();
}

int CMainSQLView::EditorPosition(size_t offset) const
{
    return m_run.base + m_editor->DocumentPosition(m_run.text, offset);
}

void CMainSQLView::RecordStatements(const CScriptRun& run)
{
    if (!m_history)
        return;
    for (CHistoryEntry& entry :
         HistoryEntries(run, HistoryServerName(m_session.GetConnectParams()), m_session.GetDatabase()))
        m_history->Record(std::move(entry));
}

void CMainSQLView::OnFetchFinished(const CScriptRun& run)
{
    if (run.succeeded && run.result.HasColumns())
        ShowOutcome(run.status, run.result);
    const std::string text = FetchText(run);
    m_results->EndFetch(QString::fromStdString(text));
    if (IsActive())
        m_frame.SetStatusText(text);
}

void CMainSQLView::ShowOutcome(const std::string& message, CQueryResult result)
{
    if (result.HasColumns()) {
        // The grid is laid out first: its columns fit its width.
        m_lowerPane->setCurrentWidget(m_gridPane);
        m_results->ShowResult(std::move(result));
        return;
    }
    m_message->setPlainText(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    m_lowerPane->setCurrentWidget(m_messagePane);
}

void CMainSQLView::OnLoad()
{
    if (!AskToSave())
        return;
    const QString path = AskFile(CSqlFileDialog::EMode::Load);
    if (path.isEmpty())
        return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(m_splitter, QStringLiteral("Could not open \"%1\": %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowError(m_splitter, QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString()));
        return;
    }
    if (!IsUtf8(bytes)) {
        ShowError(m_splitter, QStringLiteral("Could not read \"%1\": the file is not UTF-8 text").arg(path));
        return;
    }
    m_editor->SetText(bytes.toStdString());
    MatchesFile(path);
}

bool CMainSQLView::OnSave() { return SaveTo(m_strFile.isEmpty() ? AskFile(CSqlFileDialog::EMode::Save) : m_strFile); }

bool CMainSQLView::OnSaveAs() { return SaveTo(AskFile(CSqlFileDialog::EMode::Save)); }

bool CMainSQLView::SaveTo(const QString& path)
{
    if (path.isEmpty() || !WriteFile(path))
        return false;
    MatchesFile(path);
    return true;
}

void CMainSQLView::MatchesFile(const QString& path)
{
    m_strFile = path;
    m_fileText = m_editor->toPlainText();
    TextChanged();
    m_frame.TitleChanged(*this);
    WriteJournalNow();
}

QString CMainSQLView::AskFile(CSqlFileDialog::EMode mode)
{
    CSqlFileDialog dialog(m_splitter, mode, CSqlFileDialog::StartFolder(m_strFile, m_frame.GetLastFolder()));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered as soon as a file is chosen, even if loading or saving it fails afterwards.
    m_frame.SetLastFolder(QFileInfo(path).absolutePath().toStdString());
    return path;
}

// Writes through QSaveFile, which leaves the old file in place unless commit succeeds. Errors are
// shown here, so callers need only the result.
bool CMainSQLView::WriteFile(const QString& path)
{
    const std::string text = m_editor->GetText();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        file.commit())
        return true;
    ShowError(m_splitter, QStringLiteral("Could not save \"%1\": %2").arg(path, file.errorString()));
    return false;
}

std::string CMainSQLView::Caption() const
{
    return m_strFile.isEmpty() ? "SQL" : QFileInfo(m_strFile).fileName().toStdString();
}

CTabTitle CMainSQLView::TabTitle()
{
    CTabTitle title{Caption(), QDir::toNativeSeparators(m_strFile).toStdString()};
    if (IsModified())
        title.caption += '*';
    return title;
}

void CMainSQLView::ModifiedChanged() { m_frame.TitleChanged(*this); }
