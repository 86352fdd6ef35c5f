#pragma once
// The catalogue reads of the current database: the object names the browsers
// list, a table's columns, an object's INFORMATION_SCHEMA row. Failures
// leave the reason in the session's last-error text (or the status text).

#include "db/QueryResult.h"

#include <string>
#include <vector>

class CDBSession;

class CCatalogue
{
public:
    explicit CCatalogue(CDBSession& session) : m_session(session) {}

    CDBSession& Session() { return m_session; }

    // Names are appended; false when the query failed.
    bool ListTables(std::vector<std::string>& names);
    // Every name ListTables gives and those of the views, sequences and other
    // kinds of table among them, in the same order: the server reads no
    // table's definition for it, which ListTables makes it do for every table.
    bool ListTableNames(std::vector<std::string>& names);
    // The statement ListTables runs.
    std::string TablesStatement();
    bool ListViews(std::vector<std::string>& names);
    bool ListRoutines(std::vector<std::string>& names);
    // The values of one column of an INFORMATION_SCHEMA view for the current
    // database, with an optional further condition.
    bool ListNames(const std::string& view, const std::string& column, const std::string& schemaColumn,
                   const std::string& condition, std::vector<std::string>& names);
    // The statement ListNames runs.
    std::string NamesStatement(const std::string& view, const std::string& column,
                               const std::string& schemaColumn, const std::string& condition);

    // SHOW COLUMNS of the table: Field, Type, Null, Key, Default, Extra.
    bool ListColumns(const std::string& table, std::vector<CResultRow>& rows);

    // SELECT * of the INFORMATION_SCHEMA view's row about the named object of
    // the current database, run as a script: status is its status text.
    bool ReadInformationRow(const std::string& view, const std::string& schemaColumn,
                            const std::string& nameColumn, const std::string& name,
                            std::string& status, CQueryResult& result);

private:
    CDBSession& m_session;
};
