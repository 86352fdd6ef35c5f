/*
 * Checks against a live test server that a view read into the editor's definition and scripted
 * back unchanged leaves the stored view as it was. The path is ReadViewRow, Load and
 * BuildViewScript, joined in ReplaceScript; the tests then run the script and compare the catalog
 * row from Stored() with the one taken before. Setup and the compared rows go through
 * test_server's admin calls, so the reference does not depend on the reading code under test.
 * Further cases cover a definer that changes, a script the server rejects and a view that cannot
 * be read.
 */
#include "db/ViewDescription.h"
#include "editors/ViewDefinition.h"
#include "tests/db/DBFixture.h"

#include <string>
#include <vector>

namespace {

class ViewRoundTrip : public DBFixture
{
protected:
    ViewRoundTrip() : DBFixture("editors_view") {}

    // Gives one string per matching view, so a size of 1 means the view exists. DEFINER is
    // selected last, and the definer test relies on that when it edits the row from its end.
    std::vector<std::string> Stored(const std::string& view)
    {
        return test_server::AdminRows(
            "SELECT CHECK_OPTION, VIEW_DEFINITION, IS_UPDATABLE, SECURITY_TYPE, ALGORITHM, DEFINER"
            " FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA='" + Database() +
            "' AND TABLE_NAME='" + view + "'");
    }

    // Loads the view as the editor does and builds its script unchanged.
    std::string ReplaceScript(const std::string& name, CheckOption expectedOption = CheckOption::None)
    {
        ViewDefinition view;
        view.existingName = name;
        SViewRow row;
        std::string error;
        // These checks are EXPECTs because gtest's ASSERT macros return void and cannot stand in a
        // function that returns a string. On failure the function goes on and hands back an empty
        // script.
        EXPECT_TRUE(ReadViewRow(session, name, row, error));
        EXPECT_EQ(error, "");
        view.Load(row);
        EXPECT_EQ(view.checkOption, expectedOption);
        const BuildOutcome outcome = BuildViewScript(name, view);
        EXPECT_TRUE(outcome.script) << ::testing::PrintToString(outcome.messages);
        return outcome.script.value_or("");
    }
};

TEST_F(ViewRoundTrip, ExistingViewIsReplacedAsItWas)
{
    struct Case
    {
        std::string name;
        std::string clause;
        CheckOption option;
        std::string attributes = {}; // between CREATE and VIEW
    };
    const std::vector<Case> cases = {
        {"v_none", "", CheckOption::None},
        {"v_local", " WITH LOCAL CHECK OPTION", CheckOption::Local},
        {"v cascaded", " WITH CASCADED CHECK OPTION", CheckOption::Cascade},
        // Rights and updatability the replace must not change.
        {"v_invoker", " WITH LOCAL CHECK OPTION", CheckOption::Local,
         "ALGORITHM = MERGE SQL SECURITY INVOKER"},
        {"v_temptable", "", CheckOption::None, "ALGORITHM = TEMPTABLE"},
        {"v_merge", "", CheckOption::None, "ALGORITHM = MERGE SQL SECURITY DEFINER"},
    };
    test_server::Admin("CREATE TABLE `" + Database() + "`.t (a INT, s VARCHAR(9))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The literal ';x' puts a semicolon inside a string, so a script cut at every semicolon
        // would break the statement when it is run.
        test_server::Admin("CREATE " + c.attributes + " VIEW `" + Database() + "`.`" + c.name +
                           "` AS SELECT a, CONCAT(s, ';x') AS s2 FROM `" + Database() +
                           "`.t WHERE a > 0" + c.clause);
        const std::vector<std::string> before = Stored(c.name);
        ASSERT_EQ(before.size(), 1u);

        const std::string script = ReplaceScript(c.name, c.option);
        Run(script);
        EXPECT_EQ(Stored(c.name), before) << script;
    }
}

TEST_F(ViewRoundTrip, ReplaceOfAnotherUsersViewSaysWhoBecomesItsDefiner)
{
    test_server::Admin("CREATE DEFINER = 'someone'@'%' SQL SECURITY INVOKER VIEW `" + Database() +
                       "`.v AS SELECT 1 AS one");
    std::vector<std::string> expected = Stored("v");
    ASSERT_EQ(expected.size(), 1u);
    const std::string script = ReplaceScript("v");
    const std::string note =
        "-- The view's definer changes from someone@% to tabulant_admin@127.0.0.1\r\n";
    EXPECT_EQ(script.substr(0, note.size()), note) << script;
    Run(script);
    // The row is the expected one apart from its definer. "someone@%" is 9 characters long, and
    // rfind takes its last occurrence, which lies in the final column.
    expected[0].replace(expected[0].rfind("someone@%"), 9, "tabulant_admin@127.0.0.1");
    EXPECT_EQ(Stored("v"), expected) << script;

    // Replaced by its own definer: no comment.
    EXPECT_EQ(ReplaceScript("v").rfind("CREATE OR REPLACE ", 0), 0u);
}

TEST_F(ViewRoundTrip, FailedReplaceKeepsTheView)
{
    test_server::Admin("CREATE VIEW `" + Database() + "`.v AS SELECT 1 AS one");
    const std::vector<std::string> before = Stored("v");
    // The builder is expected to accept a body that is not valid SQL. The failure has to come from
    // the server, and the old view must survive it.
    ViewDefinition view{"v", CheckOption::None, "SELEC typo"};
    const BuildOutcome outcome = BuildViewScript("v", view);
    ASSERT_TRUE(outcome.script);
    std::string text;
    std::vector<std::string> columns, rows;
    EXPECT_FALSE(ExecuteScript(*outcome.script, text, columns, rows));
    EXPECT_EQ(Stored("v"), before);
}

TEST_F(ViewRoundTrip, MissingViewOrFailedQueryReadsNothing)
{
    SViewRow row;
    // The starting text shows that a missing view clears the error. An empty error with a false
    // result means no such view, while a failed query leaves its message there.
    std::string error = "z";
    EXPECT_FALSE(ReadViewRow(session, "no_view", row, error));
    EXPECT_EQ(row.checkOption, "");
    EXPECT_EQ(row.definition, "");
    EXPECT_EQ(row.security, "");
    EXPECT_EQ(error, "");

    session.Close();
    EXPECT_FALSE(ReadViewRow(session, "no_view", row, error));
    EXPECT_EQ(error, "MySql is not initialized");
}

} // namespace
