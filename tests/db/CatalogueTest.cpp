/*
 * Checks the catalogue reader against a live server: which names and columns it lists, what it
 * appends to, and what it leaves behind when a read fails. An administrator login creates the
 * objects, then the catalogue reads them through the fixture's session, whose error text explains
 * a failure. Lists often start with a "kept" entry, which shows that reading appends and does not
 * replace.
 */
#include "db/Catalogue.h"
#include "db/SqlText.h"
#include "tests/db/DBFixture.h"

#include <algorithm>

namespace {

// Works on a copy, so the caller's list keeps the order it was read in and can still be checked
// for it.
Lines Sorted(Lines lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

class Catalogue : public DBFixture
{
protected:
    Catalogue() : DBFixture("db_catalogue") {}

    // SHOW COLUMNS appended to rows as row texts.
    bool ListColumns(const std::string& table, Lines& rows)
    {
        // Read into a list of its own, then appended as text even when the call failed, so rows
        // left by a failed read would show up in the checks.
        std::vector<CResultRow> read;
        const bool ok = catalogue.ListColumns(table, read);
        for (const std::string& text : RowTexts(read))
            rows.push_back(text);
        return ok;
    }

    // Works on the fixture's session, so closing or reconnecting that session takes effect on the
    // next read.
    CCatalogue catalogue{session};

    // Puts USE in front so that the statements act on the fixture's database. The call has to be
    // qualified, since this method hides the function of the same name.
    void Admin(const std::string& sql) { test_server::Admin("USE " + QuoteIdentifier(Database()) + ";" + sql); }
};

TEST_F(Catalogue, ListsTablesViewsAndRoutinesApart)
{
    Admin("CREATE TABLE t1 (a INT); CREATE TABLE t2 (a INT); CREATE VIEW v1 AS SELECT a FROM t1;"
          "CREATE PROCEDURE r() SELECT 1; CREATE FUNCTION r() RETURNS INT RETURN 1;");
    Lines tables{"kept"}, views{"kept"}, routines{"kept"};
    EXPECT_TRUE(catalogue.ListTables(tables));
    EXPECT_TRUE(catalogue.ListViews(views));
    EXPECT_TRUE(catalogue.ListRoutines(routines));
    EXPECT_EQ(Sorted(tables), (Lines{"kept", "t1", "t2"}));
    EXPECT_EQ(views, (Lines{"kept", "v1"}));
    // A procedure and a function may share a name; both are listed, so r appears twice.
    EXPECT_EQ(routines, (Lines{"kept", "r", "r"}));
}

// The quick read holds every kind of table; ListTables is it less the views,
// sequences and system-versioned tables, in its order.
TEST_F(Catalogue, TableNamesHoldEveryKindOfTableInTheOrderOfListTables)
{
    // The kinds are mixed in creation order, so a filter that let one through or dropped a table
    // would change the result.
    Admin("CREATE TABLE t1 (a INT); CREATE VIEW v1 AS SELECT a FROM t1; CREATE TABLE t2 (a INT) ENGINE=MyISAM;"
          "CREATE SEQUENCE s1; CREATE TABLE h1 (a INT) WITH SYSTEM VERSIONING; CREATE TABLE t3 (a INT);");
    Lines all{"kept"}, tables;
    EXPECT_TRUE(catalogue.ListTableNames(all));
    EXPECT_TRUE(catalogue.ListTables(tables));
    EXPECT_EQ(Sorted(all), (Lines{"h1", "kept", "s1", "t1", "t2", "t3", "v1"}));
    EXPECT_EQ(Sorted(tables), (Lines{"t1", "t2", "t3"}));
    Lines kept;
    for (const std::string& name : all)
        if (name.starts_with("t"))
            kept.push_back(name);
    // Only the plain tables start with t, so the filtered list must equal that of ListTables,
    // neither of them sorted.
    EXPECT_EQ(kept, tables);

    // The statement of ListTables, run as a script, reads the same names.
    std::string status;
    Lines columns, rows;
    ASSERT_TRUE(ExecuteScript(catalogue.TablesStatement(), status, columns, rows)) << status;
    // Each cell is followed by a tab, the last one included, so a row with one column is the name
    // and a tab.
    EXPECT_EQ(rows, (Lines{tables[0] + "\t", tables[1] + "\t", tables[2] + "\t"}));

    session.Close();
    EXPECT_FALSE(catalogue.ListTableNames(all));
    EXPECT_EQ(session.GetErrorText(), "MySql is not initialized");
}

TEST_F(Catalogue, EmptyDatabaseAppendsNothing)
{
    Lines names;
    EXPECT_TRUE(catalogue.ListTables(names));
    EXPECT_TRUE(catalogue.ListViews(names));
    EXPECT_TRUE(catalogue.ListRoutines(names));
    EXPECT_TRUE(names.empty());
}

TEST_F(Catalogue, ColumnsAsRowTexts)
{
    // The backquote is doubled only in the SQL. ListColumns gets the bare name and has to quote it
    // itself.
    Admin("CREATE TABLE `a``b c;d` (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
          " v VARCHAR(5) NULL DEFAULT NULL, w INT NOT NULL DEFAULT 7)");
    Lines rows{"kept"};
    EXPECT_TRUE(ListColumns("a`b c;d", rows));
    // The cells are name, type, nullable, key, default and extra. A default of NULL reads as
    // "null" and an empty cell stays empty, so w ends with its default 7 and an empty extra.
    EXPECT_EQ(rows, (Lines{"kept", "id\tint(11)\tNO\tPRI\tnull\tauto_increment\t",
                           "v\tvarchar(5)\tYES\t\tnull\t\t", "w\tint(11)\tNO\t\t7\t\t"}));
}

// Covers an error from the server and a closed session. Both return false, leave their text in the
// session and add nothing to the list.
TEST_F(Catalogue, FailuresLeaveTheirTextAndTheList)
{
    Lines rows{"kept"};
    EXPECT_FALSE(ListColumns("nope", rows));
    EXPECT_EQ(rows, Lines{"kept"});
    EXPECT_EQ(session.GetErrorText(), "MySql query error: Table '" + Database() + ".nope' doesn't exist");

    session.Close();
    EXPECT_FALSE(catalogue.ListTables(rows));
    EXPECT_EQ(session.GetErrorText(), "MySql is not initialized");
    EXPECT_FALSE(ListColumns("t", rows));
    EXPECT_EQ(session.GetErrorText(), "MySql is not initialized");
    EXPECT_EQ(rows, Lines{"kept"});
}

// Names with quotes, backquotes, blanks and semicolons still give valid statements.
TEST_F(Catalogue, AwkwardNames)
{
    const std::string name = test_server::UniqueName("db_cat it's; `x`");
    test_server::Admin("DROP DATABASE IF EXISTS " + QuoteIdentifier(name) + "; CREATE DATABASE " +
                       QuoteIdentifier(name) + "; USE " + QuoteIdentifier(name) +
                       "; CREATE TABLE `it's; a \"t\"` (`c'; x` INT); CREATE VIEW `v'; \\` AS SELECT 1 AS a");
    // The listing follows the database set on the session. The columns are read further down over
    // a new connection that names the database.
    session.SetDatabase(name);
    Lines tables, columns;
    EXPECT_TRUE(catalogue.ListTables(tables));
    EXPECT_EQ(tables, Lines{"it's; a \"t\""});
    session.Close();
    const TestLogin admin = test_server::Admin();
    ASSERT_TRUE(session.Connect(admin.user, admin.password, name, admin.host, admin.port))
        << session.GetErrorText();
    EXPECT_TRUE(ListColumns("it's; a \"t\"", columns));
    EXPECT_EQ(columns, Lines{"c'; x\tint(11)\tYES\t\tnull\t\t"});

    // The information query of a view is one statement, whatever the names hold.
    std::string text;
    CQueryResult record;
    // The view's name ends in a backslash, which would escape the closing quote if it were put
    // into the SQL string as it is.
    ASSERT_TRUE(catalogue.ReadInformationRow("VIEWS", "TABLE_SCHEMA", "TABLE_NAME", "v'; \\", text, record))
        << text;
    ASSERT_EQ(record.rows.size(), 1u);
    EXPECT_EQ(ColumnNames(record)[2], "TABLE_NAME");
    EXPECT_EQ(record.rows[0][2].bytes, "v'; \\");
    test_server::Admin("DROP DATABASE " + QuoteIdentifier(name));
}

TEST_F(Catalogue, AccessDeniedReportsTheServerText)
{
    // A login that may read one table of the database but not the other.
    const std::string user = test_server::UniqueName("db_reader");
    // Bound to the address the test connects from; the same form appears in the server's error
    // text.
    const std::string account = "'" + user + "'@'127.0.0.1'";
    // SELECT is granted on one table and not on the database, so the login can connect but is
    // refused closed_t.
    Admin("CREATE TABLE open_t (a INT); CREATE TABLE closed_t (a INT);"
          "DROP USER IF EXISTS " + account + "; CREATE USER " + account + " IDENTIFIED BY 'pw';"
          "GRANT SELECT ON " + QuoteIdentifier(Database()) + ".open_t TO " + account);
    session.Close();
    const TestLogin admin = test_server::Admin();
    ASSERT_TRUE(session.Connect(user, "pw", Database(), admin.host, admin.port)) << session.GetErrorText();
    Lines rows{"kept"};
    EXPECT_TRUE(ListColumns("open_t", rows));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_FALSE(ListColumns("closed_t", rows));
    // Still two entries, "kept" and the single column of open_t: the refused read added nothing.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(session.GetErrorText(), "MySql query error: SELECT command denied to user '" + user +
                                          "'@'127.0.0.1' for table `" + Database() + "`.`closed_t`");
    // Accounts belong to the server and not to a database, so dropping the database would not
    // remove this one.
    test_server::Admin("DROP USER " + account);
}

} // namespace
