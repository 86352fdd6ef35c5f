// Passwords never reach the history: the literals that give one become '***'.

#include "journal/PasswordMask.h"

#include <gtest/gtest.h>

namespace {

// Feeds statements to MaskPasswords and compares the whole text that comes back, so everything
// around a password has to survive unchanged. Each row of the table runs as a test of its own. A
// separate test takes the secrets that masking collects and hands them to MaskSecrets, which
// removes them from an error text quoting the statement.
struct MaskCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    const char* statement;
    // The complete expected statement; it equals the input in the rows where nothing is a
    // password.
    const char* masked;
};

class PasswordMask : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(PasswordMask, LiteralsBecomeStars)
{
    EXPECT_EQ(MaskPasswords(GetParam().statement).text, GetParam().masked);
}

// The mask is '***' in single quotes whatever stood there: double quotes, a bare word or an
// unclosed quote. A backslashed or doubled quote does not end a literal, so 'it''s' gives one
// mask. Comments, introducers and plugin names before the password stay. Inside the parentheses of
// PASSWORD every literal is masked, even in a nested concat, while 'kept' behind the closing
// parenthesis stays. Key words within literals or backquotes, and a column called password, set
// nothing off.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordMask,
    ::testing::Values(
        MaskCase{"CreateUser", "CREATE USER 'bob'@'%' IDENTIFIED BY 's3cret'",
                 "CREATE USER 'bob'@'%' IDENTIFIED BY '***'"},
        MaskCase{"LowerCase", "create user bob identified by 'x'", "create user bob identified by '***'"},
        MaskCase{"DoubleQuotes", "ALTER USER bob IDENTIFIED BY \"pw\"", "ALTER USER bob IDENTIFIED BY '***'"},
        MaskCase{"EscapedQuote", "ALTER USER bob IDENTIFIED BY 'it\\'s' REQUIRE NONE",
                 "ALTER USER bob IDENTIFIED BY '***' REQUIRE NONE"},
        MaskCase{"DoubledQuote", "ALTER USER bob IDENTIFIED BY 'it''s'", "ALTER USER bob IDENTIFIED BY '***'"},
        MaskCase{"TwoUsers", "CREATE USER a IDENTIFIED BY 'p1', b IDENTIFIED BY 'p2', c",
                 "CREATE USER a IDENTIFIED BY '***', b IDENTIFIED BY '***', c"},
        MaskCase{"HashGiven", "CREATE USER a IDENTIFIED BY PASSWORD '*94BDCEBE19083CE2A1F959FD02F964C7AF4CFC29'",
                 "CREATE USER a IDENTIFIED BY PASSWORD '***'"},
        MaskCase{"Plugin", "CREATE USER a IDENTIFIED WITH mysql_native_password BY 'pw'",
                 "CREATE USER a IDENTIFIED WITH mysql_native_password BY '***'"},
        MaskCase{"ViaUsingPassword", "CREATE USER a IDENTIFIED VIA ed25519 USING PASSWORD('pw')",
                 "CREATE USER a IDENTIFIED VIA ed25519 USING PASSWORD('***')"},
        MaskCase{"Grant", "GRANT ALL ON *.* TO a@localhost IDENTIFIED BY 'pw' WITH GRANT OPTION",
                 "GRANT ALL ON *.* TO a@localhost IDENTIFIED BY '***' WITH GRANT OPTION"},
        MaskCase{"Unquoted", "CREATE USER a IDENTIFIED BY hunter2", "CREATE USER a IDENTIFIED BY '***'"},
        MaskCase{"CommentBetween", "CREATE USER a IDENTIFIED /* how */ BY -- why\n 'pw'",
                 "CREATE USER a IDENTIFIED /* how */ BY -- why\n '***'"},
        MaskCase{"ExecutableComment", "CREATE USER a /*!80000 IDENTIFIED BY 'pw' */",
                 "CREATE USER a /*!80000 IDENTIFIED BY '***' */"},
        MaskCase{"Introducer", "ALTER USER a IDENTIFIED BY _utf8mb4'pw'", "ALTER USER a IDENTIFIED BY _utf8mb4'***'"},
        MaskCase{"SetPassword", "SET PASSWORD = PASSWORD('pw')", "SET PASSWORD = PASSWORD('***')"},
        MaskCase{"SetPasswordFor", "SET PASSWORD FOR 'bob'@'%' = 'pw'", "SET PASSWORD FOR 'bob'@'%' = '***'"},
        MaskCase{"SetPasswordOld", "set password for bob = old_password('pw')",
                 "set password for bob = old_password('***')"},
        MaskCase{"PasswordFunction", "SELECT PASSWORD('pw'), 'kept'", "SELECT PASSWORD('***'), 'kept'"},
        MaskCase{"PasswordFunctionSpaced", "SELECT password ( 'pw' , concat('a', 'b') ) , 'kept'",
                 "SELECT password ( '***' , concat('***', '***') ) , 'kept'"},
        MaskCase{"UnclosedQuote", "CREATE USER a IDENTIFIED BY 'pw", "CREATE USER a IDENTIFIED BY '***'"},
        MaskCase{"ColumnNamedPassword", "SELECT password FROM users WHERE name = 'bob'",
                 "SELECT password FROM users WHERE name = 'bob'"},
        MaskCase{"WordsInsideLiterals", "SELECT 'IDENTIFIED BY x', 'SET PASSWORD = y'",
                 "SELECT 'IDENTIFIED BY x', 'SET PASSWORD = y'"},
        MaskCase{"InsideBackquotes", "SELECT `identified` FROM t WHERE a = 'v'",
                 "SELECT `identified` FROM t WHERE a = 'v'"},
        MaskCase{"Plain", "SELECT 1", "SELECT 1"}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST(PasswordMaskSecrets, ErrorTextsLoseTheSecretsToo)
{
    const CMaskedText masked = MaskPasswords("CREATE USER a IDENTIFIED BY 'Tr0ub4dor' junk");
    // The secret is collected without its quotes, so it can be looked for in text that is not SQL.
    ASSERT_EQ(masked.secrets, std::vector<std::string>{"Tr0ub4dor"});
    // The message puts its own single quotes around a piece that already has some, so its literals
    // cannot be told apart by quotes. Only searching for the collected value works, and the quotes
    // on either side remain.
    EXPECT_EQ(MaskSecrets("You have an error near 'IDENTIFIED BY 'Tr0ub4dor' junk' at line 1", masked.secrets),
              "You have an error near 'IDENTIFIED BY '***' junk' at line 1");
}

} // namespace
