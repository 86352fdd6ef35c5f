// Closing many tabs that hold unsaved work: one question names them all.

#include "tests/sql/QueryTabFixture.h"

#include "sql/SQLQueryView.h"
#include "ui/CloseTabsDlg.h"
#include "ui/CommandIds.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Gives the rows in list order, so a comparison checks the order of the tabs as well as their
// names.
QStringList Captions(const QListWidget& list)
{
    QStringList captions;
    for (int row = 0; row < list.count(); ++row)
        captions << list.item(row)->text();
    return captions;
}

} // namespace

// Runs the same four tabs through each answer to the question. Every round must end with no tabs
// and the files as they were at the start, because the next round uses the same paths.
TEST_F(QueryTabTest, ClosingManyUnsavedTabsAsksOnceNamingThem)
{
    const QString file = TempPath(QStringLiteral("kept.sql"));
    WriteBytes(file, "DO 1;");
    const QString picked = TempPath(QStringLiteral("new.sql"));
    enum class EPress { Cancel, SaveSelected, DiscardAll };
    for (const EPress press : {EPress::Cancel, EPress::SaveSelected, EPress::DiscardAll}) {
        SCOPED_TRACE(static_cast<int>(press));
        // A loaded file changed, two tabs never saved, one untouched tab.
        CMainSQLView* loaded = Open();
        // Queued before the command, which asks for its file while it runs.
        PickFile(file);
        Command(ID_QUERY_LOAD);
        // Typed at the start of the loaded text, giving "-- more DO 1;", the content expected
        // after a save.
        QTest::keyClicks(loaded->Editor(), "-- more ");
        Open("DO 2;");
        Open("DO 3;");
        Open();
        ASSERT_EQ(tabs->Views().size(), 4u);
        // Drops what the setup recorded, so that the later check for no messages covers the
        // closing alone.
        prompter.Clear();

        bool asked = false;
        prompter.OnDialog([&](QDialog& dialog) {
            auto* question = dynamic_cast<CCloseTabsDlg*>(&dialog);
            // A failed ASSERT leaves just this lambda. The flag asked then stays false, and the
            // check after CloseAllTabs fails too.
            ASSERT_NE(question, nullptr);
            asked = true;
            EXPECT_EQ(question->windowTitle(), QStringLiteral("Tabulant"));
            // The untouched fourth tab is missing from the list. Both unsaved tabs are called
            // "SQL", so row order tells them apart.
            EXPECT_EQ(Captions(*question->List()), (QStringList{"kept.sql", "SQL", "SQL"}));
            EXPECT_EQ(question->List()->item(0)->toolTip(), file);
            EXPECT_EQ(question->SaveButton()->text(), QStringLiteral("Save all"));
            switch (press) {
            case EPress::Cancel:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case EPress::SaveSelected:
                // The last one is not to be saved.
                question->List()->item(2)->setCheckState(Qt::Unchecked);
                EXPECT_EQ(question->SaveButton()->text(), QStringLiteral("Save selected"));
                question->SaveButton()->click();
                break;
            case EPress::DiscardAll:
                question->DiscardButton()->click();
                break;
            }
        });
        // One answer is enough: the first tab already has its file and the third is unticked,
        // which leaves "DO 2;" to ask. An answer not used would show up in PendingDialogs.
        if (press == EPress::SaveSelected)
            PickFile(picked); // the never-saved tab asks for its file
        const bool closed = tabs->CloseAllTabs();
        EXPECT_TRUE(asked);
        EXPECT_EQ(prompter.PendingDialogs(), 0u);
        EXPECT_TRUE(prompter.Messages().empty()) << "no question per tab";
        EXPECT_EQ(closed, press != EPress::Cancel);
        if (press == EPress::Cancel) {
            // Cancel keeps even the untouched tab open: nothing closes before the question is
            // answered.
            ASSERT_EQ(tabs->Views().size(), 4u);
            EXPECT_TRUE(tabs->Views()[0]->IsModified());
            EXPECT_EQ(ReadBytes(file), "DO 1;");
            // Clearing the flag on the three changed tabs lets the second CloseAllTabs end the
            // round without asking again.
            for (size_t at = 0; at < 3; ++at)
                tabs->Views()[at]->SetModified(false);
            tabs->CloseAllTabs();
        }
        EXPECT_TRUE(tabs->Views().empty());
        EXPECT_EQ(ReadBytes(file), press == EPress::SaveSelected ? "-- more DO 1;" : "DO 1;");
        ASSERT_EQ(QFile::exists(picked), press == EPress::SaveSelected);
        if (press == EPress::SaveSelected)
            EXPECT_EQ(ReadBytes(picked), "DO 2;");
        // Undoes what SaveSelected wrote, so the next round loads "DO 1;" and finds no new.sql.
        WriteBytes(file, "DO 1;");
        QFile::remove(picked);
    }
}

// One tab with unsaved work asks its own question, as closing it alone would.
TEST_F(QueryTabTest, ClosingOneUnsavedTabAmongOthersAsksAsItCloses)
{
    Open("DO 1;");
    Open();
    // IDNO gives up the change, so closing goes on to the second tab and returns true.
    prompter.Answer(IDNO);
    EXPECT_TRUE(tabs->CloseAllTabs());
    EXPECT_EQ(prompter.Texts(), std::vector<QString>{"Do you want to save changes?"});
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
}
