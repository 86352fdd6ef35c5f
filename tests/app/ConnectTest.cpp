/*
 * Runs the Connect command through a whole frame window against a test server and checks the tabs,
 * title, status and encryption label it leaves behind. SetUp makes a fresh database, AnswerConnect
 * queues a handler that fills in the dialog, and SendCommand then opens that dialog, so the answer
 * has to be queued before the command is sent. CPaneWatcher notes the tab count when the client
 * pane is hidden and shown, which tells in what order the browsers appear.
 */
#include "tests/app/AppTestSupport.h"
#include "tests/config_ui/DialogBoxes.h"

#include "ui/CommandIds.h"
#include "tests/support/TestServer.h"
#include "ui/GreenPane.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Notes the number of tabs whenever the watched pane is hidden or shown.
class CPaneWatcher : public QObject
{
public:
    explicit CPaneWatcher(QTabWidget* host)
        : m_host(host)
    {
    }
    std::vector<std::string> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            seen.push_back("hidden at " + std::to_string(m_host->count()));
        else if (event->type() == QEvent::Show)
            seen.push_back("shown at " + std::to_string(m_host->count()));
        // False passes the event on to the pane, so watching does not change what the pane does.
        return false;
    }

private:
    QTabWidget* m_host;
};

class ConnectTest : public FrameTest
{
protected:
    void SetUp() override
    {
        // The base comes first because frame is used below to get the tab host.
        FrameTest::SetUp();
        database = test_server::FreshDatabase(test_server::UniqueName("app_connect"));
        // One table, one view and one procedure, so there is an object for each of the three
        // browsers.
        test_server::Admin("CREATE TABLE `" + database + "`.items (id INT PRIMARY KEY);"
                           "CREATE VIEW `" + database + "`.item_ids AS SELECT id FROM `" +
                           database + "`.items;"
                           "CREATE PROCEDURE `" + database + "`.touch() SELECT 1;");
        host = frame->TabHost();
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while the database its frame was connected to still
        // exists.
        FrameTest::TearDown();
        test_server::DropDatabase(database);
    }

    // The next Connect's dialog is filled with the admin login and OK pressed.
    void AnswerConnect(const std::string& password)
    {
        const TestLogin login = test_server::Admin();
        // The handler runs after this method has returned, so login and password are captured by
        // value; database is read through this when the dialog opens.
        prompter.OnDialog([this, login, password](QDialog& dialog) {
            const std::pair<const char*, std::string> fields[] = {
                {"database", database}, {"user", login.user}, {"password", password},
                {"host", login.host},   {"port", std::to_string(login.port)}};
            // Each name has to be the object name of a line edit in the dialog, as the result of
            // findChild is used unchecked.
            for (const auto& [name, text] : fields)
                dialog.findChild<QLineEdit*>(name)->setText(QString::fromStdString(text));
            ConfirmAndWait(dialog, dialog.findChild<QPushButton*>("ok"));
        });
    }

    std::string database;
    QTabWidget* host = nullptr;
};

TEST_F(ConnectTest, OpensTheThreeBrowsersWhileThePaneIsHiddenAndKeepsOtherTabs)
{
    Open("query");
    CPaneWatcher watcher(host);
    // Installed after the query tab is open, so that opening it leaves no entry in seen.
    frame->ClientPane()->installEventFilter(&watcher);

    AnswerConnect(test_server::Admin().password);
    SendCommand(frame.get(), ID_DB_CONNECT);

    EXPECT_EQ(Captions(), (std::vector<std::string>{"query", "Tables", "Views", "Routines"}));
    EXPECT_EQ(CurrentCaption(), "Tables");
    // One tab (query) at the hide and four at the show: the three browsers are added in between,
    // while the pane is hidden.
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"hidden at 1", "shown at 4"}));
    EXPECT_TRUE(frame->ClientPane()->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tabulant :: " + database);
    EXPECT_TRUE(destroyed.empty());

    // Going back to query first makes the later check for "Tables" show that the second connect
    // selects that tab again.
    host->setCurrentIndex(0);
    AnswerConnect(test_server::Admin().password);
    SendCommand(frame.get(), ID_DB_CONNECT);
    // Still four captions, not seven: a second connect does not add another set of browsers.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"query", "Tables", "Views", "Routines"}));
    EXPECT_EQ(CurrentCaption(), "Tables");
    EXPECT_EQ(tabs->Views().size(), 4u);
}

TEST_F(ConnectTest, AFailedOrCancelledConnectOpensNoTab)
{
    AnswerConnect("wrong password");
    SendCommand(frame.get(), ID_DB_CONNECT);
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(frame->windowTitle(), "Tabulant");
    EXPECT_TRUE(frame->StatusLabel()->text().startsWith("Connection failed "));

    Open("query");
    SendCommand(frame.get(), ID_DB_CONNECT);
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"query"}));
    EXPECT_TRUE(frame->ClientPane()->isVisible());
}

} // namespace

namespace {

TEST_F(ConnectTest, TheEncryptionIsShownBesideTheStatus)
{
    EXPECT_EQ(frame->EncryptionLabel()->text(), "");
    EXPECT_EQ(frame->EncryptionLabel()->accessibleName(), "Encryption");
    const struct
    {
        const char* mode;
        bool encrypted;
        const char* checks; // the tool tip
    } cases[] = {{"Prefer", true, "The server's certificate is not checked."}, {"Off", false, ""}};
    // Off comes second and connects after the encrypted session, so the label has to change and
    // the tool tip has to be cleared.
    for (const auto& c : cases) {
        const TestLogin login = test_server::Admin();
        prompter.OnDialog([&](QDialog& dialog) {
            const std::pair<const char*, std::string> fields[] = {
                {"user", login.user}, {"password", login.password}, {"host", login.host},
                {"port", std::to_string(login.port)}};
            for (const auto& [name, text] : fields)
                dialog.findChild<QLineEdit*>(name)->setText(QString::fromStdString(text));
            dialog.findChild<QComboBox*>("tls")->setCurrentText(c.mode);
            ConfirmAndWait(dialog, dialog.findChild<QPushButton*>("ok"));
        });
        SendCommand(frame.get(), ID_DB_CONNECT);
        EXPECT_EQ(frame->StatusLabel()->text(), "Connected successfull");
        const std::string expected =
            c.encrypted ? "Encrypted: " + session.GetTlsVersion() + ", " + session.GetTlsCipher() : "Not encrypted";
        EXPECT_EQ(frame->EncryptionLabel()->text().toStdString(), expected);
        // A screen reader hears what the label shows and what its tool tip says.
        EXPECT_EQ(frame->EncryptionLabel()->accessibleName().toStdString(), expected);
        EXPECT_EQ(frame->EncryptionLabel()->toolTip(), c.checks);
        EXPECT_EQ(frame->EncryptionLabel()->accessibleDescription(), c.checks);
        // The expected text is built from the session itself, so an empty TLS version would match
        // on both sides; the fixed prefix rules that out.
        if (c.encrypted) {
            EXPECT_TRUE(frame->EncryptionLabel()->text().startsWith("Encrypted: TLSv1."));
        }
    }
    // A failed connect leaves nothing to be encrypted.
    AnswerConnect("wrong password");
    SendCommand(frame.get(), ID_DB_CONNECT);
    // Empty, not "Not encrypted": that text belongs to a live connection without TLS, as in the
    // last case above.
    EXPECT_EQ(frame->EncryptionLabel()->text(), "");
    EXPECT_EQ(frame->EncryptionLabel()->accessibleName(), "Encryption");
    EXPECT_EQ(frame->EncryptionLabel()->toolTip(), "");
}

} // namespace
