#pragma once
// A shown main frame with its tab manager, a session on a database holding
// tables, views, procedures and functions, and the prompter double.

#include "app/MainFrame.h"
#include "ui/TabManager.h"
#include "app/TabOpener.h"
#include "browsers/MainBrowserView.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "tests/config/TempHome.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class CMainSQLView;

class BrowserTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The next connect dialog is filled with the login (admin when empty) and
    // database (s_database when empty) and accepted.
    void AnswerConnect(const TestLogin& login = {}, const std::string& database = {});
    void Command(uint16_t id);

    // The listed browser of that kind, or null.
    CMainBrowserView* Find(EObjectKind kind) const;
    // Shows the browser of that kind with its "Database" command and returns it.
    CMainBrowserView& Show(EObjectKind kind);

    // Selects the row holding the name (the first of several); false when absent.
    static bool Select(CMainBrowserView& browser, const std::string& name);
    // The list's names once its exact read has ended.
    static std::vector<std::string> Names(CMainBrowserView& browser);
    // The names the list shows now.
    static std::vector<std::string> ShownNames(CMainBrowserView& browser);
    static std::string Header(CMainBrowserView& browser);
    // The detail list's rows, cells joined by tabs.
    static std::vector<std::string> Details(CMainBrowserView& browser);
    static bool DetailsShown(CMainBrowserView& browser);

    CMainSQLView* ActiveQuery() const;
    std::string ActiveQueryText() const;
    std::vector<std::string> Captions() const;
    std::string StatusText() const;

    static std::string s_database;
    // Another database holding a routine of a name used in s_database.
    static std::string s_other;
    // The database the injection-shaped table name would drop.
    static std::string s_victim;
    static std::string InjectionName() { return "x; DROP DATABASE " + s_victim; }

    CScriptedPrompter prompter;
    CPrivateHome home;
    CTempDir moduleDir;
    std::unique_ptr<CXmlConfig> config;
    std::unique_ptr<CDBSession> session;
    std::unique_ptr<CMainFrame> frame;
    // The frame's.
    CTabManager* tabs = nullptr;
};

// Runs the event loop until no event is left (posted commands included).
void RunEvents();
// True once the browser's list has its exact names (at once when it waits for
// none); false after the timeout.
bool WaitForNames(CMainBrowserView& browser, int timeoutMs = 30000);
// Cells of an admin row (cells joined by tabs, as AdminRows gives them).
std::vector<std::string> Cells(const std::string& row);
