#pragma once
// A session connected as admin to a fresh database of the private server.

#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// A result as the tests compare it: the column names, and the rows as row texts.
inline Lines ColumnNames(const CQueryResult& result)
{
    Lines names;
    for (const CResultColumn& column : result.columns)
        names.push_back(column.name);
    return names;
}

inline Lines RowTexts(const std::vector<CResultRow>& rows)
{
    Lines texts;
    for (const CResultRow& row : rows)
        texts.push_back(RowText(row));
    return texts;
}

inline Lines RowTexts(const CQueryResult& result) { return RowTexts(result.rows); }

class DBFixture : public ::testing::Test
{
protected:
    // Each test suite passes its own prefix: test executables and suites run in parallel.
    explicit DBFixture(const std::string& prefix) : m_name(test_server::UniqueName(prefix)) {}

    void SetUp() override
    {
        test_server::FreshDatabase(m_name);
        const TestLogin admin = test_server::Admin();
        ASSERT_TRUE(session.Connect(admin.user, admin.password, m_name, admin.host, admin.port))
            << session.GetErrorText();
        session.SetDatabase(m_name);
    }

    void TearDown() override
    {
        session.Close();
        test_server::DropDatabase(m_name);
    }

    // A runner on the session, sending runs of statements in one packet when batching is set.
    CScriptRunner Runner()
    {
        CScriptRunner runner(session);
        runner.SetBatching(batching);
        return runner;
    }

    // Runs a script on the session; columns and rows get the last statement's result.
    bool ExecuteScript(const std::string& script, std::string& status, Lines& columns, Lines& rows)
    {
        CQueryResult result;
        const bool ok = Runner().ExecuteScript(script, status, result);
        columns = ColumnNames(result);
        rows = RowTexts(result);
        return ok;
    }

    // Runs a script that must succeed, returning its rows.
    Lines Run(const std::string& script)
    {
        std::string text;
        Lines columns, rows;
        EXPECT_TRUE(ExecuteScript(script, text, columns, rows)) << text;
        return rows;
    }

    const std::string& Database() const { return m_name; }

    CDBSession session;
    bool batching = false;

private:
    std::string m_name;
};
