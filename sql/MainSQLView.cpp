#include "sql/MainSQLView.h"

#include "db/ScriptRunner.h"
#include "sql/SQLQueryView.h"
#include "sql/SQLResultView.h"
#include "ui/CommandIds.h"
#include "ui/GreenPane.h"
#include "ui/IFrame.h"
#include "ui/Prompter.h"
#include "ui/ReportGrid.h"

#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringDecoder>

namespace {

const char kTemplate[] = "-- Type your SQL expression here\r\n\r\n";
const char kSaveQuestion[] = "Do you want to save changes?";
const char kFileFilter[] = "SQL files (*.sql);;All files (*)";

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
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

void ShowError(QWidget* owner, const QString& text)
{
    Prompter().Message(owner, text, QString(), EButtons::Ok);
}

} // namespace

CMainSQLView::CMainSQLView(IFrame& frame, CDBSession& session, const std::string& initialText)
    : m_initialText(initialText), m_frame(frame), m_session(session)
{
}

CMainSQLView::~CMainSQLView() { delete m_splitter.data(); }

void CMainSQLView::CreateView(QWidget* host)
{
    IFrame& frame = m_frame;
    m_splitter = new QSplitter(Qt::Vertical, host);
    m_splitter->setChildrenCollapsible(false);

    m_editor = new CSQLQueryView;
    m_message = new CSQLResultView;
    m_grid = new CReportGrid;
    m_editor->setFont(frame.GetEditorFont());
    m_editor->SetCommandTarget(frame.GetFrameWindow());
    QObject::connect(m_editor, &CSQLQueryView::Typed, m_splitter, [this] { m_bModified = 1; });
    m_message->setFont(frame.GetEditorFont());

    m_editorPane = NewPane(m_splitter, m_editor);
    m_lowerPane = new QStackedWidget(m_splitter);
    m_lowerPane->addWidget(new QWidget);
    m_messagePane = NewPane(m_lowerPane, m_message);
    m_gridPane = NewPane(m_lowerPane, m_grid);
    m_lowerPane->addWidget(m_messagePane);
    m_lowerPane->addWidget(m_gridPane);

    m_splitter->addWidget(m_editorPane);
    m_splitter->addWidget(m_lowerPane);
    // The bar keeps its distance from the top; the lower part takes any change.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    const QSize size = host->contentsRect().size();
    m_splitter->setGeometry(0, 0, size.width(), size.height());
    const int top = size.height() / 2;
    m_splitter->setSizes({top, std::max(size.height() - top - m_splitter->handleWidth(), 1)});

    if (!m_initialText.empty()) {
        m_editor->SetText(m_initialText);
        m_bModified = 1;
    } else {
        m_editor->SetText(kTemplate);
    }
}

QWidget* CMainSQLView::GetViewWindow() { return m_splitter; }

bool CMainSQLView::IsCommandEnabled(uint16_t id)
{
    return id == ID_QUERY_EXECUTE || id == ID_QUERY_LOAD || id == ID_QUERY_SAVE ||
           id == ID_QUERY_EXECUTE_SELECTION;
}

bool CMainSQLView::CanClose()
{
    if (!m_bModified)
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

bool CMainSQLView::OnCommand(uint16_t id)
{
    switch (id) {
    case ID_QUERY_EXECUTE:
        OnExecute();
        return true;
    case ID_QUERY_EXECUTE_SELECTION:
        OnExecuteSelection();
        return true;
    case ID_QUERY_LOAD:
        OnLoad();
        return true;
    case ID_QUERY_SAVE:
        OnSave();
        return true;
    default:
        return false;
    }
}

void CMainSQLView::OnExecute() { Run(m_editor->GetText(), true); }

void CMainSQLView::OnExecuteSelection() { Run(m_editor->GetSelectedText(), false); }

void CMainSQLView::Run(const std::string& text, bool wholeText)
{
    std::string status;
    CQueryResult result;
    const bool succeeded = CScriptRunner(m_session).ExecuteScript(text, status, result);
    if (succeeded && wholeText)
        m_bModified = 0;

    if (result.HasColumns()) {
        m_grid->Model().SetResult(std::move(result));
        m_grid->FitColumns();
        m_lowerPane->setCurrentWidget(m_gridPane);
    } else {
        m_message->setPlainText(QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())));
        m_lowerPane->setCurrentWidget(m_messagePane);
    }
}

void CMainSQLView::OnLoad()
{
    if (!CanClose())
        return;
    QFileDialog dialog(m_splitter, QStringLiteral("Load"), QString(), kFileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (Prompter().RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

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
    m_strFile = path;
    m_bModified = 0;
}

bool CMainSQLView::OnSave()
{
    QString path = m_strFile;
    if (path.isEmpty()) {
        QFileDialog dialog(m_splitter, QStringLiteral("Save"), QString(), kFileFilter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        if (Prompter().RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().constFirst();
    }
    if (!WriteFile(path))
        return false;
    m_strFile = path;
    m_bModified = 0;
    return true;
}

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
