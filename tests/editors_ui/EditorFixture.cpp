/*
 * Sets up what the editor tests share: one database and one connected session per suite, and a new
 * frame and opener for each test. The opener stands where the program's own would, so a script
 * built by an editor is recorded in m_opened and also opened as a query tab, which then becomes
 * the current one. The widget helpers start from the current tab's form, so what they find changes
 * with the tab.
 */
#include "tests/editors_ui/EditorFixture.h"

#include "browsers/BrowserKind.h"
#include "editors/ui/EditorForm.h"
#include "sql/MainSQLView.h"
#include "tests/support/TestServer.h"
#include "ui/CommandIds.h"
#include "ui/ReportGrid.h"

std::string EditorTest::s_database;
std::unique_ptr<CDBSession> EditorTest::s_session;

void CRecordingOpener::OpenQuery(const std::string& text)
{
    m_opened.push_back(text);
    m_frame.Tabs().OpenTab(new CMainSQLView(m_frame, m_session, text), "SQL", IDI_TAB_QUERY);
}

void CRecordingOpener::OpenView(std::unique_ptr<IView> view, const std::string& caption, uint16_t iconId)
{
    // The tab manager takes a raw pointer, so the unique_ptr gives up its ownership here.
    m_frame.Tabs().OpenTab(view.release(), caption, iconId);
}

void CRecordingOpener::OpenEditor(EObjectKind kind, const std::string& name)
{
    CBrowserContext context{m_frame, *this, m_session};
    OpenKindEditor(BrowserKindOf(kind), context, name);
}

void EditorTest::SetUpTestSuite()
{
    s_database = test_server::FreshDatabase(test_server::UniqueName("editors_ui"));
    s_session = std::make_unique<CDBSession>();
    const TestLogin login = test_server::Admin();
    // A failed connection ends the suite's setup here, with the server's message in the output.
    ASSERT_TRUE(s_session->Connect(login.user, login.password, s_database, login.host, login.port))
        << s_session->GetErrorText();
    s_session->SetDatabase(s_database);
}

void EditorTest::TearDownTestSuite()
{
    // The session is closed before its database is dropped.
    s_session.reset();
    test_server::DropDatabase(s_database);
}

void EditorTest::SetUp()
{
    m_frame = std::make_unique<CTestFrame>();
    m_tabs = &m_frame->Tabs();
    m_opener = std::make_unique<CRecordingOpener>(*m_frame, *s_session);
    m_frame->resize(900, 600);
    m_frame->show();
}

void EditorTest::TearDown()
{
    // m_tabs points into the frame, so it is cleared first. The frame goes before the opener
    // because the editors in its tabs were opened with a reference to that opener.
    m_tabs = nullptr;
    m_frame.reset();
    m_opener.reset();
}

QWidget* EditorTest::ActiveForm()
{
    auto* pane = m_frame->GetActiveViewWindow();
    return pane ? pane->findChild<CEditorForm*>() : nullptr;
}

void EditorTest::Press(const char* button)
{
    if (auto* widget = Child<QPushButton>(ActiveForm(), button))
        widget->click();
}

CReportGrid* EditorTest::List()
{
    if (!ActiveForm())
        return nullptr;
    // The table editor's field list among its other lists.
    if (auto* fields = ActiveForm()->findChild<CReportGrid*>(QStringLiteral("fields")))
        return fields;
    return ActiveForm()->findChild<CReportGrid*>();
}

void EditorTest::SelectRow(int row)
{
    if (CReportGrid* list = List())
        list->selectRow(row);
}

std::vector<std::string> EditorTest::RowTexts(int row)
{
    std::vector<std::string> texts;
    CReportGrid* list = List();
    if (!list)
        return texts;
    for (int column = 0; column < list->Model().ColumnCount(); ++column)
        texts.push_back(row < list->Model().RowCount() ? list->Model().CellText(row, column).toStdString()
                                                       : std::string("<none>"));
    return texts;
}

QString EditorTest::TabCaption() { return m_frame->TabCaption(); }
