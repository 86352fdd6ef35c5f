// The table editor tab and its field dialog, driven through their widgets.

#include "tests/editors_ui/EditorFixture.h"

#include "ui/CommandIds.h"
#include "editors/ui/MainTableView.h"
#include "db/ScriptRunner.h"
#include "tests/support/TestServer.h"
#include "ui/Icons.h"
#include "ui/ReportGrid.h"

#include <QCheckBox>
#include <QTest>
#include <QLabel>
#include <QTabWidget>

namespace {

using Texts = std::vector<std::string>;

class TableEditorTest : public EditorTest
{
protected:
    // Null when the current tab is something else, such as the query tab that a build opens. Tests
    // that need the editor after a build take it from Views()[0].
    CMainTableView* Editor() { return dynamic_cast<CMainTableView*>(m_tabs->ActiveView()); }

    // Opens an editor on a new server table made by the given CREATE TABLE body.
    void OpenExisting(const std::string& table, const std::string& columns)
    {
        // The database is shared by the whole suite, so OR REPLACE lets a name be used again, as
        // the "loaded" table is within one test.
        test_server::Admin("CREATE OR REPLACE TABLE `" + s_database + "`.`" + table + "` (" +
                           columns + ")");
        m_opener->OpenEditor(EObjectKind::Table, table);
        ASSERT_NE(Editor(), nullptr);
        // An empty field list means that the table was not loaded, and the status text is printed
        // to help. A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_GT(List()->Model().RowCount(), 0) << m_frame->StatusText().toStdString();
    }

    void AddField(const char* name, const char* type, const char* length, bool allowNull,
                  const char* defaultValue)
    {
        // The handler has to be queued before the press, because the dialog opens and is answered
        // while Press is still running.
        m_prompter.OnDialog([=](QDialog& dialog) {
            FillFieldDialog(dialog, name, type, length, allowNull, defaultValue);
        });
        Press("add");
    }

    std::vector<QString> Messages() { return m_prompter.Texts(); }

    // Runs a script the editor opened, as its query tab would.
    void RunOpened(const std::string& script)
    {
        // Runs on the suite's session, which was connected to the test database, so a script may
        // name its tables without the database.
        CScriptRunner runner(*s_session);
        std::string status;
        CQueryResult result;
        EXPECT_TRUE(runner.ExecuteScript(script, status, result)) << status << "\n" << script;
    }

    std::vector<std::string> Rows(const std::string& table)
    {
        // Sorting by the first column makes the comparison before and after a change independent
        // of the order in which the server returns the rows.
        return test_server::AdminRows("SELECT * FROM `" + s_database + "`.`" + table + "` ORDER BY 1");
    }
};

// Follows a new table from an empty editor to its CREATE script: the name sets the flag, two
// fields are added, the first becomes the key, and the build opens the script and clears the flag.
TEST_F(TableEditorTest, NewTableBuildsTheCreateScriptAndClearsTheFlag)
{
    m_opener->OpenEditor(EObjectKind::Table, {});
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(TabCaption(), "Table");
    EXPECT_FALSE(Editor()->IsModified());
    auto* name = Child<QLineEdit>(ActiveForm(), "name");
    EXPECT_TRUE(name->isEnabled());
    name->setText("t");
    EXPECT_TRUE(Editor()->IsModified());

    AddField("id", "integer", "", false, "");
    AddField("title", "varchar", "20", true, "'x'");
    SelectRow(0);
    // The key button acts on the selected row, so row 0 has to be selected first.
    Press("key");

    ASSERT_EQ(List()->Model().RowCount(), 2);
    EXPECT_EQ(RowTexts(0), (Texts{"id", "integer", "no", "", ""}));
    EXPECT_EQ(RowTexts(1), (Texts{"title", "varchar(20)", "yes", "'x'", ""}));
    EXPECT_TRUE(Editor()->Definition().fields[0].isKey);
    // QIcon has no comparison, so the icons are drawn at 16 pixels and compared as images. The two
    // must differ, or the checks on the rows would prove nothing.
    const QImage key = LoadIcon(IDI_FIELD_KEY).pixmap(16).toImage();
    const QImage plain = LoadIcon(IDI_FIELD_PLAIN).pixmap(16).toImage();
    ASSERT_NE(key, plain);
    auto icon = [&](int row) {
        return List()->Model().index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    EXPECT_EQ(icon(0), key);
    EXPECT_EQ(icon(1), plain);

    Press("build");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    // The key is added by a second statement instead of within CREATE TABLE. The default goes in
    // with the quotes it was typed with, and an integer without a length gets no parentheses.
    EXPECT_EQ(m_opener->m_opened[0],
              "CREATE TABLE t\r\n(\tid\tinteger\tNOT NULL ,\r\n\ttitle\tvarchar(20)\tDEFAULT 'x'\r\n);"
              "\r\n\r\nALTER TABLE t\r\n\tADD PRIMARY KEY\r\n\t(id);\r\n");
    EXPECT_EQ(TabCaption(), "SQL");
    // The query tab is in front now, so the editor is fetched as the first view. A CREATE build
    // clears its flag, unlike the ALTER build of an existing table.
    auto* editor = dynamic_cast<CMainTableView*>(m_tabs->Views()[0].get());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsModified());
}

// Each build stops at the first problem: no name, then no field, then a key that allows null. The
// prompter is cleared between them, so each comparison sees the newest message alone.
TEST_F(TableEditorTest, BuildMessagesComeInOrderAndOpenNothing)
{
    m_opener->OpenEditor(EObjectKind::Table, {});
    Press("build");
    EXPECT_EQ(Messages(), std::vector<QString>{"Table name is required"});
    m_prompter.Clear();
    Child<QLineEdit>(ActiveForm(), "name")->setText("t");
    Press("build");
    EXPECT_EQ(Messages(), std::vector<QString>{"At least one field is required"});
    m_prompter.Clear();
    AddField("id", "integer", "", true, "");
    SelectRow(0);
    // Marking a nullable field as key raises no message here. The rule is checked at the build.
    Press("key");
    Press("build");
    EXPECT_EQ(Messages(), std::vector<QString>{"Key field must not allow null"});
    for (const auto& asked : m_prompter.Messages()) {
        EXPECT_EQ(asked.caption, "");
        EXPECT_EQ(asked.buttons, EButtons::Ok);
    }
    EXPECT_TRUE(m_opener->m_opened.empty());
    EXPECT_TRUE(Editor()->IsModified());
}

// Opening an existing table must not count as a change, so it closes without a question. After a
// field is added, the build gives an ALTER script instead of a CREATE.
TEST_F(TableEditorTest, ExistingTableLoadsCleanAndAltersOnAdd)
{
    OpenExisting("loaded", "id int NOT NULL PRIMARY KEY, note varchar(20) DEFAULT 'n'");
    EXPECT_EQ(TabCaption(), "loaded");
    auto* name = Child<QLineEdit>(ActiveForm(), "name");
    EXPECT_EQ(name->text(), "loaded");
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(Editor()->IsModified());
    ASSERT_EQ(List()->Model().RowCount(), 2);
    EXPECT_EQ(RowTexts(0)[0], "id");
    // The table was made with plain int, and the server reports it with its display width as
    // int(11).
    EXPECT_EQ(RowTexts(0)[1], "int(11)");
    EXPECT_EQ(RowTexts(0)[2], "no");
    EXPECT_EQ(RowTexts(1)[1], "varchar(20)");
    EXPECT_EQ(RowTexts(1)[2], "yes");
    EXPECT_TRUE(m_tabs->CloseAllTabs());
    EXPECT_TRUE(m_prompter.Messages().empty());

    // Makes the table again and opens it afresh, so the script below contains the added field as
    // its sole change.
    OpenExisting("loaded", "id int NOT NULL PRIMARY KEY");
    AddField("extra", "integer", "", true, "");
    EXPECT_TRUE(Editor()->IsModified());
    Press("build");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    EXPECT_NE(m_opener->m_opened[0].find("ALTER TABLE"), std::string::npos);
    // Names are quoted with backticks in an ALTER, while the CREATE script of a new table shows
    // them bare.
    EXPECT_NE(m_opener->m_opened[0].find("ADD COLUMN `extra`\tinteger"), std::string::npos)
        << m_opener->m_opened[0];
    auto* editor = dynamic_cast<CMainTableView*>(m_tabs->Views()[0].get());
    EXPECT_TRUE(editor->IsModified()) << "an ALTER build keeps the flag";
}

// As a user would: Enter on a field of a table holding rows opens its
// dialog, a longer length typed there goes into the ALTER script, and the
// script run keeps every row.
TEST_F(TableEditorTest, KeyboardLengthChangeKeepsTheRows)
{
    OpenExisting("kept_rows", "id int NOT NULL PRIMARY KEY, name varchar(5) NOT NULL DEFAULT 'none'");
    test_server::Admin("INSERT INTO `" + s_database + "`.kept_rows VALUES (1, 'ann'), (2, 'bobby')");
    const auto before = Rows("kept_rows");
    m_frame->show();
    m_frame->activateWindow();
    // Keyboard focus exists only in an active window, so without this wait the focus checks below
    // could fail by timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    m_tabs->ActiveView()->GetViewWindow()->setFocus();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->isEnabled());
    EXPECT_EQ(focused, List()) << "the name box of a server table is disabled";

    // The first Down goes to row 0 and the second to row 1, which is the name field.
    QTest::keyClick(List(), Qt::Key_Down);
    QTest::keyClick(List(), Qt::Key_Down);
    ASSERT_EQ(List()->SelectedRow(), 1);
    QString shownType, shownLength, shownDefault;
    // The dialog's texts are copied out and checked after it has closed. Return in the length box
    // has to accept the dialog just as OK would.
    m_prompter.OnDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Field");
        shownType = Child<QComboBox>(&dialog, "type")->currentText();
        shownDefault = Child<QLineEdit>(&dialog, "default")->text();
        auto* length = Child<QLineEdit>(&dialog, "length");
        shownLength = length->text();
        length->setFocus();
        length->selectAll();
        QTest::keyClicks(length, "40");
        QTest::keyClick(length, Qt::Key_Return);
    });
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(shownType, "varchar");
    EXPECT_EQ(shownLength, "5");
    // The default is shown as an SQL literal with its quotes. Losing them would turn the text none
    // into something else in the script.
    EXPECT_EQ(shownDefault, "'none'");
    EXPECT_EQ(RowTexts(1)[1], "varchar(40)");
    EXPECT_TRUE(Editor()->IsModified());

    Press("build");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    const std::string script = m_opener->m_opened[0];
    // The column must be changed in place. Dropping the table and creating it again would lose the
    // rows that this test compares.
    EXPECT_EQ(script.find("DROP TABLE"), std::string::npos) << script;
    EXPECT_NE(script.find("MODIFY COLUMN `name`\tvarchar(40)"), std::string::npos) << script;
    RunOpened(script);
    EXPECT_EQ(Rows("kept_rows"), before);
    const auto type = test_server::AdminRows("SELECT COLUMN_TYPE, COLUMN_DEFAULT FROM INFORMATION_SCHEMA.COLUMNS"
                                             " WHERE TABLE_SCHEMA='" + s_database +
                                             "' AND TABLE_NAME='kept_rows' AND COLUMN_NAME='name'");
    // AdminRows joins the columns of a row with a tab. The default has to come through the length
    // change untouched, quotes included.
    EXPECT_EQ(type, std::vector<std::string>{"varchar(40)\t'none'"});
}

TEST_F(TableEditorTest, DoubleClickOpensTheFieldAndUpDownMoveIt)
{
    OpenExisting("moved", "a int, b int, c int");
    m_frame->show();
    // visualRect gives viewport coordinates, so the double click is sent to the list's viewport
    // and not to the list itself.
    const QRect cell = List()->visualRect(List()->Model().index(2, 0));
    bool opened = false;
    m_prompter.OnDialog([&](QDialog& dialog) {
        opened = Child<QLineEdit>(&dialog, "name")->text() == "c";
        // The dialog is rejected, so the double click changes nothing and the script below
        // contains just the move.
        dialog.reject();
    });
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(opened);
    // Two presses take a, b, c to a, c, b and then to c, a, b. The selection has to move with the
    // field, or the second press would move another one.
    Press("up");
    Press("up");
    EXPECT_EQ(RowTexts(0)[0], "c");
    EXPECT_EQ(List()->SelectedRow(), 0);
    Press("build");
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    // Moving c to the top is written as one MODIFY with FIRST; a and b then follow in their old
    // order.
    EXPECT_NE(m_opener->m_opened[0].find("MODIFY COLUMN `c`\tint(11)\t FIRST"), std::string::npos)
        << m_opener->m_opened[0];
    RunOpened(m_opener->m_opened[0]);
    EXPECT_EQ(test_server::AdminRows("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM"
                                     " INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA='" + s_database +
                                     "' AND TABLE_NAME='moved'"),
              std::vector<std::string>{"c,a,b"});
}

// A cancelled dialog must neither change the list nor touch the flag: it stays clear if it was
// clear and set if it was set.
TEST_F(TableEditorTest, CancelledDialogsChangeNothing)
{
    m_opener->OpenEditor(EObjectKind::Table, {});
    m_prompter.OnDialog([](QDialog& dialog) { dialog.reject(); });
    Press("add");
    EXPECT_EQ(List()->Model().RowCount(), 0);
    EXPECT_FALSE(Editor()->IsModified());
    Child<QLineEdit>(ActiveForm(), "name")->setText("t");
    m_prompter.OnDialog([](QDialog& dialog) { dialog.reject(); });
    Press("add");
    EXPECT_TRUE(Editor()->IsModified()) << "a set flag stays set";

    OpenExisting("kept", "a varchar(10)");
    SelectRow(0);
    m_prompter.OnDialog([](QDialog& dialog) {
        // Another type is chosen before the cancel, so the row keeps varchar(10) only if the
        // dialog's changes are applied on acceptance.
        Child<QComboBox>(&dialog, "type")->setCurrentIndex(0);
        dialog.reject();
    });
    Press("edit");
    EXPECT_EQ(RowTexts(0)[1], "varchar(10)");
    EXPECT_FALSE(Editor()->IsModified());
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
}

TEST_F(TableEditorTest, ReplacingTheOnlyFieldAltersTheTable)
{
    OpenExisting("single", "only int");
    // These rows show at the end whether the table was altered or made anew.
    test_server::Admin("INSERT INTO `" + s_database + "`.single VALUES (1), (2)");
    SelectRow(0);
    Press("delete");
    EXPECT_EQ(List()->Model().RowCount(), 0);
    EXPECT_TRUE(Editor()->IsModified());
    Press("build");
    // The list may become empty while editing. The build is what refuses a table without fields.
    EXPECT_EQ(Messages(), std::vector<QString>{"At least one field is required"});
    m_prompter.Clear();
    AddField("other", "date", "", true, "");
    Press("build");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    EXPECT_EQ(m_opener->m_opened[0].find("DROP TABLE"), std::string::npos) << m_opener->m_opened[0];
    RunOpened(m_opener->m_opened[0]);
    // Two rows of null mean that both rows survived and received the new column, which has no
    // value yet. A recreated table would have returned no rows.
    EXPECT_EQ(Rows("single"), (std::vector<std::string>{"null", "null"}));
}

TEST_F(TableEditorTest, SelectionCommandsWithoutASelectedRowSayNothingIsSelected)
{
    OpenExisting("unselected", "a int");
    for (const char* button : {"edit", "delete", "key"}) {
        // Cleared for each button, so the count of 1 belongs to the button just pressed.
        m_prompter.Clear();
        Press(button);
        ASSERT_EQ(m_prompter.Messages().size(), 1u) << button;
        EXPECT_EQ(m_prompter.Messages()[0].text, "Nothing is selected");
        EXPECT_EQ(m_prompter.Messages()[0].caption, "");
    }
    EXPECT_EQ(List()->Model().RowCount(), 1);
    EXPECT_FALSE(Editor()->IsModified());
}

// Sends the menu commands through the frame, which passes them to the current view. They must do
// the same work as the buttons, including the message when no row is selected.
TEST_F(TableEditorTest, FieldsMenuCommandsActLikeTheButtons)
{
    OpenExisting("menu", "a int NOT NULL, b int NOT NULL");
    for (uint16_t id : {ID_FIELD_KEY, ID_FIELD_ADD, ID_FIELD_EDIT, ID_FIELD_DROP, ID_FIELD_BUILD_SCRIPT})
        EXPECT_TRUE(Editor()->IsCommandEnabled(id)) << id;
    // A command that belongs to the query tab must stay disabled while the table editor is in
    // front.
    EXPECT_FALSE(Editor()->IsCommandEnabled(ID_QUERY_EXECUTE));

    m_frame->OnCommand(ID_FIELD_KEY);
    EXPECT_EQ(Messages(), std::vector<QString>{"Nothing is selected"});
    m_prompter.Clear();

    SelectRow(1);
    m_frame->OnCommand(ID_FIELD_KEY);
    EXPECT_TRUE(Editor()->Definition().fields[1].isKey);
    EXPECT_TRUE(Editor()->IsModified());

    m_prompter.OnDialog([](QDialog& dialog) { FillFieldDialog(dialog, "c", "date", "", true, ""); });
    m_frame->OnCommand(ID_FIELD_ADD);
    ASSERT_EQ(List()->Model().RowCount(), 3);
    // Row 0 is a; dropping it moves b, already marked as key, to the top.
    SelectRow(0);
    m_frame->OnCommand(ID_FIELD_DROP);
    EXPECT_EQ(RowTexts(0)[0], "b");

    m_frame->OnCommand(ID_FIELD_BUILD_SCRIPT);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    const std::string& script = m_opener->m_opened[0];
    EXPECT_NE(script.find("DROP COLUMN `a`"), std::string::npos) << script;
    // Three changes meet in one script: a is dropped, c is added and b becomes the primary key.
    // The script is then run, and the server's own table text confirms the key.
    EXPECT_NE(script.find("ADD PRIMARY KEY (`b`)"), std::string::npos) << script;
    RunOpened(script);
    EXPECT_NE(test_server::AdminRows("SHOW CREATE TABLE `" + s_database + "`.menu")[0].find("PRIMARY KEY (`b`)"),
              std::string::npos);
}

TEST_F(TableEditorTest, CloseAsksOnlyWhileModified)
{
    m_opener->OpenEditor(EObjectKind::Table, {});
    Child<QLineEdit>(ActiveForm(), "name")->setText("x");
    // The question asks whether to continue editing, so Yes means that the tab stays and
    // CloseAllTabs returns false. No gives up the changes and closes it.
    m_prompter.Answer(IDYES);
    EXPECT_FALSE(m_tabs->CloseAllTabs());
    ASSERT_EQ(m_prompter.Messages().size(), 1u);
    EXPECT_EQ(m_prompter.Messages()[0].text, "You have unsaved changes. Do you want continue edit?");
    EXPECT_EQ(m_prompter.Messages()[0].caption, "");
    EXPECT_EQ(m_prompter.Messages()[0].buttons, EButtons::YesNo);
    EXPECT_EQ(m_tabs->Views().size(), 1u);
    m_prompter.Answer(IDNO);
    EXPECT_TRUE(m_tabs->CloseAllTabs());
    EXPECT_TRUE(m_tabs->Views().empty());
}

TEST_F(TableEditorTest, PagesFillTheFormWhenResized)
{
    m_opener->OpenEditor(EObjectKind::Table, {});
    QWidget* pane = m_frame->GetActiveViewWindow();
    QWidget* form = ActiveForm();
    auto* pages = Child<QTabWidget>(form, "pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 5);
    for (const QSize size : {QSize(500, 300), QSize(800, 500)}) {
        // The frame is made 100 wider and 150 higher than the nominal size, which leaves room for
        // what surrounds the pages. The checks compare the pages with the form, not with that
        // size.
        m_frame->resize(size + QSize(100, 150));
        QApplication::processEvents();
        const QRect placed = pages->geometry();
        // The pages start below the top of the form and reach its right and bottom edges. The last
        // of these checks keeps the form from growing wider than the pane that holds it.
        EXPECT_GT(placed.top(), 0);
        EXPECT_EQ(placed.right(), form->width() - 1) << size.width();
        EXPECT_EQ(placed.bottom(), form->height() - 1) << size.height();
        EXPECT_LE(form->width(), pane->width());
    }
}

// Indexes, foreign keys, checks and options through their pages and
// dialogs, on a table holding rows; the script run keeps them.
TEST_F(TableEditorTest, IndexesForeignKeysChecksAndOptionsAlterTheTable)
{
    test_server::Admin("CREATE OR REPLACE TABLE `" + s_database + "`.parent (id int NOT NULL PRIMARY KEY);"
                       "INSERT INTO `" + s_database + "`.parent VALUES (1), (2)");
    OpenExisting("keyed", "id int NOT NULL PRIMARY KEY, p int, name varchar(20), KEY old_one (name)");
    // The values fit every constraint added below: 1 and 2 exist in parent, the names are not
    // empty, and the NULLs in the third row pass both the foreign key and the check.
    test_server::Admin("INSERT INTO `" + s_database + "`.keyed VALUES (1, 1, 'x'), (2, 2, 'yy'), (3, NULL, NULL)");
    const auto before = Rows("keyed");
    auto* indexes = Child<CReportGrid>(ActiveForm(), "indexes");
    // The table has a primary key and old_one, and the list shows one row, so the primary key is
    // not listed among the indexes.
    ASSERT_EQ(indexes->Model().RowCount(), 1);

    // The first two presses of OK are refused, for the missing name and then for the missing
    // columns, and the dialog stays open both times. Those are the two messages checked after it
    // closes.
    m_prompter.OnDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Index");
        PressOk(dialog);
        Child<QLineEdit>(&dialog, "name")->setText("by name");
        PressOk(dialog);
        auto* kind = Child<QComboBox>(&dialog, "kind");
        kind->setCurrentText("UNIQUE");
        // Each part adds two combo boxes, for the field and the direction, and one prefix box. Two
        // parts therefore make four combo boxes and two line edits, with boxes 0 and 1 belonging
        // to the first part.
        Child<QPushButton>(&dialog, "addPart")->click();
        Child<QPushButton>(&dialog, "addPart")->click();
        auto boxes = Child<QWidget>(&dialog, "parts")->findChildren<QComboBox*>();
        auto prefixes = Child<QWidget>(&dialog, "parts")->findChildren<QLineEdit*>();
        ASSERT_EQ(boxes.size(), 4);
        ASSERT_EQ(prefixes.size(), 2);
        EXPECT_EQ(prefixes[0]->accessibleName(), "Prefix");
        prefixes[0]->setText("4");
        boxes[0]->setCurrentText("name");
        boxes[1]->setCurrentText("DESC");
        boxes[2]->setCurrentText("id");
        PressOk(dialog);
    });
    Press("addIndex");
    EXPECT_EQ(Messages(), (std::vector<QString>{"Name is a required", "Columns are a required"}));
    ASSERT_EQ(indexes->Model().RowCount(), 2);
    // Row 0 is old_one, since the new index was added after it. The table text at the end must no
    // longer mention it.
    indexes->selectRow(0);
    Press("removeIndex");
    ASSERT_EQ(indexes->Model().RowCount(), 1);

    m_prompter.OnDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Foreign key");
        Child<QLineEdit>(&dialog, "name")->setText("fk_parent");
        auto* table = Child<QComboBox>(&dialog, "table");
        EXPECT_GE(table->findText("parent"), 0);
        table->setCurrentText("parent");
        Child<QPushButton>(&dialog, "addPart")->click();
        auto boxes = Child<QWidget>(&dialog, "parts")->findChildren<QComboBox*>();
        // A foreign key part has two boxes: this table's field first, then the field it refers to.
        ASSERT_EQ(boxes.size(), 2);
        boxes[0]->setCurrentText("p");
        EXPECT_GE(boxes[1]->findText("id"), 0) << "the referenced table's fields are offered";
        boxes[1]->setCurrentText("id");
        Child<QComboBox>(&dialog, "onDelete")->setCurrentText("SET NULL");
        PressOk(dialog);
    });
    Press("addForeignKey");
    m_prompter.OnDialog([](QDialog& dialog) {
        Child<QLineEdit>(&dialog, "name")->setText("p_pos");
        Child<QLineEdit>(&dialog, "clause")->setText("CHAR_LENGTH(`name`) > 0");
        PressOk(dialog);
    });
    Press("addCheck");
    auto* comment = Child<QLineEdit>(ActiveForm(), "tableComment");
    comment->setFocus();
    // Typed key by key, as a user would, instead of being set from code. The apostrophe has to be
    // escaped in the script for the server to accept it.
    QTest::keyClicks(comment, "it's");
    EXPECT_TRUE(Editor()->IsModified());

    // Removes the two messages provoked in the index dialog, so that the empty list below speaks
    // for the build alone.
    m_prompter.Clear();
    Press("build");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    const std::string& script = m_opener->m_opened[0];
    RunOpened(script);
    EXPECT_EQ(Rows("keyed"), before);
    const std::string shown = test_server::AdminRows("SHOW CREATE TABLE `" + s_database + "`.keyed")[0];
    // These are the server's own spellings, not the script's: it writes char_length in small
    // letters and doubles the apostrophe of the comment. The prefix 4 and DESC of the first part
    // appear as `name`(4) DESC.
    for (const char* part : {"UNIQUE KEY `by name` (`name`(4) DESC,`id`)",
                             "CONSTRAINT `fk_parent` FOREIGN KEY (`p`) REFERENCES `parent` (`id`) ON DELETE SET NULL",
                             "CONSTRAINT `p_pos` CHECK (char_length(`name`) > 0)", "COMMENT='it''s'"})
        EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown << "\n" << script;
    EXPECT_EQ(shown.find("old_one"), std::string::npos) << shown;
}

// The referenced database is chosen from the server's; the tables and fields
// offered follow it, and the key built points into the database chosen.
TEST_F(TableEditorTest, ForeignKeyToAnotherDatabaseChosenInTheDialog)
{
    const std::string other = test_server::FreshDatabase(test_server::UniqueName("editors_ui_other"));
    // Both databases get a table named ref, but with the column code in one and id in the other.
    // The fields on offer therefore show which database the dialog is reading.
    test_server::Admin("CREATE TABLE `" + other + "`.ref (code int NOT NULL PRIMARY KEY);"
                       "CREATE TABLE `" + other + "`.only_there (x int);"
                       "INSERT INTO `" + other + "`.ref VALUES (7);"
                       "CREATE OR REPLACE TABLE `" + s_database + "`.ref (id int NOT NULL PRIMARY KEY)");
    OpenExisting("pointing", "id int NOT NULL PRIMARY KEY, r int");
    // The value 7 exists in the other database's ref, while the ref in this one is empty. A key
    // that pointed to the wrong table would be refused when the script is run.
    test_server::Admin("INSERT INTO `" + s_database + "`.pointing VALUES (1, 7), (2, NULL)");
    const auto before = Rows("pointing");

    m_prompter.OnDialog([&](QDialog& dialog) {
        auto* database = Child<QComboBox>(&dialog, "database");
        auto* table = Child<QComboBox>(&dialog, "table");
        EXPECT_EQ(database->currentText().toStdString(), s_database) << "this database first";
        EXPECT_GE(database->findText(QString::fromStdString(other)), 0);
        EXPECT_LT(table->findText("only_there"), 0);
        // First the dialog is used within this database: the part offers id and not code. That
        // state has to change when the database does.
        table->setCurrentText("ref");
        Child<QPushButton>(&dialog, "addPart")->click();
        auto boxes = Child<QWidget>(&dialog, "parts")->findChildren<QComboBox*>();
        ASSERT_EQ(boxes.size(), 2);
        boxes[0]->setCurrentText("r");
        EXPECT_GE(boxes[1]->findText("id"), 0);
        EXPECT_LT(boxes[1]->findText("code"), 0);

        // The table list is filled again, but ref exists in both databases and stays selected. The
        // fields still have to be read anew, although the table's name has not changed.
        database->setCurrentText(QString::fromStdString(other));
        EXPECT_GE(table->findText("only_there"), 0) << "the tables follow the database";
        EXPECT_LT(table->findText("pointing"), 0);
        EXPECT_EQ(table->currentText(), "ref");
        // The same box pointers are used after the change, so the existing part must be refilled
        // and not replaced by new widgets.
        EXPECT_GE(boxes[1]->findText("code"), 0) << "the fields follow the database";
        EXPECT_LT(boxes[1]->findText("id"), 0);
        boxes[1]->setCurrentText("code");
        Child<QLineEdit>(&dialog, "name")->setText("fk_other");
        PressOk(dialog);
    });
    Press("addForeignKey");
    EXPECT_TRUE(Messages().empty());
    m_prompter.Clear();
    Press("build");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    RunOpened(m_opener->m_opened[0]);
    EXPECT_EQ(Rows("pointing"), before);
    // The catalog names the referenced schema, which settles that the key points to the other
    // database and not to the local table of the same name.
    EXPECT_EQ(test_server::AdminRows("SELECT CONSTRAINT_NAME, REFERENCED_TABLE_SCHEMA, REFERENCED_TABLE_NAME,"
                                     " REFERENCED_COLUMN_NAME FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE"
                                     " WHERE TABLE_SCHEMA='" + s_database + "' AND TABLE_NAME='pointing'"
                                     " AND REFERENCED_TABLE_NAME IS NOT NULL"),
              (std::vector<std::string>{"fk_other\t" + other + "\tref\tcode"}))
        << m_opener->m_opened[0];
    // The pointing table is dropped first, because the server refuses to drop a table that a
    // foreign key still refers to.
    test_server::Admin("DROP TABLE `" + s_database + "`.pointing");
    test_server::DropDatabase(other);
}

} // namespace
