#include "editors/ViewDefinition.h"
#include "tests/db/DBFixture.h"

#include <string>
#include <vector>

namespace {

class ViewRoundTrip : public DBFixture
{
protected:
    ViewRoundTrip() : DBFixture("editors_view") {}

    std::vector<std::string> Stored(const std::string& view)
    {
        return test_server::AdminRows(
            "SELECT CHECK_OPTION, VIEW_DEFINITION, IS_UPDATABLE, SECURITY_TYPE, ALGORITHM"
            " FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA='" + Database() +
            "' AND TABLE_NAME='" + view + "'");
    }
};

TEST_F(ViewRoundTrip, ExistingViewIsReplacedAsItWas)
{
    struct Case
    {
        std::string name;
        std::string clause;
        CheckOption option;
    };
    const std::vector<Case> cases = {
        {"v_none", "", CheckOption::None},
        {"v_local", " WITH LOCAL CHECK OPTION", CheckOption::Local},
        {"v cascaded", " WITH CASCADED CHECK OPTION", CheckOption::Cascade},
    };
    test_server::Admin("CREATE TABLE `" + Database() + "`.t (a INT, s VARCHAR(9))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_server::Admin("CREATE VIEW `" + Database() + "`.`" + c.name +
                           "` AS SELECT a, CONCAT(s, ';x') AS s2 FROM `" + Database() +
                           "`.t WHERE a > 0" + c.clause);
        const std::vector<std::string> before = Stored(c.name);
        ASSERT_EQ(before.size(), 1u);

        std::string checkText, definition, error;
        ASSERT_TRUE(LoadViewDefinition(session, c.name, checkText, definition, error)) << error;
        ViewDefinition view{c.name, CheckOptionFromText(checkText), definition};
        EXPECT_EQ(view.checkOption, c.option);
        const BuildOutcome outcome = BuildViewScript(c.name, view);
        ASSERT_TRUE(outcome.script) << outcome.message;
        Run(*outcome.script);
        EXPECT_EQ(Stored(c.name), before) << *outcome.script;
    }
}

TEST_F(ViewRoundTrip, FailedReplaceKeepsTheView)
{
    test_server::Admin("CREATE VIEW `" + Database() + "`.v AS SELECT 1 AS one");
    const std::vector<std::string> before = Stored("v");
    ViewDefinition view{"v", CheckOption::None, "SELEC typo"};
    const BuildOutcome outcome = BuildViewScript("v", view);
    ASSERT_TRUE(outcome.script);
    std::string text;
    std::vector<std::string> columns, rows;
    EXPECT_FALSE(ExecuteScript(*outcome.script, text, columns, rows));
    EXPECT_EQ(Stored("v"), before);
}

TEST_F(ViewRoundTrip, MissingViewOrFailedQueryGivesEmptyTexts)
{
    std::string checkText = "x", definition = "y", error = "z";
    EXPECT_FALSE(LoadViewDefinition(session, "no_view", checkText, definition, error));
    EXPECT_EQ(checkText, "");
    EXPECT_EQ(definition, "");
    EXPECT_EQ(error, "");

    session.Close();
    EXPECT_FALSE(LoadViewDefinition(session, "no_view", checkText, definition, error));
    EXPECT_EQ(error, "MySql is not initialized");
}

} // namespace
