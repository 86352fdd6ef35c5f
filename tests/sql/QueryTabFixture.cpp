/*
 * Sets up what a query tab test needs: one database for the suite, and for each test a connected
 * session, a shown frame and an empty temporary directory. The database has to exist before SetUp
 * connects to it. A test opens a tab with Open, queues a file choice with PickFile and sends
 * commands with Command, which waits for the run to end. The free functions process events, read
 * the editor's colours and read or write files.
 */
#include "tests/sql/QueryTabFixture.h"

#include "sql/SQLQueryView.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"
#include "ui/CommandIds.h"
#include "ui/GreenPane.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QStackedWidget>
#include <QTimer>
#include <unistd.h>

std::string QueryTabTest::s_database;

void RunEvents()
{
    QEventLoop loop;
    // The loop ends after 10 ms; until then posted events, such as those for layout, are handled.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string ColourMarks(const CSQLQueryView* editor)
{
    const QColor blue(50, 50, 255);
    const QColor green(0, 150, 0);
    std::string marks(static_cast<size_t>(editor->toPlainText().size()), '.');
    for (const QTextEdit::ExtraSelection& selection : editor->extraSelections()) {
        const QColor colour = selection.format.foreground().color();
        // A colour that is neither of the two gives a question mark, so it fails a comparison
        // instead of passing as plain text.
        const char mark = colour == blue ? 'k' : colour == green ? 'c' : '?';
        for (int i = selection.cursor.selectionStart(); i < selection.cursor.selectionEnd(); ++i)
            marks[static_cast<size_t>(i)] = mark;
    }
    return marks;
}

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    // ASSERT needs a function returning void, so a file that does not open is reported here and
    // read as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QueryTabTest::SetUpTestSuite()
{
    s_database = test_server::FreshDatabase(test_server::UniqueName("sql_tab"));
}

void QueryTabTest::TearDownTestSuite() { test_server::DropDatabase(s_database); }

void QueryTabTest::SetUp()
{
    const TestLogin login = test_server::Admin();
    session = std::make_unique<CDBSession>();
    ASSERT_TRUE(session->Connect(login.user, login.password, s_database, login.host, login.port))
        << session->GetErrorText();
    frame = std::make_unique<CTestFrame>();
    tabs = &frame->Tabs();
    frame->resize(800, 600);
    frame->show();
    RunEvents();

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep tests that run side by side apart. A slash in a test
    // name would make a subdirectory, so it is replaced.
    m_tempDir = QDir::temp().filePath(QStringLiteral("tabulant_sql_%1_%2_%3")
                                          .arg(getpid())
                                          .arg(QString::fromUtf8(info->test_suite_name()))
                                          .arg(QString::fromUtf8(info->name()))
                                          .replace(QLatin1Char('/'), QLatin1Char('_')));
    QDir(m_tempDir).removeRecursively();
    QDir().mkpath(m_tempDir);
}

void QueryTabTest::TearDown()
{
    // The tabs belong to the frame, and their views were given the session by reference, so the
    // session goes last.
    tabs = nullptr;
    frame.reset();
    session.reset();
    QDir(m_tempDir).removeRecursively();
}

CMainSQLView* QueryTabTest::Open(const std::string& text)
{
    tabs->OpenTab(new CMainSQLView(*frame, *session, text), "SQL", IDI_TAB_QUERY);
    auto* view = dynamic_cast<CMainSQLView*>(tabs->ActiveView());
    EXPECT_NE(view, nullptr);
    return view;
}

void QueryTabTest::Command(uint16_t id)
{
    frame->OnCommand(id);
    EXPECT_TRUE(WaitForRun(dynamic_cast<CMainSQLView*>(tabs->ActiveView())));
}

CMainSQLView* QueryTabTest::ShowResult(const std::string& text)
{
    CMainSQLView* view = Open(text);
    Command(ID_QUERY_EXECUTE);
    EXPECT_EQ(view->LowerPane()->currentWidget(), static_cast<QWidget*>(view->GridPane())) << text;
    return view;
}

void QueryTabTest::PickFile(const QString& path)
{
    // The handler runs once a dialog opens, after this method has returned, so it keeps its own
    // copy of the path.
    prompter.OnDialog([path](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(path);
        // accept is protected in QFileDialog, so it is called by name.
        QMetaObject::invokeMethod(&files, "accept");
    });
}

QString QueryTabTest::TempPath(const QString& name) const { return QDir(m_tempDir).filePath(name); }
