/*
 * Reads table, collation and database facts from INFORMATION_SCHEMA into plain structs. Each
 * reader sends its SQL through ReadCatalogueRows with the number of cells it expects per row, then
 * copies the cells by position, so a SELECT list, that number and the cell indexes have to change
 * together. ReadTableDescription runs its queries in sequence, collects the results in a local
 * description and moves it to the caller only after the last one has succeeded. The other readers
 * likewise touch their result only once their query has worked.
 */
#include "db/TableDescription.h"

#include "db/CatalogueRows.h"
#include "db/DBSession.h"
#include "db/SqlText.h"

#include <cstdlib>

namespace {

// Text with no leading number gives 0. It is used for index positions and prefix lengths, where
// SUB_PART has already been turned from NULL into 0 by the query.
int Number(const std::string& text) { return std::atoi(text.c_str()); }

} // namespace

ETableRead ReadTableDescription(CDBSession& session, const std::string& table,
                                STableDescription& description, std::string& error)
{
    // Text left by an earlier call must not be taken for a failure of this one.
    error.clear();
    STableDescription read;
    read.database = session.GetDatabase();
    read.name = table;
    read.serverVersion = session.GetServerInfo();
    read.mariaDB = session.IsMariaDB();
    read.noBackslashEscapes = session.ServerHasNoBackslashEscapes();
    read.readAt = std::time(nullptr);
    const bool mariaDB = read.mariaDB;
    // The SQL below puts no quotes of its own around the schema and table name, so EscapeString
    // has to return a complete quoted literal.
    const std::string schema = session.EscapeString(read.database);
    const std::string name = session.EscapeString(table);
    // The condition is tied to the alias t: a query that uses it must give that alias to a table
    // having both TABLE_SCHEMA and TABLE_NAME.
    const std::string where = "t.TABLE_SCHEMA=" + schema + " AND t.TABLE_NAME=" + name;
    // One buffer serves the queries in turn, so each result has to be copied into read before the
    // next query runs.
    CatalogueRows rows;

    // This goes first because it decides between Missing and the rest. The LEFT JOIN keeps the
    // table's row when its collation has no match, leaving the character set empty.
    if (!ReadCatalogueRows(session,
               "SELECT IFNULL(t.ENGINE, ''), IFNULL(c.CHARACTER_SET_NAME, ''),"
               " IFNULL(t.TABLE_COLLATION, ''), IFNULL(t.CREATE_OPTIONS, ''), t.TABLE_COMMENT,"
               " IFNULL(t.AUTO_INCREMENT, 0) FROM INFORMATION_SCHEMA.TABLES t"
               " LEFT JOIN INFORMATION_SCHEMA.COLLATIONS c ON c.COLLATION_NAME=t.TABLE_COLLATION"
               " WHERE t.TABLE_TYPE='BASE TABLE' AND " + where + ";",
               rows, 6, error))
        return ETableRead::Failed;
    // The TABLE_TYPE filter means a view ends up here too, with no rows, just like a name that
    // does not exist.
    if (rows.size() != 1) {
        error = "Table not found";
        return ETableRead::Missing;
    }
    // The counter is read as 64 bits because a BIGINT UNSIGNED key can go up to
    // 18446744073709551615, far beyond what Number can hold.
    read.table = {rows[0][0], rows[0][1], rows[0][2], rows[0][3], rows[0][4],
                  std::strtoull(rows[0][5].c_str(), nullptr, 10)};

    // MariaDB lists a column's own CHECK apart, named after the column.
    if (!ReadCatalogueRows(session,
               "SELECT t.COLUMN_NAME, t.COLUMN_TYPE, t.IS_NULLABLE, t.COLUMN_DEFAULT IS NOT NULL,"
               " IFNULL(t.COLUMN_DEFAULT, ''), t.EXTRA, IFNULL(t.GENERATION_EXPRESSION, ''),"
               " t.COLUMN_COMMENT, IFNULL(t.CHARACTER_SET_NAME, ''), IFNULL(t.COLLATION_NAME, ''), " +
                   std::string(mariaDB ? "IFNULL(cc.CHECK_CLAUSE, '')" : "''") +
                   " FROM INFORMATION_SCHEMA.COLUMNS t" +
                   (mariaDB ? " LEFT JOIN INFORMATION_SCHEMA.CHECK_CONSTRAINTS cc"
                              " ON cc.CONSTRAINT_SCHEMA=t.TABLE_SCHEMA AND cc.TABLE_NAME=t.TABLE_NAME"
                              " AND cc.LEVEL='Column' AND cc.CONSTRAINT_NAME=t.COLUMN_NAME"
                            : "") +
                   " WHERE " + where + " ORDER BY t.ORDINAL_POSITION;",
               rows, 11, error))
        return ETableRead::Failed;
    // A default of SQL NULL and a default of '' both arrive as empty text in cells[4]; cells[3]
    // tells them apart, being "0" for the first and "1" for the second. The cells follow the field
    // order of SColumnRow, as the braces fill it by position.
    for (const auto& cells : rows)
        read.columns.push_back({cells[0], cells[1], EqualsNoCase(cells[2], "YES"), cells[3] == "1", cells[4],
                                cells[5], cells[6], cells[7], cells[8], cells[9], cells[10]});

    // IGNORED indexes came with MariaDB 10.6.
    const bool hasIgnored = mariaDB && VersionAtLeast(read.serverVersion, 10, 6);
    // A key part built on an expression has no COLUMN_NAME and is left out, so positions may have
    // gaps: with an expression as part 2 of 3, the rows for positions 1 and 3 remain. Servers
    // without the IGNORED column get a constant 0, which keeps the row at nine cells.
    if (!ReadCatalogueRows(session,
               "SELECT INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME, IFNULL(SUB_PART, 0),"
               " IFNULL(COLLATION, ''), INDEX_TYPE, INDEX_COMMENT, " +
                   std::string(hasIgnored ? "IGNORED = 'YES'" : "0") +
                   " FROM INFORMATION_SCHEMA.STATISTICS t WHERE " + where + " AND COLUMN_NAME IS NOT NULL;",
               rows, 9, error))
        return ETableRead::Failed;
    // NON_UNIQUE is the reverse of the field, hence the test for "0". A COLLATION of D marks a
    // descending part; an empty one, as for an index without order, counts as not descending.
    for (const auto& cells : rows)
        read.indexColumns.push_back({cells[0], cells[1] == "0", Number(cells[2]), cells[3], Number(cells[4]),
                                     cells[5] == "D", cells[6], cells[7], cells[8] == "1"});

    // Stays empty on a MySQL server before 8.0.16, which has no CHECK_CONSTRAINTS table to ask,
    // and the query is then skipped. MariaDB names the table and the level in that table itself,
    // and its column-level checks are already in read.columns. MySQL's has no table name, so the
    // join with TABLE_CONSTRAINTS supplies it.
    std::string checks;
    if (mariaDB)
        checks = "SELECT CONSTRAINT_NAME, CHECK_CLAUSE FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS"
                 " WHERE CONSTRAINT_SCHEMA=" + schema + " AND TABLE_NAME=" + name + " AND LEVEL='Table';";
    else if (VersionAtLeast(read.serverVersion, 8, 0, 16))
        checks = "SELECT c.CONSTRAINT_NAME, c.CHECK_CLAUSE FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS c"
                 " JOIN INFORMATION_SCHEMA.TABLE_CONSTRAINTS t ON t.CONSTRAINT_SCHEMA=c.CONSTRAINT_SCHEMA"
                 " AND t.CONSTRAINT_NAME=c.CONSTRAINT_NAME WHERE " + where +
                 " AND t.CONSTRAINT_TYPE='CHECK';";
    if (!checks.empty()) {
        if (!ReadCatalogueRows(session, checks, rows, 2, error))
            return ETableRead::Failed;
        for (const auto& cells : rows)
            read.checks.push_back({cells[0], cells[1]});
    }

    // Foreign keys with the type of the column that holds them, in key order.
    auto foreignKeys = [&](const std::string& condition, std::vector<SForeignKeyColumnRow>& into) {
        // KEY_COLUMN_USAGE also lists primary and unique keys; the test on REFERENCED_TABLE_NAME
        // drops them. Matching r on the table name as well keeps apart keys of the same name on
        // different tables. The referenced column comes by LEFT JOIN, so a key whose target is
        // gone still gives a row, with empty type and collation. The ordering keeps the column
        // pairs of one key together: a two-column key gives two neighbouring rows.
        if (!ReadCatalogueRows(session,
                   "SELECT t.CONSTRAINT_NAME, t.TABLE_SCHEMA, t.TABLE_NAME, t.COLUMN_NAME, c.COLUMN_TYPE,"
                   " IFNULL(c.COLLATION_NAME, ''), t.REFERENCED_TABLE_SCHEMA, t.REFERENCED_TABLE_NAME,"
                   " t.REFERENCED_COLUMN_NAME, IFNULL(rc.COLUMN_TYPE, ''), IFNULL(rc.COLLATION_NAME, ''),"
                   " r.UPDATE_RULE, r.DELETE_RULE"
                   " FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE t"
                   " JOIN INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS r"
                   " ON r.CONSTRAINT_SCHEMA=t.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME=t.CONSTRAINT_NAME"
                   " AND r.TABLE_NAME=t.TABLE_NAME"
                   " JOIN INFORMATION_SCHEMA.COLUMNS c ON c.TABLE_SCHEMA=t.TABLE_SCHEMA"
                   " AND c.TABLE_NAME=t.TABLE_NAME AND c.COLUMN_NAME=t.COLUMN_NAME"
                   " LEFT JOIN INFORMATION_SCHEMA.COLUMNS rc ON rc.TABLE_SCHEMA=t.REFERENCED_TABLE_SCHEMA"
                   " AND rc.TABLE_NAME=t.REFERENCED_TABLE_NAME AND rc.COLUMN_NAME=t.REFERENCED_COLUMN_NAME"
                   " WHERE t.REFERENCED_TABLE_NAME IS NOT NULL AND " + condition +
                       " ORDER BY t.TABLE_SCHEMA, t.TABLE_NAME, t.CONSTRAINT_NAME, t.ORDINAL_POSITION;",
                   rows, 13, error))
            return false;
        for (const auto& cells : rows)
            into.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], cells[7],
                            cells[8], cells[9], cells[10], cells[11], cells[12]});
        return true;
    };
    // The same query runs in both directions: first the keys this table holds, then the keys that
    // point to it. NOT (where) keeps a key from the table to itself out of the second list, since
    // the first already has it.
    if (!foreignKeys(where, read.foreignKeys) ||
        !foreignKeys("t.REFERENCED_TABLE_SCHEMA=" + schema + " AND t.REFERENCED_TABLE_NAME=" + name +
                         " AND NOT (" + where + ")",
                     read.references))
        return ETableRead::Failed;

    // TRIGGERS names its table columns differently, so the shared condition cannot be used here.
    if (!ReadCatalogueRows(session,
               "SELECT TRIGGER_NAME FROM INFORMATION_SCHEMA.TRIGGERS WHERE EVENT_OBJECT_SCHEMA=" + schema +
                   " AND EVENT_OBJECT_TABLE=" + name + " ORDER BY TRIGGER_NAME;",
               rows, 1, error))
        return ETableRead::Failed;
    for (const auto& cells : rows)
        read.triggers.push_back(cells[0]);

    description = std::move(read);
    return ETableRead::Read;
}

// Leaves count as it was on failure. The cell is parsed up to its first non-digit, so text without
// a leading number would count as 0.
bool CountRows(CDBSession& session, const std::string& sql, uint64_t& count, std::string& error)
{
    CatalogueRows rows;
    if (!ReadCatalogueRows(session, sql, rows, 1, error))
        return false;
    // A statement that gives no row, or several as with GROUP BY, has no single count to return.
    if (rows.size() != 1) {
        error = "No count came back";
        return false;
    }
    count = std::strtoull(rows[0][0].c_str(), nullptr, 10);
    return true;
}

bool ReadCollations(CDBSession& session, std::vector<SCollationRow>& collations, std::string& error)
{
    CatalogueRows rows;
    // The comparison with 'Yes' gives 1 or 0, and sorting it in descending order puts the default
    // ahead of the other collations of its character set. Collations listed without a character
    // set are left out.
    if (!ReadCatalogueRows(session,
               "SELECT CHARACTER_SET_NAME, COLLATION_NAME, IS_DEFAULT = 'Yes' FROM INFORMATION_SCHEMA.COLLATIONS"
               " WHERE CHARACTER_SET_NAME IS NOT NULL ORDER BY CHARACTER_SET_NAME, IS_DEFAULT = 'Yes' DESC,"
               " COLLATION_NAME;",
               rows, 3, error))
        return false;
    // Cleared only now, so a failed query leaves the caller's earlier list in place.
    collations.clear();
    for (const auto& cells : rows)
        collations.push_back({cells[0], cells[1], cells[2] == "1"});
    return true;
}

bool ReadTableColumns(CDBSession& session, std::map<std::string, TableColumns>& databases, std::string& error)
{
    CatalogueRows rows;
    // Starting from SCHEMATA with LEFT JOINs keeps databases without base tables: such a one gives
    // a single row with an empty table and column. Otherwise there is a row per column, and the
    // ORDINAL_POSITION order becomes the order of each column list.
    if (!ReadCatalogueRows(session,
               "SELECT s.SCHEMA_NAME, COALESCE(t.TABLE_NAME, ''), COALESCE(c.COLUMN_NAME, '')"
               " FROM INFORMATION_SCHEMA.SCHEMATA s"
               " LEFT JOIN INFORMATION_SCHEMA.TABLES t ON t.TABLE_SCHEMA=s.SCHEMA_NAME AND t.TABLE_TYPE='BASE TABLE'"
               " LEFT JOIN INFORMATION_SCHEMA.COLUMNS c ON c.TABLE_SCHEMA=t.TABLE_SCHEMA AND c.TABLE_NAME=t.TABLE_NAME"
               " ORDER BY s.SCHEMA_NAME, t.TABLE_NAME, c.ORDINAL_POSITION;",
               rows, 3, error))
        return false;
    databases.clear();
    for (const auto& cells : rows) {
        // The lookup itself creates the entry, which is how an empty database gets into the
        // result. Rows (a, t, id), (a, t, name) and (b, '', '') give a with table t holding id and
        // name, and b with no tables.
        TableColumns& tables = databases[cells[0]];
        if (!cells[1].empty()) {
            // Made before the column is looked at, so a table whose columns are not listed still
            // appears, with an empty list.
            auto& columns = tables[cells[1]];
            if (!cells[2].empty())
                columns.push_back(cells[2]);
        }
    }
    return true;
}
