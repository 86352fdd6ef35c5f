#pragma once
// A shown main frame with its tab manager and configuration, and a session
// on a fresh database.

#include "app/App.h"
#include "app/MainFrame.h"
#include "app/TabManager.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "sql/MainSQLView.h"
#include "tests/support/ScriptedPrompter.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class QueryTabTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new query tab through the tab manager; it is the active view.
    CMainSQLView* Open(const std::string& text = {});
    void Command(uint16_t id);
    // The next modal dialog picks this file and is accepted (a file dialog).
    void PickFile(const QString& path);
    // A path under a fresh temporary directory of this test.
    QString TempPath(const QString& name) const;

    static std::string s_database;
    // Answers the Connect the frame posts at start by rejecting its dialog.
    CScriptedPrompter prompter;
    CXmlConfig config;
    std::unique_ptr<CDBSession> session;
    std::unique_ptr<CTabManager> tabs;
    std::unique_ptr<CMainFrame> frame;
    QString m_tempDir;
};

void RunEvents();
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);
