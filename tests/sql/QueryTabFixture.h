#pragma once
// Query tabs in a test frame, on a session connected to a fresh database.

#include "db/DBSession.h"
#include "sql/MainSQLView.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFrame.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class CSQLQueryView;

class QueryTabTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new query tab; it is the active view.
    CMainSQLView* Open(const std::string& text = {});
    // A new query tab that runs the text, which must end in a result grid.
    CMainSQLView* ShowResult(const std::string& text);
    void Command(uint16_t id);
    // The next modal dialog picks this file and is accepted (a file dialog).
    void PickFile(const QString& path);
    // A path under a fresh temporary directory of this test.
    QString TempPath(const QString& name) const;

    static std::string s_database;
    CScriptedPrompter prompter;
    std::unique_ptr<CDBSession> session;
    std::unique_ptr<CTestFrame> frame;
    // The frame's.
    CTabManager* tabs = nullptr;
    QString m_tempDir;
};

void RunEvents();
// The editor's extra selections as one letter per character of
// toPlainText(): k keyword colour, c comment colour, . normal, ? any other.
std::string ColourMarks(const CSQLQueryView* editor);
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);
