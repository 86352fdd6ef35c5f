/*
 * Tests ConnectWithDialog and ConnectAtStart with a real session: what they do to the connection,
 * the status and title, and the saved login. A test queues a handler on m_prompter and then makes
 * the call, which opens the dialog and runs the handler on it; results are read from m_session,
 * from CRecordingFrame and from the config file in m_dir. Option files written to the private home
 * and SLoginOverrides supply logins from outside the dialog. The later tests use a frozen server
 * and a delaying proxy to check that the event loop keeps running and that cancel and timeout end
 * an attempt in time.
 */
#include "app/ConnectWithDialog.h"

#include "bench/support/LoopGap.h"

#include "config/ui/ConnectDlg.h"
#include "ui/IFrame.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "tests/config/TempHome.h"
#include "tests/config_ui/DialogBoxes.h"
#include "tests/support/DelayingProxy.h"
#include "tests/support/FrozenServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestServer.h"
#include "tests/support/TimeLimit.h"

#include <QFont>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {

// Records what reaches the status bar and the title.
class CRecordingFrame : public IFrame
{
public:
    QWidget* GetFrameWindow() override { return nullptr; }
    QWidget* GetActiveViewWindow() override { return nullptr; }
    void SetStatusText(const std::string& text, const std::string& detail) override
    {
        // Text and detail are joined by a bar, so one string checks both: "Connected successfull|"
        // is a status with an empty detail.
        statuses.push_back(text + "|" + detail);
    }
    void SetMark(const std::string&, const std::string&) override {}
    void AddTab(IView&, const std::string&, uint16_t) override {}
    void RemoveTab(IView&) override {}
    void ActivateView(IView&) override {}
    int ViewIndex(IView&) override { return -1; }
    void CommandsChanged(IView&) override {}
    void TitleChanged(IView&) override {}
    void SetTitle(const std::string& text) override { titles.push_back(text); }
    const QFont& GetEditorFont() override { return m_font; }
    void SetViewBusy(IView*, bool) override {}
    void ObjectsChanged(EObjectKind) override {}
    std::string GetLastFolder() override { return {}; }
    void SetLastFolder(const std::string&) override {}

    std::vector<std::string> statuses;
    std::vector<std::string> titles;

private:
    // GetEditorFont returns a reference, so the font has to live as long as the frame.
    QFont m_font;
};

class ConnectWithDialogTest : public ::testing::Test
{
protected:
    ConnectWithDialogTest() : m_config(m_dir.Path())
    {
        m_config.LoadStartup();
    }
    // Closes the session before any member is destroyed, also when an ASSERT has ended the test
    // early.
    ~ConnectWithDialogTest() override { m_session.Close(); }

    // Answers the dialog with this login and OK (or Esc).
    bool Connect(const TestLogin& login, const std::string& database, bool ok = true)
    {
        // Runs inside the ConnectWithDialog call below, which is why it has to be queued first.
        m_prompter.OnDialog([=](QDialog& dialog) {
            SDialogBoxes boxes(dialog);
            boxes.user->setText(QString::fromStdString(login.user));
            boxes.password->setText(QString::fromStdString(login.password));
            boxes.database->setText(QString::fromStdString(database));
            boxes.host->setText(QString::fromStdString(login.host));
            boxes.port->setText(QString::number(login.port));
            if (ok)
                ConfirmAndWait(dialog, boxes.ok);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        return ConnectWithDialog(m_session, m_config, m_frame, nullptr);
    }

    // Members are built in this order and destroyed in reverse: m_config takes its path from
    // m_dir, so m_dir has to stay above it.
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
    // The separator stays when there is no database, which sets this title apart from the bare
    // "Tabulant" after a failed connect.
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
    // The first connect had set a database, so an empty name shows that the failed one cleared it.
    EXPECT_EQ(m_session.GetDatabase(), "");
    // One status for each of the two connects, so back() is the failed one.
    ASSERT_EQ(m_frame.statuses.size(), 2u);
    const std::string status = m_frame.statuses.back();
    EXPECT_EQ(status.rfind("Connection failed |", 0), 0u) << status;
    // "Connection failed |" is 19 characters long, so the rest is the detail, which has to be the
    // session's own error text.
    EXPECT_EQ(status.substr(19), m_session.GetErrorText());
    EXPECT_NE(status.find("Access denied"), std::string::npos) << status;
    // The password that was tried must not turn up in the status.
    EXPECT_EQ(status.find("not-the-password"), std::string::npos);
    EXPECT_EQ(m_frame.titles.back(), "Tabulant");
    test_server::DropDatabase(database);
}

// A failed connect keeps the dialog open with the server's error and what was
// typed; corrected, the next OK connects.
TEST_F(ConnectWithDialogTest, AFailedConnectKeepsTheDialogOpenToCorrectIt)
{
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_retry"));
    const TestLogin login = test_server::Admin();
    std::string shownError;
    m_prompter.OnDialog([&](QDialog& dialog) {
        // A cast to a reference throws if another kind of dialog is opened, so the handler cannot
        // go on with the wrong one.
        auto& connect = dynamic_cast<CConnectDlg&>(dialog);
        SDialogBoxes boxes(dialog);
        boxes.user->setText(QString::fromStdString(login.user));
        boxes.password->setText(QStringLiteral("wrong"));
        boxes.database->setText(QString::fromStdString(database));
        boxes.host->setText(QString::fromStdString(login.host));
        boxes.port->setText(QString::number(login.port));
        // The first OK, with a wrong password. ConfirmAndWait comes back once the attempt is over,
        // so the checks below see its outcome.
        ConfirmAndWait(dialog, boxes.ok);

        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(m_session.IsConnected());
        shownError = connect.ErrorText().toStdString();
        EXPECT_EQ(shownError, m_session.GetErrorText());
        auto* error = dialog.findChild<QLabel*>("error");
        // Inside the lambda an ASSERT returns from the handler, not from the test.
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->isVisible());
        // The error label has to end within the dialog's height, or the message would be cut off.
        EXPECT_LE(error->geometry().bottom(), dialog.height());
        EXPECT_EQ(boxes.password->text(), "wrong");
        EXPECT_EQ(boxes.database->text().toStdString(), database);

        boxes.password->setText(QString::fromStdString(login.password));
        // The second try is confirmed with Return in the password box, which covers the keyboard
        // path besides the OK button.
        ConfirmAndWait(dialog, boxes.password, Qt::Key_Return);
    });
    EXPECT_TRUE(ConnectWithDialog(m_session, m_config, m_frame, nullptr));
    EXPECT_NE(shownError.find("Access denied"), std::string::npos) << shownError;
    EXPECT_TRUE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetDatabase(), database);
    // Both attempts are reported to the frame within a single ConnectWithDialog call, the failed
    // one first; its error is the text the dialog showed.
    EXPECT_EQ(m_frame.statuses, (std::vector<std::string>{"Connection failed |" + shownError, "Connected successfull|"}));
    EXPECT_EQ(m_frame.titles, (std::vector<std::string>{"Tabulant", "Tabulant :: " + database}));
    test_server::DropDatabase(database);
}

TEST_F(ConnectWithDialogTest, CancelLeavesTheConnectionAsItWas)
{
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_keep"));
    ASSERT_TRUE(Connect(test_server::Admin(), database));
    // The false makes the handler press Esc, so "other" is typed but not connected to.
    EXPECT_FALSE(Connect(test_server::Admin(), "other", false));
    EXPECT_TRUE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetDatabase(), database);
    // Still one status and one title, both from the first connect: cancelling reports nothing to
    // the frame.
    EXPECT_EQ(m_frame.statuses.size(), 1u);
    EXPECT_EQ(m_frame.titles.size(), 1u);
    // Nothing was saved: the box was clear.
    EXPECT_EQ(m_dir.Read("config"), std::nullopt);
    test_server::DropDatabase(database);
}

} // namespace

namespace {

// A login named on the command line that fails opens the dialog with it;
// neither Esc nor a failed OK touches the saved login, on disk or in memory,
// and only a successful connect saves what was confirmed.
TEST_F(ConnectWithDialogTest, OnlyASuccessfulConnectSavesTheLogin)
{
    const TestLogin admin = test_server::Admin();
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_saved"));
    auto fill = [](SDialogBoxes& boxes, const TestLogin& login, const std::string& db) {
        boxes.user->setText(QString::fromStdString(login.user));
        boxes.password->setText(QString::fromStdString(login.password));
        boxes.database->setText(QString::fromStdString(db));
        boxes.host->setText(QString::fromStdString(login.host));
        boxes.port->setText(QString::number(login.port));
    };
    m_prompter.OnDialog([&](QDialog& dialog) {
        SDialogBoxes boxes(dialog);
        fill(boxes, admin, database);
        boxes.save->setChecked(true);
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectWithDialog(m_session, m_config, m_frame, nullptr)) << m_session.GetErrorText();
    // The whole file is kept as text, so the comparisons below notice any change to it, not just
    // one to the login.
    const std::optional<std::string> saved = m_dir.Read("config");
    ASSERT_TRUE(saved.has_value());
    // The rounds below start without a connection, as the program does at its start.
    m_session.Close();

    // Nothing listens there: the server's own address is 127.0.0.1.
    SLoginOverrides overrides;
    overrides.host = "127.0.0.3";
    overrides.port = admin.port;
    overrides.user = "someone";
    overrides.database = "otherdb";
    // Round one leaves with Esc alone, round two presses OK first and then Esc. In both the login
    // from the overrides has already failed before the dialog opens.
    for (const bool tryOk : {false, true}) {
        m_prompter.OnDialog([&](QDialog& dialog) {
            SDialogBoxes boxes(dialog);
            // Host and user come from the overrides although a login is saved, while the save box
            // is still ticked.
            EXPECT_EQ(boxes.host->text(), "127.0.0.3");
            EXPECT_EQ(boxes.user->text(), "someone");
            EXPECT_TRUE(boxes.save->isChecked());
            if (tryOk) {
                ConfirmAndWait(dialog, boxes.ok);
                EXPECT_TRUE(dialog.isVisible()) << "the connect failed";
                // Checked while the dialog is still open too, so a save that was written and later
                // taken back would be noticed.
                EXPECT_EQ(m_dir.Read("config"), saved);
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_FALSE(ConnectAtStart(m_session, m_config, m_frame, nullptr, overrides));
        EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
        EXPECT_EQ(m_dir.Read("config"), saved) << (tryOk ? "failed OK" : "Esc");
    }

    // The saved login still opens the dialog, and OK connects with it.
    m_prompter.OnDialog([&](QDialog& dialog) {
        SDialogBoxes boxes(dialog);
        EXPECT_EQ(boxes.user->text().toStdString(), admin.user);
        EXPECT_EQ(boxes.password->text().toStdString(), admin.password);
        EXPECT_EQ(boxes.database->text().toStdString(), database);
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectWithDialog(m_session, m_config, m_frame, nullptr)) << m_session.GetErrorText();
    EXPECT_EQ(m_session.GetDatabase(), database);

    // A confirmed change that connects is saved.
    m_prompter.OnDialog([&](QDialog& dialog) {
        SDialogBoxes boxes(dialog);
        // The database is the one value changed, so the new file can be told from the old by it.
        boxes.database->setText("");
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectWithDialog(m_session, m_config, m_frame, nullptr));
    // A second config object reads the file afresh, so the checks see what is on disk and not what
    // m_config holds in memory.
    CXmlConfig reread(m_dir.Path());
    reread.LoadStartup();
    // The fallback "absent" keeps a missing entry from passing for a saved empty name.
    EXPECT_EQ(reread.GetValue("root/login/db", "absent"), "");
    EXPECT_EQ(reread.GetValue("root/login/user"), admin.user);
    test_server::DropDatabase(database);
}

TEST_F(ConnectWithDialogTest, VerifiedTlsFromTheDialog)
{
    const TestLogin admin = test_server::Admin();
    m_prompter.OnDialog([&](QDialog& dialog) {
        SDialogBoxes boxes(dialog);
        boxes.user->setText(QString::fromStdString(admin.user));
        boxes.password->setText(QString::fromStdString(admin.password));
        boxes.host->setText(QString::fromStdString(admin.host));
        boxes.port->setText(QString::number(admin.port));
        boxes.tls->setCurrentText("Verify");
        // The certificate path comes from the environment, so the variable has to be set for this
        // test; an unset one gives an empty path.
        boxes.ca->setText(qEnvironmentVariable("TABULANT_TEST_TLS_CA"));
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectWithDialog(m_session, m_config, m_frame, nullptr));
    // A cipher name means that the connection is in fact encrypted, which the status text does not
    // tell.
    EXPECT_FALSE(m_session.GetTlsCipher().empty());
    // The described text stays as it is.
    EXPECT_EQ(m_frame.statuses, std::vector<std::string>{"Connected successfull|"});
}

TEST_F(ConnectWithDialogTest, TheLocalSocketAndTheOptionFilesPassword)
{
    const TestLogin admin = test_server::Admin();
    // Written before the dialog is opened, as its first values are expected to come from this
    // file.
    m_home.Dir().Write("home/.my.cnf", "[client]\nuser=" + admin.user + "\npassword=" + admin.password +
                                           "\nsocket=" + test_server::Socket() + "\n");
    m_prompter.OnDialog([&](QDialog& dialog) {
        SDialogBoxes boxes(dialog);
        EXPECT_EQ(boxes.user->text().toStdString(), admin.user);
        EXPECT_EQ(boxes.socket->text().toStdString(), test_server::Socket());
        // The password from the file is not shown in its box, yet the connect below has to succeed
        // with the box left empty.
        EXPECT_EQ(boxes.password->text(), "");
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectWithDialog(m_session, m_config, m_frame, nullptr)) << m_session.GetErrorText();
    ASSERT_TRUE(m_session.Query("SELECT CURRENT_USER()") && m_session.StoreResult());
    std::string user;
    m_session.GetCellText(0, user);
    // CURRENT_USER() names the account the server matched for the login, and "@localhost" fits one
    // that came through the local socket.
    EXPECT_EQ(user, admin.user + "@localhost");
}

TEST_F(ConnectWithDialogTest, TheConnectTimeoutSettingIsUsed)
{
    CSilentListener listener;
    ASSERT_NE(listener.Port(), 0);
    // One second, to be well under the limit of five checked below.
    m_config.SetIntValue("root/settings/connect_timeout", 1);

    TestLogin silent = test_server::Admin();
    // The host and login stay as they are; the changed port alone leads to the listener instead of
    // the server.
    silent.port = listener.Port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Connect(silent, ""));
    // Five seconds leave a slow machine room, yet fail the test if the one-second setting is
    // ignored for a much longer wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(m_frame.statuses.size(), 1u);
    EXPECT_NE(m_frame.statuses[0].find("handshake"), std::string::npos) << m_frame.statuses[0];
}

// An ssl-mode the option files give wrong is not a silent Prefer: the login
// named on the command line is not tried, the dialog says why and starts at
// Verify; Verify CA with the server's CA then connects.
TEST_F(ConnectWithDialogTest, AtStartARefusedSslModeOpensTheDialogFirst)
{
    const TestLogin admin = test_server::Admin();
    // The ssl-mode stands on the third line, after the group and the password; the message
    // expected below names that line.
    m_home.Dir().Write("home/.my.cnf", "[client]\npassword=" + admin.password + "\nssl-mode=VERIFY_CERT\n");
    SLoginOverrides overrides;
    overrides.host = admin.host;
    overrides.port = admin.port;
    overrides.user = admin.user;
    m_prompter.OnDialog([&](QDialog& dialog) {
        EXPECT_EQ(static_cast<CConnectDlg&>(dialog).ErrorText().toStdString(),
                  "\"VERIFY_CERT\" in " + m_home.Dir().File("home/.my.cnf") +
                      ", line 3, is not an ssl-mode (DISABLED, PREFERRED, REQUIRED, VERIFY_CA or "
                      "VERIFY_IDENTITY): the TLS choice starts at \"Verify\".");
        SDialogBoxes boxes(dialog);
        EXPECT_EQ(boxes.tls->currentText(), "Verify");
        // "Verify CA" checks the certificate's issuer but not the host name, so the connect does
        // not depend on the name in the test server's certificate.
        boxes.tls->setCurrentText("Verify CA");
        boxes.ca->setText(qEnvironmentVariable("TABULANT_TEST_TLS_CA"));
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectAtStart(m_session, m_config, m_frame, nullptr, overrides)) << m_session.GetErrorText();
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
    // An attempt ahead of the dialog would have added a "Connecting to" status, as in the next
    // test, so a single entry means that the overrides were not tried first.
    EXPECT_EQ(m_frame.statuses.size(), 1u) << "no attempt before the dialog";
    EXPECT_EQ(m_session.GetConnectParams().options.tlsMode, ETlsMode::VerifyCa);
    EXPECT_FALSE(m_session.GetTlsCipher().empty());
}

TEST_F(ConnectWithDialogTest, AtStartTheCommandLineConnectsWithoutTheDialog)
{
    const TestLogin admin = test_server::Admin();
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("cfg_start"));
    // The password stands in the program's own group here; the second half of the test uses
    // [client] instead.
    m_home.Dir().Write("home/.my.cnf", "[tabulant]\npassword=" + admin.password + "\n");
    SLoginOverrides overrides;
    overrides.host = admin.host;
    overrides.port = admin.port;
    overrides.user = admin.user;
    overrides.database = database;
    // With Require a connection without TLS cannot succeed, and the cipher check below confirms
    // it.
    overrides.tlsMode = ETlsMode::Require;
    ASSERT_TRUE(ConnectAtStart(m_session, m_config, m_frame, nullptr, overrides)) << m_session.GetErrorText();
    EXPECT_EQ(m_session.GetDatabase(), database);
    EXPECT_FALSE(m_session.GetTlsCipher().empty());
    EXPECT_EQ(m_frame.titles, std::vector<std::string>{"Tabulant :: " + database});
    // This status comes before the outcome of the attempt, so it is the first of the two entries.
    EXPECT_EQ(m_frame.statuses.at(0), "Connecting to " + admin.host + ":" + std::to_string(admin.port) + "\u2026|");
    // A login from the command line is not saved, although it connected.
    EXPECT_EQ(m_dir.Read("config"), std::nullopt);

    // A failed attempt opens the dialog, filled in from the command line.
    m_home.Dir().Write("home/.my.cnf", "[client]\npassword=wrong\n");
    m_session.Close();
    m_prompter.OnDialog([&](QDialog& dialog) {
        SDialogBoxes boxes(dialog);
        EXPECT_EQ(boxes.user->text().toStdString(), admin.user);
        EXPECT_EQ(boxes.database->text().toStdString(), database);
        // The TLS choice is carried over from the overrides as well, not just the login.
        EXPECT_EQ(boxes.tls->currentText(), "Require");
        boxes.password->setText(QString::fromStdString(admin.password));
        ConfirmAndWait(dialog, boxes.ok);
    });
    ASSERT_TRUE(ConnectAtStart(m_session, m_config, m_frame, nullptr, overrides));
    // Two from the first start (connecting, connected) and three from the second: connecting at 2,
    // failed at 3, and at 4 the success from the dialog, which adds no connecting status of its
    // own.
    EXPECT_EQ(m_frame.statuses.size(), 5u);
    EXPECT_EQ(m_frame.statuses[3].rfind("Connection failed |Access denied", 0), 0u) << m_frame.statuses[3];
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);

    // Without a login on the command line the dialog opens at once.
    m_prompter.OnDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(ConnectAtStart(m_session, m_config, m_frame, nullptr, {}));
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
    test_server::DropDatabase(database);
}

} // namespace

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The dialog and the start-up connect against the suite's frozen server,
// with a connect timeout of 1 s.
class FrozenConnectTest : public TFrozenServer<ConnectWithDialogTest>
{
protected:
    void SetUp() override
    {
        // The base sets up the server first; the setting is made on the fixture's own config,
        // before a test opens a dialog.
        TFrozenServer::SetUp();
        m_config.SetIntValue("root/settings/connect_timeout", 1);
    }
};

TEST_F(FrozenConnectTest, TheDialogStaysAliveWhileItConnectsAndCancelOrTheTimeoutEndsTheAttempt)
{
    const std::string connecting = "Connecting to 127.0.0.1:" + std::to_string(s_port) + "\u2026";
    m_prompter.OnDialog([&](QDialog& dialog) {
        auto& connect = dynamic_cast<CConnectDlg&>(dialog);
        SDialogBoxes boxes(dialog);
        auto* cancel = dialog.findChild<QPushButton*>("cancel");
        ASSERT_NE(cancel, nullptr);
        boxes.user->setText("frozen");
        boxes.password->setText("frozen-pw");
        boxes.host->setText("127.0.0.1");
        boxes.port->setText(QString::number(s_port));
        // Both rounds use the same open dialog, so the second also shows that a cancelled attempt
        // does not get in the way of a new one.
        for (const bool cancelIt : {true, false}) {
            const char* name = cancelIt ? "Cancel" : "the timeout";
            // The spy is made before the click, so an early end of the attempt cannot be missed.
            QSignalSpy ended(&connect, &CConnectDlg::AttemptEnded);
            CLoopGap gap(5);
            gap.Start();
            const auto start = Clock::now();
            QTest::mouseClick(boxes.ok, Qt::LeftButton);
            // The click has returned with the attempt still running: OK starts it and does not
            // wait for it.
            EXPECT_TRUE(connect.IsConnecting()) << name;
            // While connecting, the error text carries the progress message.
            EXPECT_EQ(connect.ErrorText().toStdString(), connecting) << name;
            EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled()) << name;
            // Neither may be enabled, so the login cannot be changed or confirmed again during the
            // attempt.
            EXPECT_FALSE(boxes.ok->isEnabled() || boxes.user->isEnabled()) << name;
            if (cancelIt) {
                // 300 ms is well inside the timeout of 1 s, so the attempt is still running when
                // Cancel is pressed; qWait keeps the event loop going meanwhile.
                QTest::qWait(300);
                EXPECT_TRUE(connect.IsConnecting());
                const auto pressed = Clock::now();
                QTest::mouseClick(cancel, Qt::LeftButton);
                // The signal may already have come during the click. wait() takes just a new one
                // into account, so without the count it would run its full 5 s and fail.
                EXPECT_TRUE(ended.count() == 1 || ended.wait(5000)) << name;
                EXPECT_LT(Clock::now() - pressed, std::chrono::milliseconds(TimeLimitMs(200))) << name;
                EXPECT_EQ(connect.ErrorText(), "Cancelled while connecting");
            } else {
                EXPECT_TRUE(ended.wait(5000)) << name;
                // The timeout of 1000 ms plus an allowance, measured from the click on OK.
                EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000 + TimeLimitMs(500))) << name;
                EXPECT_EQ(connect.ErrorText().toStdString().rfind("The server did not answer within 1 second", 0), 0u)
                    << connect.ErrorText().toStdString();
            }
            // Covers the whole attempt, from before the click to its end, and so the work done on
            // cancelling too.
            EXPECT_LT(gap.Longest(), 50'000'000) << name << ": the event loop stood still";
            // The dialog stays, ready for another try.
            EXPECT_TRUE(dialog.isVisible()) << name;
            EXPECT_FALSE(cancel->isVisible()) << name;
            EXPECT_TRUE(boxes.ok->isEnabled() && boxes.user->isEnabled()) << name;
            EXPECT_EQ(boxes.password->text(), "frozen-pw") << name;
        }
        // A failed or cancelled attempt leaves the dialog open, so the handler closes it itself to
        // let ConnectWithDialog return.
        dialog.reject();
    });
    EXPECT_FALSE(ConnectWithDialog(m_session, m_config, m_frame, nullptr));
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
    EXPECT_FALSE(m_session.IsConnected());
    // One entry for each round. The connecting message was shown in the dialog and did not go to
    // the frame.
    ASSERT_EQ(m_frame.statuses.size(), 2u);
    EXPECT_EQ(m_frame.statuses[0], "Connection failed |Cancelled while connecting");
}

TEST_F(FrozenConnectTest, AtStartTheCommandLineLoginWaitsOffTheWindowsThread)
{
    m_home.Dir().Write("home/.my.cnf", "[client]\npassword=frozen-pw\n");
    SLoginOverrides overrides;
    overrides.host = "127.0.0.1";
    overrides.port = s_port;
    overrides.user = "frozen";
    CLoopGap gap(5);
    gap.Start();
    const auto start = Clock::now();
    Clock::duration untilDialog{};
    m_prompter.OnDialog([&](QDialog& dialog) {
        // The dialog opens when the login from the command line has failed, so this is how long
        // that attempt took.
        untilDialog = Clock::now() - start;
        // Read before the dialog is closed, so it covers the wait at the start and not what
        // follows.
        EXPECT_LT(gap.Longest(), 50'000'000) << "the event loop stood still";
        dialog.reject();
    });
    EXPECT_FALSE(ConnectAtStart(m_session, m_config, m_frame, nullptr, overrides));
    // Checked before the time: if the handler had not run, untilDialog would still be zero and
    // pass the limit below.
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
    EXPECT_LT(untilDialog, std::chrono::milliseconds(1000 + TimeLimitMs(500)));
    // Unlike an attempt from the dialog, the one at the start reports both its beginning and its
    // failure to the frame.
    ASSERT_EQ(m_frame.statuses.size(), 2u);
    EXPECT_EQ(m_frame.statuses[0], "Connecting to 127.0.0.1:" + std::to_string(s_port) + "\u2026|");
    EXPECT_EQ(m_frame.statuses[1].rfind("Connection failed |The server did not answer within 1 second", 0), 0u)
        << m_frame.statuses[1];
}

// Through a link that holds every packet 2 s: the dialog stays alive, Cancel
// ends the attempt at once and the timeout (1 s) ends it in time.
TEST_F(ConnectWithDialogTest, ThroughASlowLinkTheDialogStaysAliveAndTheAttemptEndsInTime)
{
    const TestLogin admin = test_server::Admin();
    // The delay of 2 s is longer than the timeout of 1 s, so no answer can arrive in time even
    // though the server behind the proxy is working.
    CDelayingProxy proxy(admin.port, 2s);
    ASSERT_NE(proxy.Port(), 0);
    m_config.SetIntValue("root/settings/connect_timeout", 1);
    m_prompter.OnDialog([&](QDialog& dialog) {
        auto& connect = dynamic_cast<CConnectDlg&>(dialog);
        SDialogBoxes boxes(dialog);
        boxes.user->setText(QString::fromStdString(admin.user));
        boxes.password->setText(QString::fromStdString(admin.password));
        // The dialog is pointed at the proxy's port, which passes the login on to the real server.
        boxes.host->setText("127.0.0.1");
        boxes.port->setText(QString::number(proxy.Port()));
        for (const bool cancelIt : {true, false}) {
            QSignalSpy ended(&connect, &CConnectDlg::AttemptEnded);
            CLoopGap gap(5);
            gap.Start();
            const auto start = Clock::now();
            QTest::mouseClick(boxes.ok, Qt::LeftButton);
            ASSERT_TRUE(connect.IsConnecting());
            if (cancelIt) {
                QTest::qWait(300);
                const auto pressed = Clock::now();
                QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton);
                // As with the frozen server, the end may have been signalled before wait() begins.
                EXPECT_TRUE(ended.count() == 1 || ended.wait(5000));
                EXPECT_LT(Clock::now() - pressed, std::chrono::milliseconds(TimeLimitMs(200)));
                EXPECT_EQ(connect.ErrorText(), "Cancelled while connecting");
            } else {
                EXPECT_TRUE(ended.wait(5000));
                // The limit is below the 2 s delay as long as the allowance is under a second, so
                // the attempt has to end by its timeout and not by a late packet.
                EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000 + TimeLimitMs(500)));
                EXPECT_EQ(connect.ErrorText().toStdString().rfind("The server did not answer within 1 second", 0), 0u)
                    << connect.ErrorText().toStdString();
            }
            EXPECT_LT(gap.Longest(), 50'000'000) << (cancelIt ? "Cancel" : "the timeout");
        }
        // Both rounds leave the dialog open, and closing it here gives the false result checked
        // below.
        dialog.reject();
    });
    EXPECT_FALSE(ConnectWithDialog(m_session, m_config, m_frame, nullptr));
}

} // namespace
