// The statement under the cursor, as Execute's splitter cuts the script.

#include "db/StatementSplitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A script with quotes hiding semicolons, comments between statements, a
// DELIMITER block holding a routine body, and a last statement without
// delimiter.
const std::string kScript =
    "SELECT 'a;b' AS first;\r\n"
    "\r\n"
    "-- a note; with a semicolon\r\n"
    "SELECT \"c;d\" AS `e;f`; /* trailing; comment */\r\n"
    "DELIMITER $$\r\n"
    "CREATE PROCEDURE p()\r\n"
    "BEGIN\r\n"
    "  SELECT 1; SELECT ';';\r\n"
    "END$$\r\n"
    "DELIMITER ;\r\n"
    "# hash comment\r\n"
    "SELECT 3 AS last";

// The expected texts show where a statement begins and ends: a semicolon delimiter is part of the
// text but $$ is not, and comments before a statement belong to it.
const char kFirst[] = "SELECT 'a;b' AS first;";
const char kSecond[] = "-- a note; with a semicolon\r\nSELECT \"c;d\" AS `e;f`;";
const char kRoutine[] = "CREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1; SELECT ';';\r\nEND";
const char kLast[] = "# hash comment\r\nSELECT 3 AS last";

struct CursorCase
{
    const char* name;
    // The cursor stands at the first place of this text in the script, plus shift.
    const char* at;
    int shift;
    // The statement found; null for none.
    const char* expected;
    // The delimiter in force at the statement, needed to run it alone.
    const char* delimiter = ";";
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CurrentStatement : public ::testing::TestWithParam<CursorCase>
{
};

TEST_P(CurrentStatement, IsTheOneUnderTheCursorOrTheNextOne)
{
    const CursorCase& c = GetParam();
    // Only the first match counts, so the text sought must not occur earlier in the script by
    // chance.
    const size_t found = kScript.find(c.at);
    ASSERT_NE(found, std::string::npos) << c.at;
    const size_t offset = found + static_cast<size_t>(c.shift);
    std::string error;
    const std::optional<CStatementSpan> statement = StatementAt(kScript, offset, {}, &error);
    EXPECT_EQ(error, "");
    if (!c.expected) {
        // The message is built only if the check fails, which is when there is a statement to
        // read.
        EXPECT_FALSE(statement.has_value()) << std::string(statement->text);
        return;
    }
    ASSERT_TRUE(statement.has_value());
    EXPECT_EQ(std::string(statement->text), c.expected);
    EXPECT_EQ(statement->delimiter, c.delimiter);
    // The text must be an unchanged slice of the script at start, so a caller can mark it there.
    EXPECT_EQ(kScript.substr(statement->start, statement->text.size()), statement->text);
    // The end may lie beyond the text, as it does when the delimiter is not part of it.
    EXPECT_LE(statement->start + statement->text.size(), statement->end);
}

// A cursor right after a delimiter still belongs to the statement it ends: "first;" with shift 6
// finds the first one, and "END$$" with shift 5 the routine. Further on, the next statement is
// taken, so the comment trailing the second SELECT and the DELIMITER line both lead to the
// routine.
INSTANTIATE_TEST_SUITE_P(Script, CurrentStatement, ::testing::Values(
    CursorCase{"start_of_text", "SELECT 'a", 0, kFirst},
    CursorCase{"inside_quote_after_its_semicolon", "a;b", 2, kFirst},
    CursorCase{"right_after_the_semicolon", "first;", 6, kFirst},
    CursorCase{"blank_line_between", "\r\n\r\n--", 2, kSecond},
    CursorCase{"inside_comment_before_it", "a note", 3, kSecond},
    CursorCase{"inside_double_quote", "c;d", 2, kSecond},
    CursorCase{"inside_backquote", "e;f", 1, kSecond},
    CursorCase{"trailing_comment_belongs_to_the_next", "trailing;", 9, kRoutine, "$$"},
    CursorCase{"on_the_delimiter_line", "DELIMITER $$", 4, kRoutine, "$$"},
    CursorCase{"routine_header", "PROCEDURE", 0, kRoutine, "$$"},
    CursorCase{"routine_body_after_a_semicolon", "SELECT ';'", 9, kRoutine, "$$"},
    CursorCase{"just_after_the_block_delimiter", "END$$", 5, kRoutine, "$$"},
    CursorCase{"on_the_delimiter_reset_line", "DELIMITER ;", 3, kLast},
    CursorCase{"hash_comment", "hash", 0, kLast},
    CursorCase{"end_of_text", "AS last", 7, kLast}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentStatement, NoneAfterTheLastStatement)
{
    const std::string script = "SELECT 1;\r\n-- done\r\n\r\n";
    // Past the last statement there is no next one to take, even with the cursor on a comment.
    // Right after the semicolon SELECT 1 is still found.
    EXPECT_FALSE(StatementAt(script, script.size()).has_value());
    EXPECT_FALSE(StatementAt(script, script.find("done")).has_value());
    EXPECT_TRUE(StatementAt(script, script.find(';') + 1).has_value());
    EXPECT_FALSE(StatementAt("", 0).has_value());
    EXPECT_FALSE(StatementAt(" \r\n-- only a comment", 3).has_value());
}

TEST(CurrentStatement, ABadDelimiterLineBeforeItIsTheError)
{
    const std::string script = "SELECT 1;\r\nDELIMITER \r\nSELECT 2;";
    std::string error;
    // Without a valid delimiter, nothing after the bad line can be cut. A cursor before that line
    // still finds its statement.
    EXPECT_FALSE(StatementAt(script, script.find("SELECT 2"), {}, &error).has_value());
    EXPECT_EQ(error, "DELIMITER error: no delimiter given");
    EXPECT_TRUE(StatementAt(script, 0, {}, &error).has_value());
}

TEST(CurrentStatement, ModesDecideWhatAQuoteHides)
{
    // Without backslash escapes the first literal ends at its second quote.
    const std::string script = "SELECT 'a\\'; SELECT 2; -- ';";
    // With backslash escapes the literal runs from 'a to the quote after the dashes, so the whole
    // script is one statement.
    const auto plain = StatementAt(script, script.find("SELECT 2"));
    // The first flag turns backslash escapes off: the literal is then 'a\' and SELECT 2 stands
    // alone.
    const auto noEscapes = StatementAt(script, script.find("SELECT 2"), {true, false});
    ASSERT_TRUE(plain && noEscapes);
    EXPECT_EQ(std::string(plain->text), script);
    EXPECT_EQ(std::string(noEscapes->text), "SELECT 2;");
}

// The script run for the statement reads back, through the same splitter, as
// exactly that statement: the delimiter in force comes with it.
TEST(CurrentStatement, ItsScriptSplitsToItAlone)
{
    // The cases need different treatment of the delimiter. With // the semicolon between SELECT 1
    // and SELECT 2 is only content, and the delimiters holding a space or a quote must be quoted
    // again when written out. The last case has a body with semicolons under the plain delimiter,
    // which the splitter must keep whole.
    const std::pair<std::string, std::string> cases[] = {
        {kScript, "PROCEDURE"},
        {kScript, "c;d"},
        {kScript, "AS last"},
        {"DELIMITER //\r\nSELECT 1; SELECT 2//\r\nSELECT 3//", "SELECT 2"},
        {"DELIMITER 'a b'\r\nSELECT 1 a b SELECT 2 a b", "SELECT 2"},
        {"DELIMITER \"'x\"\r\nSELECT 1'x SELECT 2'x", "SELECT 2"},
        {"CREATE PROCEDURE q() BEGIN SELECT 1; END; SELECT 4;", "SELECT 1"},
    };
    for (const auto& [script, at] : cases) {
        SCOPED_TRACE(script);
        const auto statement = StatementAt(script, script.find(at));
        ASSERT_TRUE(statement.has_value());
        std::string error;
        // Comparing with a list of one also catches a script that yields additional statements.
        EXPECT_EQ(SplitStatements(StatementScript(*statement), {}, &error),
                  std::vector<std::string>{std::string(statement->text)});
        EXPECT_EQ(error, "");
    }
}

} // namespace
