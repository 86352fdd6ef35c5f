// Every reader of SQL text reads it alike: a probe put inside a context
// (a comment, a quote, an executable comment, under the server modes, after
// a DELIMITER line) is code for each of them, or for none.

#include "db/DdlKinds.h"
#include "db/SqlText.h"
#include "db/StatementSplitter.h"
#include "journal/PasswordMask.h"
#include "sql/SyntaxColouring.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct ReadCase
{
    const char* name;
    const char* prefix;
    const char* suffix;
    // The probe between them is code.
    bool code;
    SqlModes modes = {};
    // The delimiter in force (set by a DELIMITER line before the script).
    const char* delimiter = ";";
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const SqlModes kNoBackslash{true, false};
const SqlModes kAnsiQuotes{false, true};

class SqlReaders : public ::testing::TestWithParam<ReadCase>
{
protected:
    // The script of one statement, head, the context around the probe and a
    // last word, ended by the delimiter; the DELIMITER lines around it when
    // there is another.
    std::string Script(const std::string& head, const std::string& probe) const
    {
        const ReadCase& c = GetParam();
        const std::string delimiter = c.delimiter;
        const std::string statement = head + c.prefix + probe + c.suffix + " 0\n" + delimiter + "\n";
        return delimiter == ";" ? statement : "DELIMITER " + delimiter + "\n" + statement + "DELIMITER ;\n";
    }
    // The one statement the splitter gives for the script.
    std::string Statement(const std::string& head, const std::string& probe) const
    {
        std::string error;
        const std::vector<std::string> statements = SplitStatements(Script(head, probe), GetParam().modes, &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(statements.size(), 1u) << Script(head, probe);
        return statements.empty() ? std::string() : statements[0];
    }
};

TEST_P(SqlReaders, AgreeWhereCodeIs)
{
    const ReadCase& c = GetParam();
    const SqlModes& modes = c.modes;
    const std::string delimiter = c.delimiter;

    // The splitter: a delimiter in code ends a statement.
    const std::string split = Script("SELECT 1 ", delimiter + " SELECT 2");
    EXPECT_EQ(SplitStatements(split, modes).size(), c.code ? 2u : 1u) << split;
    const auto at = StatementAt(split, split.find("SELECT 2"), modes);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->text.starts_with("SELECT 2"), c.code);
    if (delimiter == ";") {
        const std::string one = "SELECT 1 " + std::string(c.prefix) + "; SELECT 2" + c.suffix;
        EXPECT_EQ(HasNoInnerSemicolon(one, modes), !c.code) << one;
    }

    // Words: INTO in code makes a SELECT one that acts.
    const std::string select = Statement("SELECT 1 ", "INTO @x");
    const std::vector<std::string> words = SqlWords(select, modes);
    EXPECT_EQ(std::count(words.begin(), words.end(), "INTO") == 1, c.code) << select;
    EXPECT_EQ(IsRepeatableSelect(select, modes), !c.code) << select;

    // The kinds a statement changes.
    const std::string ddl = Statement("", "CREATE VIEW v AS SELECT 1");
    EXPECT_EQ(DdlObjectKinds(ddl, modes), c.code ? std::vector<EObjectKind>{EObjectKind::View}
                                                 : std::vector<EObjectKind>{})
        << ddl;

    // Masking: a password given in code is masked.
    const std::string user = Statement("CREATE USER a ", "IDENTIFIED BY hunter2");
    const std::vector<std::string> secrets = MaskPasswords(user, modes).secrets;
    EXPECT_EQ(std::count(secrets.begin(), secrets.end(), "hunter2") == 1, c.code) << user;

    // The names of a check clause (a name cannot stand inside backquotes).
    if (!std::string(c.prefix).ends_with('`')) {
        const std::string check = Statement("", "`n` > 0");
        const std::vector<SSqlNameAt> names = ExpressionNames(check, modes);
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const SSqlNameAt& name) { return name.name == "n"; }) == 1,
                  c.code)
            << check;
    }

    // The colouring: a keyword in code is coloured as one, the comments
    // around it as comments.
    const std::string coloured = Statement("", "select");
    const QString text = QString::fromStdString(coloured);
    CColouringInput input;
    input.text = std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    input.modes = modes;
    const size_t keyword = coloured.find("select");
    bool keywordColoured = false;
    std::string marks(coloured.size(), '.');
    for (const CColouredRun& run : ColourSql(input)) {
        marks.replace(run.start, run.length, run.length, run.colour == ESqlColour::Keyword ? 'k' : 'c');
        keywordColoured = keywordColoured || (run.start == keyword && run.length == 6 && run.colour == ESqlColour::Keyword);
    }
    // A keyword stuck to other characters ("--select") is plain all the same.
    const bool betweenDelimiters = keyword == 0 || std::string(" \t\n(,;").find(coloured[keyword - 1]) != std::string::npos;
    EXPECT_EQ(keywordColoured, c.code && betweenDelimiters) << coloured << "\n" << marks;
    // What the colouring shows as comment is what the tokenizer calls one.
    std::string comments(coloured.size(), '.');
    CSqlTokenizer tokens(coloured, modes);
    for (CSqlToken token = tokens.Next(); token.kind != ESqlToken::End; token = tokens.Next())
        if (token.kind == ESqlToken::Comment || token.kind == ESqlToken::ExecutableOpen ||
            token.kind == ESqlToken::ExecutableClose)
            for (size_t i = token.start; i < token.end; ++i)
                comments[i] = coloured[i] == '\n' || coloured[i] == '\r' ? '.' : 'c';
    std::replace(marks.begin(), marks.end(), 'k', '.');
    EXPECT_EQ(marks, comments) << coloured;
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, SqlReaders,
    ::testing::Values(
        ReadCase{"plain", "", "", true},
        ReadCase{"block_comment", "/* ", " */", false},
        ReadCase{"executable", "/*! ", " */", true},
        ReadCase{"executable_versioned", "/*!50001 ", " */", true},
        ReadCase{"executable_mariadb", "/*M!100100 ", " */", true},
        ReadCase{"comment_in_executable", "/*! /* ", " */ */", false},
        ReadCase{"after_executable", "/*!40101 */ ", "", true},
        ReadCase{"dash_comment", "-- ", "\n", false},
        ReadCase{"dash_tab", "--\t", "\n", false},
        ReadCase{"dash_without_blank", "--", "\n", true},
        ReadCase{"hash_comment", "# ", "\n", false},
        ReadCase{"hash_without_blank", "#", "\n", false},
        ReadCase{"single_quotes", "'", "'", false},
        ReadCase{"double_quotes", "\"", "\"", false},
        ReadCase{"backquotes", "`", "`", false},
        ReadCase{"doubled_quote", "'it''s ", " '", false},
        ReadCase{"backslash_escape", "'a\\' ", " ''", false},
        ReadCase{"no_backslash_escapes", "'a\\' ", " ''", true, kNoBackslash},
        ReadCase{"escaped_double_quote", "\"a\\\" ", " \"\"", false},
        ReadCase{"ansi_quotes", "\"a\\\" ", " \"\"", true, kAnsiQuotes},
        ReadCase{"ansi_quoted_name", "\"", "\"", false, kAnsiQuotes},
        ReadCase{"delimiter_block", "", "", true, {}, "//"},
        ReadCase{"delimiter_block_comment", "/* ", " */", false, {}, "//"},
        ReadCase{"delimiter_block_quote", "'", "'", false, {}, "$$"},
        ReadCase{"delimiter_block_executable", "/*!50001 ", " */", true, {}, "$$"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
