#include "db/SqlText.h"
#include "tests/db/DBFixture.h"

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

Lines Sorted(Lines lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

class Catalogue : public DBFixture
{
protected:
    Catalogue() : DBFixture("db_catalogue") {}

    void Admin(const std::string& sql) { test_server::Admin("USE " + QuoteIdentifier(Database()) + ";" + sql); }
};

TEST_F(Catalogue, ListsTablesViewsAndRoutinesApart)
{
    Admin("CREATE TABLE t1 (a INT); CREATE TABLE t2 (a INT); CREATE VIEW v1 AS SELECT a FROM t1;"
          "CREATE PROCEDURE r() SELECT 1; CREATE FUNCTION r() RETURNS INT RETURN 1;");
    Lines tables{"kept"}, views{"kept"}, routines{"kept"};
    session.ListTables(tables);
    session.ListViews(views);
    session.ListRoutines(routines);
    EXPECT_EQ(Sorted(tables), (Lines{"kept", "t1", "t2"}));
    EXPECT_EQ(views, (Lines{"kept", "v1"}));
    EXPECT_EQ(routines, (Lines{"kept", "r", "r"}));
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(Catalogue, EmptyDatabaseAppendsNothing)
{
    Lines names;
    session.ListTables(names);
    session.ListViews(names);
    session.ListRoutines(names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(Catalogue, ColumnsAsRowTexts)
{
    Admin("CREATE TABLE `a``b c;d` (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
          " v VARCHAR(5) NULL DEFAULT NULL, w INT NOT NULL DEFAULT 7)");
    Lines rows{"kept"};
    session.ListColumns("a`b c;d", rows);
    EXPECT_EQ(rows, (Lines{"kept", "id\tint(11)\tNO\tPRI\tnull\tauto_increment\t",
                           "v\tvarchar(5)\tYES\t\tnull\t\t", "w\tint(11)\tNO\t\t7\t\t"}));
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(Catalogue, FailuresGoToTheStatusBarAndLeaveTheList)
{
    Lines rows{"kept"};
    session.ListColumns("nope", rows);
    EXPECT_EQ(rows, Lines{"kept"});
    EXPECT_EQ(status.texts, Lines{"MySql query error: Table '" + Database() + ".nope' doesn't exist"});

    session.Close();
    status.texts.clear();
    session.ListTables(rows);
    session.ListColumns("t", rows);
    EXPECT_EQ(rows, Lines{"kept"});
    EXPECT_EQ(status.texts, (Lines{"MySql is not initialized", "MySql is not initialized"}));
}

// Names with quotes, backquotes, blanks and semicolons still give valid statements.
TEST_F(Catalogue, AwkwardNames)
{
    const std::string name = test_server::UniqueName("db_cat it's; `x`");
    test_server::Admin("DROP DATABASE IF EXISTS " + QuoteIdentifier(name) + "; CREATE DATABASE " +
                       QuoteIdentifier(name) + "; USE " + QuoteIdentifier(name) +
                       "; CREATE TABLE `it's; a \"t\"` (`c'; x` INT); CREATE VIEW `v'; \\` AS SELECT 1 AS a");
    session.SetDatabase(name);
    Lines tables, columns;
    session.ListTables(tables);
    EXPECT_EQ(tables, Lines{"it's; a \"t\""});
    session.Close();
    const TestLogin admin = test_server::Admin();
    ASSERT_TRUE(session.Connect(admin.user, admin.password, name, admin.host, admin.port))
        << session.GetErrorText();
    session.ListColumns("it's; a \"t\"", columns);
    EXPECT_EQ(columns, Lines{"c'; x\tint(11)\tYES\t\tnull\t\t"});
    EXPECT_TRUE(status.texts.empty());

    // The information query of a view is one statement, whatever the names hold.
    std::string text;
    Lines names, rows;
    ASSERT_TRUE(session.ExecuteScript("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA=" +
                                          session.EscapeString(name) + " AND TABLE_NAME=" +
                                          session.EscapeString("v'; \\") + ";",
                                      text, names, rows))
        << text;
    EXPECT_EQ(rows, Lines{"v'; \\\t"});
    test_server::Admin("DROP DATABASE " + QuoteIdentifier(name));
}

TEST_F(Catalogue, AccessDeniedReportsTheServerText)
{
    // A login that may read one table of the database but not the other.
    const std::string user = test_server::UniqueName("db_reader");
    const std::string account = "'" + user + "'@'127.0.0.1'";
    Admin("CREATE TABLE open_t (a INT); CREATE TABLE closed_t (a INT);"
          "DROP USER IF EXISTS " + account + "; CREATE USER " + account + " IDENTIFIED BY 'pw';"
          "GRANT SELECT ON " + QuoteIdentifier(Database()) + ".open_t TO " + account);
    session.Close();
    const TestLogin admin = test_server::Admin();
    ASSERT_TRUE(session.Connect(user, "pw", Database(), admin.host, admin.port)) << session.GetErrorText();
    Lines rows{"kept"};
    session.ListColumns("open_t", rows);
    EXPECT_EQ(rows.size(), 2u);
    session.ListColumns("closed_t", rows);
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(status.texts.size(), 1u);
    EXPECT_EQ(status.texts[0], "MySql query error: SELECT command denied to user '" + user +
                                   "'@'127.0.0.1' for table `" + Database() + "`.`closed_t`");
    test_server::Admin("DROP USER " + account);
}

} // namespace
