// Exporting a query tab's whole result: a million rows equal the command-line
// client's output, cancel, targets that cannot be written.

#include "tests/sql/QueryTabFixture.h"

#include "sql/ExportDlg.h"
#include "sql/ResultGrid.h"
#include "sql/ResultPanel.h"
#include "sql/SQLQueryView.h"
#include "tests/support/TestServer.h"
#include "tests/support/TimeLimit.h"
#include "ui/CommandIds.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A million rows of five columns: numbers, texts with the CSV's special
// characters now and then, NULLs, decimals and dates.
const char kMillion[] =
    "SELECT seq AS id, CONCAT('name ', seq) AS name, IF(seq % 7 = 0, NULL, seq * 0.25) AS amount, "
    "CASE WHEN seq % 11 = 0 THEN 'a,\"b\"' WHEN seq % 13 = 0 THEN 'two\\nlines' ELSE 'plain' END AS note, "
    "DATE_ADD('2024-01-01', INTERVAL seq % 365 DAY) AS day FROM seq_1_to_1000000";

// What `mariadb --batch` prints for the query: a header line, then one line
// a row, fields split by tabs, \0 \t \n \\ escaped, NULL as "NULL".
std::string BatchOutput(const std::string& database, const std::string& query, const QString& directory)
{
    const TestLogin login = test_server::Admin();
    const QString input = QDir(directory).filePath(u"query.sql"_s);
    const QString output = QDir(directory).filePath(u"batch.out"_s);
    // Passing the query through a file on standard input spares it the shell's quoting rules.
    WriteBytes(input, query);
    // The client takes the password from the environment, so it neither prompts nor shows it among
    // its arguments. It is unset afterwards to keep it from later child processes.
    setenv("MYSQL_PWD", login.password.c_str(), 1);
    // --no-defaults keeps the user's option files from changing the output, and --quick prints
    // rows as they arrive instead of holding a million in memory. The numeric host makes the
    // client use TCP, where the port counts; "localhost" could mean the socket.
    const std::string command = "mariadb --no-defaults --batch --quick -h 127.0.0.1 -P " +
                                std::to_string(login.port) + " -u " + login.user + " " + database + " < " +
                                input.toStdString() + " > " + output.toStdString();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    unsetenv("MYSQL_PWD");
    std::string bytes = ReadBytes(output);
    QFile::remove(input);
    QFile::remove(output);
    return bytes;
}

// The command-line client's output as the CSV this program writes (RFC 4180,
// CR LF, NULL empty, the empty text "", quoted when a field holds a comma, a
// quote or a line break).
std::string BatchToCsv(const std::string& batch)
{
    // Works line by line, then field by field: a field is unescaped first and quoted afterwards,
    // since quoting depends on the real characters. The header line is taken as it stands, without
    // NULLs or escapes.
    std::string csv;
    csv.reserve(batch.size() * 11 / 10);
    bool header = true;
    size_t at = 0;
    while (at < batch.size()) {
        // Line breaks inside values are escaped, so a raw one always ends a row. The last line
        // must end in one too, because the next start is computed from it.
        const size_t end = batch.find('\n', at);
        const std::string line = batch.substr(at, end - at);
        at = end + 1;
        size_t field = 0;
        for (bool more = true; more;) {
            const size_t tab = line.find('\t', field);
            // A tab behind the field means another one follows. Without a tab the field runs to
            // the end of the line and the loop ends.
            more = tab != std::string::npos;
            const std::string raw = line.substr(field, more ? tab - field : std::string::npos);
            field = tab + 1;
            // The batch output writes a NULL and the text "NULL" alike. This reading holds because
            // the query compared here never yields that text.
            if (!header && raw == "NULL") {
                // A NULL leaves nothing between the commas, unlike the empty text, which gets a
                // pair of quotes below.
                csv += more ? "," : "";
                continue;
            }
            std::string value;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size() && !header) {
                    const char next = raw[++i];
                    // For example, the characters two\nlines become "two", a line break and
                    // "lines", which then need quotes. A character other than n, t and 0 stands
                    // for itself, which covers the doubled backslash.
                    value += next == 'n' ? '\n' : next == 't' ? '\t' : next == '0' ? '\0' : next;
                } else {
                    value += raw[i];
                }
            }
            if (value.empty() || value.find_first_of(",\"\r\n") != std::string::npos) {
                csv += '"';
                // Quotes inside are doubled: the value a,"b" is written as "a,""b""".
                for (const char c : value)
                    csv += c == '"' ? std::string("\"\"") : std::string(1, c);
                csv += '"';
            } else {
                csv += value;
            }
            if (more)
                csv += ',';
        }
        csv += "\r\n";
        header = false;
    }
    return csv;
}

} // namespace

// Adds to the query tab fixture what the export tests share: a request with the remaining options
// at their defaults, the outcome carried by the finished signal, and a listing of the temporary
// directory. The listing includes hidden files, so a temporary file with a leading dot is noticed
// as well.
class ExportTest : public QueryTabTest
{
protected:
    static CExportRequest Request(const QString& path, EExportFormat format = EExportFormat::Csv)
    {
        CExportRequest request;
        request.path = path.toStdString();
        request.format = format;
        return request;
    }

    // Reads the first recorded signal, so a wait for it must have succeeded before.
    static CExportOutcome Outcome(const QSignalSpy& finished)
    {
        return finished.at(0).at(0).value<CExportOutcome>();
    }

    // The files in the test's directory.
    QStringList Files() const { return QDir(m_tempDir).entryList(QDir::Files | QDir::Hidden); }
};

// Compares the export byte for byte with an independent source, the command-line client, whose
// output is rewritten as CSV first.
TEST_F(ExportTest, AMillionRowsEqualTheCommandLineClientsOutput)
{
    CMainSQLView* view = ShowResult(kMillion);
    // The grid holds 200 rows at this point, so a file with a million shows that the export
    // fetches the rows itself and does not copy the grid.
    EXPECT_TRUE(view->Results()->CountLine()->text().startsWith(u"200 of 1,000,000 rows"_s));
    // Both spies are connected before the start, so no signal can slip by.
    QSignalSpy progress(view->Results()->Progress(), &QProgressBar::valueChanged);
    QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
    const QString path = TempPath(u"million.csv"_s);
    view->Results()->StartExport(Request(path));
    EXPECT_TRUE(view->Results()->IsExporting());
    EXPECT_TRUE(view->Results()->Progress()->isVisible());
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(Outcome(finished).end, CExportOutcome::EEnd::Done);
    EXPECT_EQ(Outcome(finished).rows, 1000000u);
    EXPECT_GT(progress.count(), 10) << "the bar moves as the rows come";
    EXPECT_FALSE(view->Results()->Progress()->isVisible());
    EXPECT_EQ(view->Results()->TaskLine()->text(), u"Exported 1,000,000 rows to "_s + path);
    // Checked before BatchOutput puts its own files into the same directory.
    EXPECT_EQ(Files(), QStringList{u"million.csv"_s}) << "no temporary file is left";

    const std::string ours = ReadBytes(path);
    const std::string expected = BatchToCsv(BatchOutput(s_database, kMillion, m_tempDir));
    EXPECT_EQ(ours.size(), expected.size());
    // Compared with == because EXPECT_EQ would print both files on a mismatch. The message gives
    // the first differing byte instead.
    EXPECT_TRUE(ours == expected) << "the files differ from byte " << std::mismatch(ours.begin(), ours.end(),
                                                                                    expected.begin(), expected.end())
                                                                          .first -
                                                                          ours.begin();
}

// The export runs the statement again on a connection of its own, where the
// tab's variables are not set: there it gives 50 million rows, or sleeps.
TEST_F(ExportTest, CancelEndsWithinASecondLeavesNoFileAndStopsTheServer)
{
    // In the tab @few is 10 and ten rows come. On the export's connection it is NULL, so IFNULL
    // gives 50000000 as the limit. @quick is NULL there as well, so IF takes its other branch and
    // sleeps for 60 seconds.
    const struct
    {
        const char* script;
        // Cancel once rows are written, else while the server still works on the statement.
        bool afterRows;
        // A word of the statement, for the server's process list.
        const char* marker;
    } cases[] = {
        {"SET @few = 10; SELECT seq, REPEAT('x', 100) AS export_cancel_rows FROM seq_1_to_50000000 "
         "WHERE seq <= IFNULL(@few, 50000000)",
         true, "export_cancel_rows"},
        {"SET @quick = 1; SELECT IF(@quick, 1, SLEEP(60)) AS export_cancel_sleep", false, "export_cancel_sleep"},
    };
    for (const auto& c : cases) {
        CMainSQLView* view = ShowResult(c.script);
        // The counting query contains the marker itself, so its own connection is left out;
        // otherwise the count would never be 0. The database name keeps other users of the server
        // out.
        const auto running = [&] {
            return test_server::AdminRows("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%" +
                                          std::string(c.marker) + "%' AND DB = '" + s_database +
                                          "' AND ID <> CONNECTION_ID()") != std::vector<std::string>{"0"};
        };
        QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
        QSignalSpy progress(view->Results()->Progress(), &QProgressBar::valueChanged);
        view->Results()->StartExport(Request(TempPath(u"cancelled.csv"_s)));
        // A moving bar shows that rows are arriving. The sleeping statement gives none for a
        // minute, so there the process list has to show that the server has begun.
        if (c.afterRows)
            ASSERT_TRUE(progress.wait(20000)) << c.script;
        else
            ASSERT_TRUE(QTest::qWaitFor(running, 20000)) << c.script;
        // An export that had already ended would leave nothing to cancel, and the checks below
        // would prove nothing.
        ASSERT_TRUE(finished.isEmpty());

        QElapsedTimer timer;
        timer.start();
        view->Results()->CancelExport();
        // Waits longer than the limit checked next, so a slow cancel is reported as too slow and
        // not as a missing signal.
        ASSERT_TRUE(finished.wait(5000)) << c.script;
        EXPECT_LT(timer.elapsed(), TimeLimitMs(1000)) << c.script;
        EXPECT_EQ(Outcome(finished).end, CExportOutcome::EEnd::Cancelled);
        EXPECT_EQ(Files(), QStringList()) << "neither the file nor a temporary one";
        EXPECT_EQ(view->Results()->TaskLine()->text(), u"Export to "_s + TempPath(u"cancelled.csv"_s) + u" cancelled"_s);
        EXPECT_TRUE(prompter.Messages().empty());
        // The export may report its end before the server has dropped the statement, so the
        // process list is polled for a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 5000)) << "the server stops too: " << c.script;

        // The tab runs on.
        view->Editor()->SetText("SELECT 2 AS two");
        // A result here shows that the cancel did not touch the tab's own connection.
        Command(ID_QUERY_EXECUTE);
        ASSERT_EQ(view->Grid()->model()->rowCount(), 1);
        EXPECT_EQ(view->Grid()->model()->index(0, 0).data().toString(), u"2"_s);
        // The new text leaves the tab with unsaved work, and closing asks about it. The answer
        // discards it so that the next case starts clean.
        prompter.Answer(IDNO);
        tabs->CloseActiveTab();
        prompter.Clear();
    }
}

TEST_F(ExportTest, TargetsThatCannotBeWrittenSayWhichAndWhy)
{
    // An existing folder serves as a target that no file can replace.
    QDir(m_tempDir).mkdir(u"folder"_s);
    const struct
    {
        QString path;
        const char* reason;
    } cases[] = {
        {TempPath(u"no/such/folder/x.csv"_s), "No such file or directory"},
        {TempPath(u"folder"_s), "Is a directory"},
    };
    const std::string text = "SELECT seq FROM seq_1_to_10";
    CMainSQLView* view = ShowResult(text);
    for (const auto& c : cases) {
        // Drops the message of the case before, so that exactly one is expected each time.
        prompter.Clear();
        QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
        view->Results()->StartExport(Request(c.path));
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(Outcome(finished).end, CExportOutcome::EEnd::Failed);
        ASSERT_EQ(prompter.Messages().size(), 1u);
        EXPECT_EQ(prompter.Messages()[0].text, u"Could not export to \""_s + c.path + u"\": "_s + QString::fromUtf8(c.reason));
        EXPECT_EQ(view->Results()->TaskLine()->text(), u"Export failed"_s);
    }
    // The listing holds files and no folders, so the folder made above does not appear in it.
    EXPECT_EQ(Files(), QStringList());
    // Looks inside the folder too, where a temporary file could have been left.
    EXPECT_EQ(QDir(TempPath(u"folder"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(view->Editor()->GetText(), text) << "the tab's text is untouched";
}

// What only the tab's connection has is not there for the export: it says so.
TEST_F(ExportTest, AStatementThatFailsOnTheExportsConnectionSaysWhy)
{
    // A temporary table exists just for the connection that created it. The tab can select from
    // it, while the export's connection finds no such table.
    CMainSQLView* view = ShowResult("CREATE TEMPORARY TABLE mine (a INT); INSERT INTO mine VALUES (1); SELECT a FROM mine");
    QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
    const QString path = TempPath(u"mine.csv"_s);
    view->Results()->StartExport(Request(path));
    ASSERT_TRUE(finished.wait(20000));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    // The server names the table with the test's database although the statement does not, so the
    // export's connection works in the same database as the tab.
    EXPECT_EQ(prompter.Messages()[0].text, u"Could not export to \""_s + path +
                                               u"\": MySql query error: Table '"_s + QString::fromStdString(s_database) +
                                               u".mine' doesn't exist"_s);
    EXPECT_EQ(Files(), QStringList());
}

TEST_F(ExportTest, TheDialogAsksForTheFileAndTheFormat)
{
    // Two rows with a number, a text and a NULL are enough to show how each is written as JSON.
    CMainSQLView* view = ShowResult("USE `" + s_database + "`; SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, NULL");
    const QString path = TempPath(u"rows.jsonl"_s);
    prompter.OnDialog([&](QDialog& dialog) {
        // A cast to a reference throws if some other dialog appears, so no null check is needed.
        auto& export_ = dynamic_cast<CExportDlg&>(dialog);
        EXPECT_FALSE(export_.Buttons()->button(QDialogButtonBox::Ok)->isEnabled()) << "no file yet";
        export_.FileBox()->setText(path);
        // Index 1 is the format with one JSON object a line, as the file read at the end shows.
        // The separator box is disabled for it.
        export_.FormatBox()->setCurrentIndex(1);
        EXPECT_FALSE(export_.SeparatorBox()->isEnabled());
        export_.Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
    // The menu is made without a parent, so the unique_ptr has to delete it.
    std::unique_ptr<QMenu> menu(view->Grid()->CreateContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    const auto exportAction = std::find_if(actions.begin(), actions.end(),
                                           [](QAction* action) { return action->text() == u"Export..."_s; });
    // Must stop the test here: the next step dereferences the iterator.
    ASSERT_NE(exportAction, actions.end());
    (*exportAction)->trigger();
    ASSERT_TRUE(finished.wait(20000));
    // The number stands without quotes and the NULL becomes null, with a line feed behind each
    // row.
    EXPECT_EQ(ReadBytes(path), "{\"a\":1,\"b\":\"x\"}\n{\"a\":2,\"b\":null}\n");
}

// SQL: the rows as INSERT statements into the table they come from, after
// its CREATE TABLE when the box is ticked; the box only for SQL.
TEST_F(ExportTest, TheDialogWritesSqlWithTheTablesCreateWhenAsked)
{
    // The doubled quote in the script stores the text it's, which has to come out escaped again.
    CMainSQLView* view = ShowResult("USE `" + s_database + "`; CREATE TABLE dialog_sql (id INT PRIMARY KEY, v TEXT);"
                                    "INSERT INTO dialog_sql VALUES (1, 'it''s'); SELECT * FROM dialog_sql");
    const QString path = TempPath(u"rows.sql"_s);
    prompter.OnDialog([&](QDialog& dialog) {
        auto& export_ = dynamic_cast<CExportDlg&>(dialog);
        // The box starts disabled, with the format the dialog opens with, and choosing SQL below
        // enables it.
        EXPECT_FALSE(export_.CreateTableBox()->isEnabled());
        export_.FileBox()->setText(path);
        export_.FormatBox()->setCurrentText(u"SQL INSERT statements"_s);
        EXPECT_FALSE(export_.SeparatorBox()->isEnabled());
        ASSERT_TRUE(export_.CreateTableBox()->isEnabled());
        export_.CreateTableBox()->setChecked(true);
        export_.Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
    // Opens the dialog directly, without the context menu used by the test above, and returns once
    // the dialog is closed; the export itself ends later.
    view->Results()->OnExport();
    ASSERT_TRUE(finished.wait(20000));
    const std::string script = ReadBytes(path);
    const size_t create = script.find("CREATE TABLE `dialog_sql`");
    ASSERT_NE(create, std::string::npos) << script;
    // The quote comes back as \' instead of doubled, and the columns are named in the statement.
    const size_t insert = script.find("INSERT INTO `dialog_sql` (`id`, `v`) VALUES\n(1,'it\\'s');\n");
    ASSERT_NE(insert, std::string::npos) << script;
    // The table has to be created before its rows are inserted, or the script could not run on an
    // empty database.
    EXPECT_LT(create, insert);
}
