#pragma once
// A session connected as admin to a fresh database of the private server, and
// a frame that records the status-bar texts.

#include "app/IFrame.h"
#include "db/DBSession.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class CStatusRecorder : public IFrame
{
public:
    std::vector<std::string> texts;

    QWidget* GetFrameWindow() override { return nullptr; }
    QWidget* GetTabHostWindow() override { return nullptr; }
    QWidget* GetActiveViewWindow() override { return nullptr; }
    void SetStatusText(const std::string& text, const std::string& detail) override
    {
        texts.push_back(text + detail);
    }
    void AddTab(IView*, const std::string&, uint16_t) override {}
    void RefreshDetails() override {}
    void SetTitle(const std::string&) override {}
    const QFont& GetEditorFont() override { std::abort(); }
};

class DBFixture : public ::testing::Test
{
protected:
    // Each test suite passes its own prefix: test executables and suites run in parallel.
    explicit DBFixture(const std::string& prefix) : m_name(test_server::UniqueName(prefix)) {}

    void SetUp() override
    {
        SetFrame(&status);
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
        SetFrame(nullptr);
    }

    // Runs a script that must succeed, returning its rows.
    std::vector<std::string> Run(const std::string& script)
    {
        std::string text;
        std::vector<std::string> columns, rows;
        EXPECT_TRUE(session.ExecuteScript(script, text, columns, rows)) << text;
        return rows;
    }

    const std::string& Database() const { return m_name; }

    CStatusRecorder status;
    CDBSession session;

private:
    std::string m_name;
};
