/*
 * Checks the exact text that BuildViewScript makes from a ViewDefinition, by comparing strings,
 * without a server. An empty existingName gives a CREATE with the typed name as it stands; a
 * filled one gives CREATE OR REPLACE under the quoted existing name, together with the attributes
 * the view already has. The body goes through unchanged in both. A missing name or body yields a
 * message and no script.
 */
#include "editors/ViewDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ViewScript, ScriptsByCheckOption)
{
    struct Case
    {
        std::string existingName;
        std::string nameText;
        CheckOption option;
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", "v", CheckOption::Local, "select 1",
         "CREATE VIEW v AS\r\n\r\nselect 1\r\n\r\nWITH LOCAL CHECK OPTION;"},
        {"", "v", CheckOption::None, "select 1", "CREATE VIEW v AS\r\n\r\nselect 1\r\n\r\n;"},
        {"", "v", CheckOption::Cascade, "select 1",
         "CREATE VIEW v AS\r\n\r\nselect 1\r\n\r\nWITH CASCADED CHECK OPTION;"},
        // The untouched template, and a body kept exactly as typed.
        {"", "v", CheckOption::None, "SELECT \r\n\r\n FROM \r\n",
         "CREATE VIEW v AS\r\n\r\nSELECT \r\n\r\n FROM \r\n\r\n\r\n;"},
        {"", "v", CheckOption::Local, "  select 2;",
         "CREATE VIEW v AS\r\n\r\n  select 2;\r\n\r\nWITH LOCAL CHECK OPTION;"},
        // An existing view is replaced in place under its quoted server name.
        {"my`v", "my`v", CheckOption::None, "select 1",
         "CREATE OR REPLACE VIEW `my``v` AS\r\n\r\nselect 1\r\n\r\n;"},
    };
    for (const Case& c : cases) {
        // Only the first three members are given; the others keep their defaults, which is why the
        // replaced view in the cases shows no algorithm or security clause.
        ViewDefinition view{c.existingName, c.option, c.body};
        const BuildOutcome outcome = BuildViewScript(c.nameText, view);
        EXPECT_TRUE(outcome.messages.empty());
        ASSERT_TRUE(outcome.script);
        EXPECT_EQ(*outcome.script, c.expected);
        // The view is created or replaced whole: opening the script clears the editor's flag.
        EXPECT_TRUE(outcome.createMode);
    }
}

TEST(ViewScript, ReplaceCarriesHowTheServerHoldsTheView)
{
    ViewDefinition view{"v", CheckOption::Cascade, "select 1"};
    view.algorithm = "TEMPTABLE";
    view.security = "INVOKER";
    view.definer = "me@%";
    // Equal to the definer at first, so no warning precedes the script.
    view.replacingUser = "me@%";
    EXPECT_EQ(BuildViewScript("v", view).script,
              "CREATE OR REPLACE ALGORITHM = TEMPTABLE SQL SECURITY INVOKER VIEW `v` AS\r\n\r\n"
              "select 1\r\n\r\nWITH CASCADED CHECK OPTION;");

    // Another user's view: said first, on one line whatever the names hold.
    view.definer = "x\r\nDROP DATABASE d; --@%";
    // The carriage return and the line feed each become a space, hence the two spaces after x. The
    // text stays inside the -- comment and the DROP never becomes a statement of its own.
    EXPECT_EQ(BuildViewScript("v", view).script,
              "-- The view's definer changes from x  DROP DATABASE d; --@% to me@%\r\n"
              "CREATE OR REPLACE ALGORITHM = TEMPTABLE SQL SECURITY INVOKER VIEW `v` AS\r\n\r\n"
              "select 1\r\n\r\nWITH CASCADED CHECK OPTION;");

    // A new view carries nothing of the kind.
    view.existingName.clear();
    // Algorithm, security and the differing definer are still set; the empty existingName alone
    // keeps them out.
    EXPECT_EQ(BuildViewScript("w", view).script,
              "CREATE VIEW w AS\r\n\r\nselect 1\r\n\r\nWITH CASCADED CHECK OPTION;");
}

TEST(ViewScript, MissingNameOrBody)
{
    const BuildOutcome noName = BuildViewScript("", ViewDefinition{"", CheckOption::None, "select 1"});
    EXPECT_EQ(noName.messages, std::vector<std::string>{"Table name is required"});
    EXPECT_FALSE(noName.script);
    const BuildOutcome noBody = BuildViewScript("v", ViewDefinition{"", CheckOption::Local, ""});
    EXPECT_EQ(noBody.messages, std::vector<std::string>{"Script body is required"});
    EXPECT_FALSE(noBody.script);
}

TEST(ViewScript, LongBodyIsNotCut)
{
    // The body is 5009 characters long, 8 before the run of x and 1 after it, so a fixed buffer of
    // a few thousand would show.
    std::string body = "select '";
    body.append(5000, 'x');
    body += "'";
    const BuildOutcome outcome = BuildViewScript("v", ViewDefinition{"", CheckOption::None, body});
    ASSERT_TRUE(outcome.script);
    EXPECT_EQ(*outcome.script, "CREATE VIEW v AS\r\n\r\n" + body + "\r\n\r\n;");
}

TEST(ViewScript, CheckOptionTexts)
{
    // Letter case does not matter, but the word must match whole: CASCADED is known, while CASCADE
    // falls back to None like an empty text.
    EXPECT_EQ(CheckOptionFromText("LOCAL"), CheckOption::Local);
    EXPECT_EQ(CheckOptionFromText("local"), CheckOption::Local);
    EXPECT_EQ(CheckOptionFromText("CASCADED"), CheckOption::Cascade);
    EXPECT_EQ(CheckOptionFromText("NONE"), CheckOption::None);
    EXPECT_EQ(CheckOptionFromText(""), CheckOption::None);
    EXPECT_EQ(CheckOptionFromText("CASCADE"), CheckOption::None);
}

} // namespace
