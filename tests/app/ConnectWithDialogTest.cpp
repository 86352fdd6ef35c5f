#include "app/ConnectWithDialog.h"

#include "ui/IFrame.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "tests/config/TempHome.h"
#include "tests/config_ui/DialogBoxes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestServer.h"

#include <QFont>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records what reaches the status bar and the title.
class CRecordingFrame : public IFrame
{
public:
    QWidget* GetFrameWindow() override { return nullptr; }
    QWidget* GetTabHostWindow() override { return nullptr; }
    QWidget* GetActiveViewWindow() override { return nullptr; }
    void SetStatusText(const std::string& text, const std::string& detail) override
    {
        statuses.push_back(text + "|" + detail);
    }
    void AddTab(IView*, const std::string&, uint16_t) override {}
    void RefreshDetails() override {}
    void SetTitle(const std::string& text) override { titles.push_back(text); }
    const QFont& GetEditorFont() override { return m_font; }
    void SetViewBusy(IView*, bool) override {}
    void ObjectsChanged(EObjectKind) override {}

    std::vector<std::string> statuses;
    std::vector<std::string> titles;

private:
    QFont m_font;
};

class ConnectWithDialogTest : public ::testing::Test
{
protected:
    ConnectWithDialogTest() : m_config(m_dir.Path())
    {
        m_config.LoadStartup();
    }
    ~ConnectWithDialogTest() override { m_session.Close(); }

    // Answers the dialog with this login and OK (or Esc).
    bool Connect(const TestLogin& login, const std::string& database, bool ok = true)
    {
        m_prompter.OnDialog([=](QDialog& dialog) {
            SDialogBoxes boxes(dialog);
            boxes.user->setText(QString::fromStdString(login.user));
            boxes.password->setText(QString::fromStdString(login.password));
            boxes.database->setText(QString::fromStdString(database));
            boxes.host->setText(QString::fromStdString(login.host));
            boxes.port->setText(QString::number(login.port));
            if (ok)
                QTest::mouseClick(boxes.ok, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        return ConnectWithDialog(m_session, m_config, m_frame, nullptr);
    }

    CPrivateHome m_home;
    CTempDir m_dir;
    CXmlConfig m_config;
    CDBSession m_session;
    CRecordingFrame m_frame;
    CScriptedPrompter m_prompter;
};

TEST_F(ConnectWithDialogTest, SuccessSetsDatabaseTitleAndStatus)
{
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_shop"));
    ASSERT_TRUE(Connect(test_server::Admin(), database));
    EXPECT_TRUE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetDatabase(), database);
    EXPECT_EQ(m_frame.statuses, std::vector<std::string>{"Connected successfull|"});
    EXPECT_EQ(m_frame.titles, std::vector<std::string>{"Tabulant :: " + database});
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);

    // An empty database box: connected, no current database.
    ASSERT_TRUE(Connect(test_server::Admin(), ""));
    EXPECT_EQ(m_session.GetDatabase(), "");
    EXPECT_EQ(m_frame.titles.back(), "Tabulant :: ");
    test_server::DropDatabase(database);
}

TEST_F(ConnectWithDialogTest, FailedReconnectLeavesTheSessionNotConnected)
{
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_fail"));
    ASSERT_TRUE(Connect(test_server::Admin(), database));
    TestLogin wrong = test_server::Admin();
    wrong.password = "not-the-password";
    EXPECT_FALSE(Connect(wrong, database));

    EXPECT_FALSE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetDatabase(), "");
    ASSERT_EQ(m_frame.statuses.size(), 2u);
    const std::string status = m_frame.statuses.back();
    EXPECT_EQ(status.rfind("Connection failed |", 0), 0u) << status;
    EXPECT_EQ(status.substr(19), m_session.GetErrorText());
    EXPECT_NE(status.find("Access denied"), std::string::npos) << status;
    EXPECT_EQ(status.find("not-the-password"), std::string::npos);
    EXPECT_EQ(m_frame.titles.back(), "Tabulant");
    test_server::DropDatabase(database);
}

TEST_F(ConnectWithDialogTest, CancelLeavesTheConnectionAsItWas)
{
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_keep"));
    ASSERT_TRUE(Connect(test_server::Admin(), database));
    EXPECT_FALSE(Connect(test_server::Admin(), "other", false));
    EXPECT_TRUE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetDatabase(), database);
    EXPECT_EQ(m_frame.statuses.size(), 1u);
    EXPECT_EQ(m_frame.titles.size(), 1u);
    // Nothing was saved: the box was clear.
    EXPECT_EQ(m_dir.Read("config"), std::nullopt);
    test_server::DropDatabase(database);
}

} // namespace
