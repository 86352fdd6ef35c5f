/*
 * Moves scripts between files and query tabs and checks the bytes, the modified flag and the
 * questions asked on the way. Answers and file picks are queued on the prompter before the command
 * that uses them. PendingDialogs then tells whether a file dialog really opened, since an unused
 * pick stays in the queue. A modified tab asks before it closes or loads, so the tests clear the
 * flag where no question is wanted.
 */
#include "tests/sql/QueryTabFixture.h"

#include "ui/CommandIds.h"
#include "sql/SQLQueryView.h"

#include <QTest>

namespace {

// Mixes CRLF line ends, an empty line and letters of two and more scripts, so a change of line
// ends or encoding shows up in the comparison.
const std::string kCyrillicCrLf = "SELECT 'Привет, мир' AS greeting;\r\n-- üñí\r\n\r\nSELECT 2;";
const std::string kLinuxLines = "SELECT 1;\nSELECT 'ä';\n";
// The byte order mark counts as part of the text: GetText must return it and Save must write it
// again.
const std::string kWithByteOrderMark = "\xEF\xBB\xBFSELECT 1;\r\n";

} // namespace

TEST_F(QueryTabTest, LoadAndSaveKeepTheBytes)
{
    for (const std::string& bytes : {kCyrillicCrLf, kLinuxLines, kWithByteOrderMark}) {
        const QString path = TempPath(QStringLiteral("loaded.sql"));
        WriteBytes(path, bytes);
        CMainSQLView* view = Open();
        PickFile(path);
        Command(ID_QUERY_LOAD);
        EXPECT_TRUE(prompter.Messages().empty());
        EXPECT_EQ(view->Editor()->GetText(), bytes);
        EXPECT_FALSE(view->IsModified());

        // The loaded file is the tab's file: Save writes it back without asking.
        view->Editor()->moveCursor(QTextCursor::End);
        // One key typed at the end sets the modified flag and makes the expected file exactly the
        // old bytes plus "x".
        QTest::keyClicks(view->Editor(), "x");
        EXPECT_TRUE(view->IsModified());
        Command(ID_QUERY_SAVE);
        // No file was picked for this Save, so it has to use the path known from Load.
        EXPECT_TRUE(prompter.Messages().empty());
        EXPECT_EQ(ReadBytes(path), bytes + "x");
        EXPECT_FALSE(view->IsModified());
        tabs->CloseActiveTab();
    }
}

TEST_F(QueryTabTest, SaveAsksForAFileOnceAndRemembersIt)
{
    CMainSQLView* view = Open(kCyrillicCrLf);
    const QString path = TempPath(QStringLiteral("saved.sql"));
    PickFile(path);
    Command(ID_QUERY_SAVE);
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(ReadBytes(path), kCyrillicCrLf);
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(view->FileName(), path);

    view->Editor()->SetText("SELECT 3;\r\n");
    // This pick is bait: the tab already has a file, so it must still be pending after Save, and
    // the new text must be in the first file.
    PickFile(TempPath(QStringLiteral("other.sql")));
    Command(ID_QUERY_SAVE);
    EXPECT_EQ(prompter.PendingDialogs(), 1u);
    EXPECT_EQ(ReadBytes(path), "SELECT 3;\r\n");
}

TEST_F(QueryTabTest, LoadAsksFirstWhenModified)
{
    const QString loaded = TempPath(QStringLiteral("in.sql"));
    WriteBytes(loaded, kLinuxLines);
    const struct
    {
        int answer;
        bool loads;
    } cases[] = {{IDNO, true}, {IDYES, true}, {IDCANCEL, false}}; // Cancel last: its dialog stays unused
    for (const auto& c : cases) {
        CMainSQLView* view = Open("SELECT 'mine';");
        const QString saved = TempPath(QStringLiteral("mine_%1.sql").arg(c.answer));
        prompter.Clear();
        prompter.Answer(c.answer);
        // The order of the picks matters. After Yes, the Save dialog opens first and takes this
        // one, and the Load dialog takes the next. After No only the Load dialog opens.
        if (c.answer == IDYES)
            PickFile(saved);
        PickFile(loaded);
        Command(ID_QUERY_LOAD);
        ASSERT_EQ(prompter.Texts(), std::vector<QString>{"Do you want to save changes?"});
        EXPECT_EQ(view->Editor()->GetText(), c.loads ? kLinuxLines : "SELECT 'mine';") << c.answer;
        // Cancel stops before the Load dialog, which leaves its one pick in the queue.
        EXPECT_EQ(prompter.PendingDialogs(), c.loads ? 0u : 1u) << c.answer;
        if (c.answer == IDYES) {
            EXPECT_EQ(ReadBytes(saved), "SELECT 'mine';");
        }
        // Without this, closing a tab that kept its changed text would ask again.
        view->SetModified(false);
        tabs->CloseActiveTab();
    }
}

TEST_F(QueryTabTest, FilesThatCannotBeWrittenOrReadAreReportedAndTheTextStays)
{
    CMainSQLView* view = Open("SELECT 'keep';");
    // The folder is never created, so opening the file for writing fails.
    const QString unwritable = TempPath(QStringLiteral("no_such_dir/q.sql"));
    PickFile(unwritable);
    Command(ID_QUERY_SAVE);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].text.contains(unwritable)) << prompter.Messages()[0].text.toStdString();
    EXPECT_TRUE(prompter.Messages()[0].text.contains(QStringLiteral("No such file or directory")))
        << prompter.Messages()[0].text.toStdString();
    // A failed save must leave the tab as it was: still modified, same text, and no file name
    // taken from the failed path.
    EXPECT_TRUE(view->IsModified());
    EXPECT_EQ(view->Editor()->GetText(), "SELECT 'keep';");
    EXPECT_TRUE(view->FileName().isEmpty());

    // Bytes that are not UTF-8 would not come back as they were: not loaded.
    const QString binary = TempPath(QStringLiteral("binary.sql"));
    // The bytes 0xFF and 0xFE never occur in valid UTF-8.
    WriteBytes(binary, "SELECT '\xff\xfe';");
    // With the flag cleared, Load goes straight to the file dialog, and the one message counted
    // below is the read error.
    view->SetModified(false);
    prompter.Clear();
    PickFile(binary);
    Command(ID_QUERY_LOAD);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].text.contains(binary));
    EXPECT_EQ(view->Editor()->GetText(), "SELECT 'keep';");
}

TEST_F(QueryTabTest, CloseQuestionYesSavesNoClosesCancelKeeps)
{
    // pickFile says whether a file is queued for the Save dialog that Yes opens; only a finished
    // save or No may close the tab.
    const struct
    {
        int answer;
        bool pickFile;
        bool closes;
    } cases[] = {
        {IDYES, true, true},   // saved, then closed
        {IDYES, false, false}, // the save was cancelled: the tab stays
        {IDNO, false, true},
        {IDCANCEL, false, false},
    };
    for (const auto& c : cases) {
        Open("SELECT 'close me';");
        const QString path = TempPath(QStringLiteral("close_%1.sql").arg(c.answer));
        prompter.Clear();
        prompter.Answer(c.answer);
        if (c.pickFile)
            PickFile(path);
        tabs->CloseActiveTab();
        EXPECT_EQ(prompter.Texts(), std::vector<QString>{"Do you want to save changes?"});
        EXPECT_EQ(tabs->Views().empty(), c.closes) << c.answer << " " << c.pickFile;
        if (c.pickFile) {
            EXPECT_EQ(ReadBytes(path), "SELECT 'close me';");
        }
        // Tabs kept by a cancel are closed here without a question, since the next case expects
        // its tab to be the only one.
        if (!tabs->Views().empty()) {
            tabs->ActiveView()->SetModified(false);
            tabs->CloseActiveTab();
        }
        ASSERT_TRUE(tabs->Views().empty());
    }
}
