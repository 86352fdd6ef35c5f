/*
 * Drives the connect dialog through its own widgets, then checks the dialog's fields, the messages
 * told and the saved file byte by byte or element by element. Run is the shared path: it reads a
 * config from m_dir, opens the dialog on it, hands the boxes to the test's lambda, and copies the
 * outcome into m_messages and m_login. Each Run builds its config and dialog afresh, so a second
 * Run in the same test sees the first through what that one left on disk. Tests that need an owner
 * window or real option files build the dialog themselves.
 */
#include "config/ui/ConnectDlg.h"

#include "config/Login.h"
#include "config/PasswordProtector.h"
#include "config/XmlConfig.h"
#include "tests/config/TempHome.h"
#include "tests/config_ui/DialogBoxes.h"
#include "tests/support/ScriptedPrompter.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>";

// A private home and a directory standing for the executable's.
class ConnectDlgTest : public ::testing::Test
{
protected:
    // A missing file and an empty one both come back as "", so tests that care whether the file
    // exists read m_dir directly and compare with nullopt.
    std::string SavedFile() const { return m_dir.Read("config").value_or(""); }
    // The text goes in unescaped, so callers pass ready markup for the elements under login and
    // must keep it well formed.
    void WriteFile(const std::string& login)
    {
        m_dir.Write("config", Declaration + "<root><login>" + login + "</login></root>");
    }
    // Opens the dialog on the store read from the file, lets act work on it, and
    // returns the dialog's result.
    // An attempt that ends at once: connected, or not with the reason in error.
    using Attempt = std::function<bool(const CConnectDlg& dialog, std::string& error)>;
    int Run(std::function<void(QDialog&, SDialogBoxes&)> act, Attempt attempt = {})
    {
        // Read from disk on every call, so what the boxes show comes from the file and not from a
        // config an earlier Run worked on.
        CXmlConfig config(m_dir.Path());
        config.LoadStartup();
        // The machine's own option files stay out of it.
        CConnectDlg dialog(config, nullptr, {}, COptionFiles());
        // Without an attempt no callback is set, and OK ends the dialog with no connecting step.
        if (attempt)
            dialog.SetAttempt(
                [&](const CConnectDlg& typed) {
                    // The attempt ends inside its own callback: EndAttempt runs before the
                    // callback returns, so after a click on OK the lambda can check the outcome at
                    // once. The string starts empty and stays so unless the attempt sets a reason.
                    std::string error;
                    const bool connected = attempt(typed, error);
                    dialog.EndAttempt(connected, error);
                },
                {});
        // It must be alive before the dialog runs: it is not passed on, but Prompter() below
        // returns it while it exists.
        CScriptedPrompter prompter;
        prompter.OnDialog([&](QDialog& shown) {
            SDialogBoxes boxes(shown);
            act(shown, boxes);
        });
        const int result = Prompter().RunDialog(dialog);
        // Both copies are taken while the prompter and dialog still exist, and whatever the
        // result, so a cancelled dialog also shows what was typed.
        m_messages = prompter.Texts();
        // Filled by position, so the order here must match the field order of SLogin. Swapping two
        // of its string fields would still compile and mix up the values.
        m_login = {dialog.m_strUser, dialog.m_strPassword, dialog.m_strDatabase, dialog.m_strHost,
                   dialog.m_nPort,   dialog.m_tlsMode,    dialog.m_strCaFile,   dialog.m_strSocket};
        return result;
    }
    // Goes through the widget's own mouse handling, as a user's click does, rather than calling a
    // slot directly.
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    CPrivateHome m_home;
    CTempDir m_dir;
    // Overwritten by every Run, like the messages below, so checks after two Runs see the last one
    // alone.
    SLogin m_login;
    std::vector<QString> m_messages;
};

TEST_F(ConnectDlgTest, TheBoxesAreNamedAfterTheirLabels)
{
    Run([](QDialog&, SDialogBoxes& boxes) {
        const std::pair<QLineEdit*, const char*> named[] = {{boxes.database, "Database"}, {boxes.user, "User"},
                                                            {boxes.password, "Password"}, {boxes.host, "Host"},
                                                            {boxes.port, "Port"}};
        for (const auto& [box, name] : named)
            EXPECT_EQ(box->accessibleName(), name);
    });
}

TEST_F(ConnectDlgTest, Layout)
{
    Run([](QDialog& dialog, SDialogBoxes& boxes) {
        EXPECT_EQ(dialog.windowTitle(), "Connect");
        std::vector<QString> labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels.push_back(label->text());
        EXPECT_EQ(labels, (std::vector<QString>{"Database", "User", "Password", "Host", "Port", "TLS",
                                                "CA file", "Socket"}));
        EXPECT_EQ(boxes.ok->text(), "OK");
        EXPECT_EQ(boxes.save->text(), "Save login information");
        // Cancel shows only while an attempt connects.
        const auto buttons = dialog.findChildren<QPushButton*>();
        // Visibility is asked relative to the dialog, so a button hidden on purpose is left out.
        // The one counted is OK.
        EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->isVisibleTo(&dialog); }),
                  1)
            << "no Cancel button";

        // The focus chain is a ring, so the walk starts at OK and stops on coming back to it. The
        // ring also holds widgets that Tab passes over and hidden ones, and the filter drops both,
        // leaving the order a user meets.
        std::vector<QWidget*> order{boxes.ok};
        for (QWidget* w = boxes.ok->nextInFocusChain(); w != boxes.ok; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&dialog))
                order.push_back(w);
        EXPECT_EQ(order, (std::vector<QWidget*>{boxes.ok, boxes.database, boxes.user, boxes.password,
                                                boxes.host, boxes.port, boxes.save, boxes.tls, boxes.ca,
                                                boxes.socket}));
        EXPECT_EQ(dialog.focusWidget(), boxes.ok);
        EXPECT_TRUE(boxes.ok->isDefault());

        // text() gives what was typed and displayText() what is painted, so the pair shows that
        // masking touches the display and not the value.
        QTest::keyClicks(boxes.password, "pw1");
        EXPECT_EQ(boxes.password->text(), "pw1");
        EXPECT_EQ(boxes.password->displayText(), "***");
        Click(boxes.ok);
    });
}

// Run gives the dialog no owner, so this test builds its own dialog and prompter.
TEST_F(ConnectDlgTest, CentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(60, 40, 420, 360);
    owner.show();
    CXmlConfig config(m_dir.Path());
    config.LoadStartup();
    CConnectDlg dialog(config, &owner);
    CScriptedPrompter prompter;
    QRect placed;
    prompter.OnDialog([&](QDialog& shown) {
        // Taken while the dialog is on screen, since its place is settled only when it is shown.
        placed = shown.frameGeometry();
        shown.reject();
    });
    Prompter().RunDialog(dialog);
    // The distance is the sum of the horizontal and vertical offsets: 2 across and 2 down pass, 3
    // and 2 do not. The slack leaves room for rounding when odd sizes are halved.
    EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 4)
        << placed.x() << "," << placed.y();
}

// With no login in the file the save box starts cleared, so OK hands the typed user to the caller
// and leaves both places a config could go, the directory and the home, without a file.
TEST_F(ConnectDlgTest, FirstStartShowsEmptyBoxesAndOkWritesNoFile)
{
    const int result = Run([](QDialog&, SDialogBoxes& boxes) {
        for (QLineEdit* box : {boxes.database, boxes.user, boxes.password, boxes.host, boxes.port})
            EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(boxes.save->isChecked());
        QTest::keyClicks(boxes.user, "someone");
        Click(boxes.ok);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_login.user, "someone");
    EXPECT_EQ(m_dir.Read("config"), std::nullopt);
    EXPECT_EQ(ModeOf(m_home.ConfigHomeFile()), -1);
}

struct FillCase
{
    const char* name;
    const char* login; // inside <login>
    const char* user;
    const char* password;
    const char* database;
    const char* host;
    const char* port;
};
// Found by googletest through the argument's type, so it must stay in the same namespace as
// FillCase. A failure then prints the case name instead of the struct's raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ConnectDlgFill : public ConnectDlgTest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(ConnectDlgFill, OpensWithTheSavedLogin)
{
    const FillCase& c = GetParam();
    WriteFile(c.login);
    const std::string before = SavedFile();
    Run([&](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.user->text().toStdString(), c.user);
        EXPECT_EQ(boxes.password->text().toStdString(), c.password);
        EXPECT_EQ(boxes.database->text().toStdString(), c.database);
        EXPECT_EQ(boxes.host->text().toStdString(), c.host);
        EXPECT_EQ(boxes.port->text().toStdString(), c.port);
        // The login element alone is enough to tick the box: the EmptyLogin case has nothing in it
        // and still expects this.
        EXPECT_TRUE(boxes.save->isChecked());
        // Left ticked, OK would save again and seal the plain password, and the byte comparison
        // after Run would fail.
        boxes.save->setChecked(false);
        Click(boxes.ok);
    });
    // With the box cleared the file is left as it was, an unreadable blob included.
    EXPECT_EQ(SavedFile(), before);
}

// The port shows only beside a host: an empty host hides 3307, while a host without a port shows
// 0. A port keeps its low 16 bits, so 70000 gives 70000 - 65536 = 4464. The names returned by the
// lambda become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Logins, ConnectDlgFill,
    ::testing::Values(
        FillCase{"Full", "<user>u</user><pass>plain-pw</pass><db>shop</db><port>3307</port><host>h</host>", "u",
                 "plain-pw", "shop", "h", "3307"},
        FillCase{"EmptyHostHidesPort", "<user>u</user><port>3307</port><host></host>", "u", "", "", "", ""},
        FillCase{"HostWithoutPort", "<host>h</host>", "", "", "", "h", "0"},
        FillCase{"PortWraps", "<host>h</host><port>70000</port>", "", "", "", "h", "4464"},
        FillCase{"EmptyLogin", "", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDlgTest, BlobOfAnotherKeyShowsNoPasswordAndStaysUntilTheNextSave)
{
    // Sealed with a key file of its own, so the dialog, which uses the default key, cannot open it
    // and has to show an empty password box.
    const std::string blob = CPasswordProtector(m_dir.File("other.key")).Protect("secret").value();
    WriteFile("<user>u</user><pass>" + blob + "</pass>");
    const std::string before = SavedFile();
    Run([](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.password->text(), "");
        boxes.save->setChecked(false);
        Click(boxes.ok);
    });
    EXPECT_EQ(SavedFile(), before);
    // The save box is left ticked here, as it opens when a login exists, so OK replaces the blob.
    Run([](QDialog&, SDialogBoxes& boxes) {
        boxes.password->setText("fresh");
        Click(boxes.ok);
    });
    CXmlConfig config(m_dir.Path());
    ASSERT_TRUE(config.LoadFromFile("config"));
    EXPECT_NE(config.GetValue("root/login/pass"), blob);
    // A changed blob alone would not prove much; opening it with the default protector shows that
    // the new password was sealed with the key the dialog reads with.
    EXPECT_EQ(CPasswordProtector().Unprotect(config.GetValue("root/login/pass")), "fresh");
}

TEST_F(ConnectDlgTest, CancelSavesNothing)
{
    // Esc, and the close box, both end the dialog as Cancel; with and without
    // a login saved before, the file stays byte for byte as it was.
    for (const bool saved : {false, true}) {
        for (const bool closeBox : {false, true}) {
            // Each of the four passes starts without a file; removing one that is not there is no
            // error.
            std::filesystem::remove(m_dir.File("config"));
            if (saved)
                WriteFile("<user>old</user><pass>old-pw</pass><db>olddb</db><port>1</port><host>oldhost</host>");
            // Kept as an optional, so that a missing file and an empty one count as different
            // states.
            const std::optional<std::string> before = m_dir.Read("config");
            const int result = Run([&](QDialog& dialog, SDialogBoxes& boxes) {
                boxes.user->setText("typed");
                boxes.password->setText("");
                boxes.database->setText("db");
                boxes.host->setText("host");
                boxes.port->setText(closeBox ? "-1" : "3306");
                boxes.save->setChecked(true);
                if (closeBox)
                    dialog.close();
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
            EXPECT_EQ(result, QDialog::Rejected);
            // The members still hold what was typed.
            EXPECT_EQ(m_login.user, "typed");
            // The typed -1 keeps its low 16 bits, all of them set, which makes 65535.
            EXPECT_EQ(m_login.port, closeBox ? 65535 : 3306);
            EXPECT_EQ(m_dir.Read("config"), before) << "saved before: " << saved << ", close box: " << closeBox;
            EXPECT_EQ(ModeOf(m_home.ConfigHomeFile()), -1);
        }
    }
}

// The edited user counts for this connection, as m_login shows, but the next opening reads the old
// login from the file again.
TEST_F(ConnectDlgTest, ClearingTheBoxKeepsTheOldLogin)
{
    WriteFile("<user>old</user><pass>old-pw</pass><db>olddb</db><port>1</port><host>oldhost</host>");
    Run([](QDialog&, SDialogBoxes& boxes) {
        boxes.user->setText("new");
        boxes.save->setChecked(false);
        Click(boxes.ok);
    });
    EXPECT_EQ(m_login.user, "new");
    Run([](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.user->text(), "old");
        EXPECT_EQ(boxes.password->text(), "old-pw");
        EXPECT_TRUE(boxes.save->isChecked());
        Click(boxes.ok);
    });
}

TEST_F(ConnectDlgTest, PlainPasswordIsSealedOnTheNextSave)
{
    WriteFile("<user>u</user><pass>plain-pw</pass><db>d</db><port>5</port><host>h</host>");
    // Nothing is edited: the login in the file has ticked the save box, so OK alone rewrites it
    // and seals the password.
    Run([](QDialog&, SDialogBoxes& boxes) { Click(boxes.ok); });
    const std::string saved = SavedFile();
    EXPECT_EQ(saved.find("plain-pw"), std::string::npos);
    CXmlConfig config(m_dir.Path());
    ASSERT_TRUE(config.LoadFromFile("config"));
    // The sealed text cannot be known beforehand, so it is taken from the file and put into the
    // expected text, and everything around it is compared exactly. The tls, ca and socket elements
    // were absent before and are appended with their defaults.
    const std::string pass = config.GetValue("root/login/pass");
    EXPECT_NE(pass, "plain-pw");
    // Saved in the order user, pass, db, port, host, elements keeping their place.
    EXPECT_EQ(saved, Declaration + "\n<root><login><user>u</user><pass>" + pass +
                         "</pass><db>d</db><port>5</port><host>h</host>"
                         "<tls>Prefer</tls><ca></ca><socket></socket></login></root>\n");
    // The second opening shows that the sealed form still leads back to the same password.
    Run([](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.password->text(), "plain-pw");
        Click(boxes.ok);
    });
}

TEST_F(ConnectDlgTest, BoxesAreCutTo255CharactersAndThePortToItsLow16Bits)
{
    const QString cyrillic(300, QChar(0x0416));         // Ж
    // The string is 254 letters, one character of two UTF-16 units, and a b: 257 units but 256
    // characters. A cut after 255 units would split the pair, so the limit counts characters and
    // the expected result is the first 256 units, with the b gone.
    const QString emoji = QString(254, 'a') + "\U0001F600b"; // a pair at the 255th character
    Run([&](QDialog&, SDialogBoxes& boxes) {
        boxes.user->setText(QString(300, 'u'));
        boxes.password->setText(cyrillic);
        boxes.database->setText(emoji);
        boxes.host->setText(QString(256, 'h'));
        boxes.port->setText("70000");
        boxes.save->setChecked(true);
        Click(boxes.ok);
    });
    EXPECT_EQ(m_login.user, std::string(255, 'u'));
    // Compared as QString because the stored form is UTF-8, where 255 of these letters take 510
    // bytes.
    EXPECT_EQ(QString::fromStdString(m_login.password), cyrillic.left(255));
    EXPECT_EQ(QString::fromStdString(m_login.database), emoji.left(256));
    EXPECT_EQ(m_login.host, std::string(255, 'h'));
    EXPECT_EQ(m_login.port, 4464);
    Run([&](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.user->text(), QString(255, 'u'));
        EXPECT_EQ(boxes.password->text(), cyrillic.left(255));
        EXPECT_EQ(boxes.port->text(), "4464");
        Click(boxes.ok);
    });
}

// A character the file cannot hold, or that no login holds, is refused before
// anything is saved: the message names the box, the dialog stays open on OK,
// and the file keeps the old login.
struct RefuseCase
{
    const char* name;
    const char* box; // its caption
    // A QString rather than a C string, so that a case can hold a NUL character, where a C string
    // would end.
    QString text;
};
void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }

class ConnectDlgRefuse : public ConnectDlgTest, public ::testing::WithParamInterface<RefuseCase>
{
};

// A caption other than User or Database falls through to the host box. A case for another box
// needs a branch here and in the choice of element name at the end of the test below.
QLineEdit* BoxOf(SDialogBoxes& boxes, const std::string& caption)
{
    return caption == "User" ? boxes.user : caption == "Database" ? boxes.database : boxes.host;
}

TEST_P(ConnectDlgRefuse, NamesTheBoxAndKeepsTheOldFile)
{
    const RefuseCase& c = GetParam();
    WriteFile("<user>old</user><pass>old-pw</pass><db>olddb</db><port>1</port><host>oldhost</host>");
    const std::string before = SavedFile();
    // Both flags are taken inside the lambda, between the refused OK and Esc, because once Run
    // returns the dialog is gone.
    bool stayedOpen = false;
    bool focused = false;
    const int result = Run([&](QDialog& dialog, SDialogBoxes& boxes) {
        QLineEdit* box = BoxOf(boxes, c.box);
        box->setText(c.text);
        Click(boxes.ok);
        // Rejected is 0, which is also the result of a dialog that has not ended, so visibility is
        // what shows it still open, and the result shows only that it was not accepted.
        stayedOpen = dialog.isVisible() && dialog.result() == QDialog::Rejected;
        focused = dialog.focusWidget() == box;
        // Checked before Esc, so the unchanged file is owed to the refusal and not to the cancel.
        EXPECT_EQ(SavedFile(), before);
        // Esc saves nothing and ends the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused);
    const QString message = QString("The login was not saved: the %1 box holds a control character.").arg(c.box);
    // Exactly one message: the refused OK tells it, and Esc adds none.
    EXPECT_EQ(m_messages, (std::vector<QString>{message}));
    EXPECT_EQ(SavedFile(), before);
    CXmlConfig config(m_dir.Path());
    EXPECT_EQ(config.LoadStartup(), "");
    EXPECT_EQ(config.GetValue("root/login/user"), "old");
    EXPECT_EQ(config.GetValue("root/login/host"), "oldhost");

    // Corrected, the login is saved.
    Run([&](QDialog&, SDialogBoxes& boxes) {
        // The dialog opens again on the old login, so the other boxes hold valid text and only the
        // corrected one changes.
        BoxOf(boxes, c.box)->setText("fixed");
        Click(boxes.ok);
    });
    EXPECT_TRUE(m_messages.empty());
    CXmlConfig fixed(m_dir.Path());
    ASSERT_TRUE(fixed.LoadFromFile("config"));
    // Element names differ from captions, as Database is stored under db.
    EXPECT_EQ(fixed.GetValue(std::string("root/login/") + (c.box == std::string("User") ? "user"
                                                          : c.box == std::string("Database") ? "db" : "host")),
              "fixed");
}

// The cases take in control characters below the space, the delete character and one from the
// range above it, so a check for codes under 0x20 alone would not pass. The NUL is joined on as a
// QChar because a literal starting with it would read as empty.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ConnectDlgRefuse,
    ::testing::Values(RefuseCase{"EscapeInUser", "User", QString("admin\x1b[0m")},
                      RefuseCase{"TabInDatabase", "Database", QString("shop\t")},
                      RefuseCase{"NulInHost", "Host", QString(QChar(0)) + "host"},
                      RefuseCase{"C1ControlInHost", "Host", QString("h") + QChar(0x85)},
                      RefuseCase{"DeleteInUser", "User", QString("u") + QChar(0x7F)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDlgTest, ALoginThatCannotBeSavedIsRefusedBeforeConnecting)
{
    WriteFile("<user>old</user>");
    const std::string before = SavedFile();
    int attempts = 0;
    // Counts the call and reports success, since the count is above 0 after the increment.
    const auto attempt = [&](const CConnectDlg&, std::string&) { return ++attempts > 0; };
    bool stayedOpen = false;
    Run(
        [&](QDialog& dialog, SDialogBoxes& boxes) {
            // The first OK must stop at the check and leave the count at 0; the second, with the
            // host corrected, raises it to 1 and lets the login be saved.
            boxes.host->setText("h\x1b");
            Click(boxes.ok);
            stayedOpen = dialog.isVisible() && dialog.result() == QDialog::Rejected;
            boxes.host->setText("h");
            Click(boxes.ok);
        },
        attempt);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(attempts, 1) << "only the corrected login is tried";
    EXPECT_EQ(m_messages, (std::vector<QString>{"The login was not saved: the Host box holds a control character."}));
    EXPECT_NE(SavedFile(), before);
    EXPECT_EQ(m_login.host, "h");
}

// The rule for the other boxes does not apply here: the file receives the sealed password, not its
// characters, so a control character in it does no harm and must come back unchanged.
TEST_F(ConnectDlgTest, AControlCharacterInThePasswordIsSealedWithIt)
{
    Run([](QDialog&, SDialogBoxes& boxes) {
        boxes.user->setText("u");
        boxes.password->setText("pw\x1b[0m");
        boxes.save->setChecked(true);
        Click(boxes.ok);
    });
    EXPECT_TRUE(m_messages.empty());
    CXmlConfig config(m_dir.Path());
    ASSERT_TRUE(config.LoadFromFile("config"));
    EXPECT_EQ(CPasswordProtector().Unprotect(config.GetValue("root/login/pass")), "pw\x1b[0m");
}

TEST_F(ConnectDlgTest, AFailedSaveIsTold)
{
    // A directory stands where the file would go: it is refused, told at
    // once, and never replaced.
    std::filesystem::create_directory(m_dir.File("config"));
    Run([&](QDialog& dialog, SDialogBoxes& boxes) {
        // The cast holds because Run shows no other kind of dialog. The text is already there on
        // opening, since the config was loaded before the dialog was built.
        EXPECT_EQ(static_cast<CConnectDlg&>(dialog).ErrorText().toStdString(),
                  "Configuration not used: " + m_dir.File("config") + " is not a regular file");
        boxes.user->setText("new");
        boxes.save->setChecked(true);
        Click(boxes.ok);
    });
    // Unlike a control character or a bad CA file, a failed save does not keep the dialog open:
    // the reason is told and the typed login is still handed over.
    EXPECT_EQ(m_messages, (std::vector<QString>{QString::fromStdString(
                              "The login was not saved. Configuration not saved: " + m_dir.File("config") +
                              " is not a regular file; it is not used and is not written over")}));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("config")));
    EXPECT_EQ(m_login.user, "new") << "the dialog still ends";
}

} // namespace

namespace {

// Run passes an empty set of option files, so this test builds the dialog itself and lets it read
// the file written into the private home.
TEST_F(ConnectDlgTest, WithoutASavedLoginTheOptionFilesFillTheBoxesButNotThePassword)
{
    // Values come from two groups: host, port, user, password and socket from client, and the
    // database from tabulant.
    m_home.Dir().Write("home/.my.cnf", "[client]\nhost=localhost\nport=3307\nuser=alice\n"
                                       "password=file-secret\nsocket=/run/alice.sock\n"
                                       "[tabulant]\ndatabase=shop\n");
    CXmlConfig config(m_dir.Path());
    config.LoadStartup();
    CConnectDlg dialog(config); // the user's real option files
    CScriptedPrompter prompter;
    prompter.OnDialog([&](QDialog& shown) {
        SDialogBoxes boxes(shown);
        EXPECT_EQ(boxes.host->text(), "localhost");
        EXPECT_EQ(boxes.port->text(), "3307");
        EXPECT_EQ(boxes.user->text(), "alice");
        EXPECT_EQ(boxes.database->text(), "shop");
        EXPECT_EQ(boxes.socket->text(), "/run/alice.sock");
        EXPECT_TRUE(boxes.socket->isEnabled());
        EXPECT_EQ(boxes.password->text(), "");
        EXPECT_FALSE(boxes.save->isChecked());
        boxes.save->setChecked(true);
        Click(boxes.ok);
    });
    ASSERT_EQ(Prompter().RunDialog(dialog), QDialog::Accepted);
    // Used for the connection, never kept.
    EXPECT_EQ(dialog.ConnectLogin().password, "file-secret");
    EXPECT_EQ(dialog.m_strPassword, "");
    const std::string saved = SavedFile();
    EXPECT_EQ(saved.find("file-secret"), std::string::npos);
    CXmlConfig reread(m_dir.Path());
    reread.LoadStartup();
    EXPECT_EQ(CPasswordProtector().Unprotect(reread.GetValue("root/login/pass")), "");
    EXPECT_EQ(reread.GetValue("root/login/user"), "alice");
    EXPECT_EQ(reread.GetValue("root/login/socket"), "/run/alice.sock");

    // A typed password wins over the option files'.
    CConnectDlg typed(reread, nullptr, {}, COptionFiles::ReadDefault());
    prompter.OnDialog([&](QDialog& shown) {
        SDialogBoxes boxes(shown);
        boxes.password->setText("typed");
        Click(boxes.ok);
    });
    Prompter().RunDialog(typed);
    EXPECT_EQ(typed.ConnectLogin().password, "typed");
}

TEST_F(ConnectDlgTest, TheTlsChoiceCaFileAndSocketAreSavedAndShown)
{
    WriteFile("<user>u</user><host>db.example</host><tls>Verify</tls><ca>/etc/ssl/ca.pem</ca>");
    Run([](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.tls->currentText(), "Verify");
        EXPECT_EQ(boxes.ca->text(), "/etc/ssl/ca.pem");
        EXPECT_TRUE(boxes.ca->isEnabled());
        // The host decides whether the socket box is enabled: db.example disables it, while an
        // empty host or localhost, tried in the loop below, enables it.
        EXPECT_FALSE(boxes.socket->isEnabled()) << "a remote host has no local socket";
        std::vector<QString> choices;
        for (int i = 0; i < boxes.tls->count(); ++i)
            choices.push_back(boxes.tls->itemText(i));
        EXPECT_EQ(choices, (std::vector<QString>{"Prefer", "Require", "Verify", "Verify CA", "Off"}));
        EXPECT_EQ(boxes.tls->accessibleDescription(), "The server's certificate and host name are checked.");

        boxes.tls->setCurrentText("Verify CA");
        EXPECT_TRUE(boxes.ca->isEnabled());
        EXPECT_EQ(boxes.tls->toolTip(), "The server's certificate is checked against the CA file; its host name is not.");
        EXPECT_EQ(boxes.tls->accessibleDescription(), boxes.tls->toolTip());
        // Off only disables the CA box. Its text stays and is saved, as the check of the ca
        // element after Run expects.
        boxes.tls->setCurrentText("Off");
        EXPECT_FALSE(boxes.ca->isEnabled()) << "only Verify and Verify CA use the CA file";
        for (const char* local : {"", "localhost"}) {
            boxes.host->setText(local);
            EXPECT_TRUE(boxes.socket->isEnabled()) << local;
        }
        boxes.socket->setText("/run/s.sock");
        Click(boxes.ok);
    });
    EXPECT_EQ(m_login.tlsMode, ETlsMode::Off);
    EXPECT_EQ(m_login.socket, "/run/s.sock");
    CXmlConfig config(m_dir.Path());
    ASSERT_TRUE(config.LoadFromFile("config"));
    EXPECT_EQ(config.GetValue("root/login/tls"), "Off");
    EXPECT_EQ(config.GetValue("root/login/ca"), "/etc/ssl/ca.pem");
    EXPECT_EQ(config.GetValue("root/login/socket"), "/run/s.sock");
    // A file without the new elements reads as Prefer.
    WriteFile("<user>u</user>");
    Run([](QDialog&, SDialogBoxes& boxes) {
        EXPECT_EQ(boxes.tls->currentText(), "Prefer");
        EXPECT_FALSE(boxes.ca->isEnabled());
        Click(boxes.ok);
    });
}

TEST_F(ConnectDlgTest, AnUnusableCaFileIsToldAndTheDialogStays)
{
    m_dir.Write("notes.txt", "no certificate here\n");
    CScriptedPrompter* asked = nullptr;
    const int result = Run([&](QDialog& dialog, SDialogBoxes& boxes) {
        // The prompter lives inside Run, so the pointer is fetched once the dialog is open and
        // must not be used after Run returns.
        asked = static_cast<CScriptedPrompter*>(&Prompter());
        boxes.user->setText("u");
        boxes.save->setChecked(true);
        boxes.tls->setCurrentText("Verify");
        // One path does not exist and the other file holds no certificate. Each must produce its
        // own message, leave the dialog open and stop before the save, although the save box is
        // ticked.
        for (const std::string& bad : {m_dir.File("missing.pem"), m_dir.File("notes.txt")}) {
            boxes.ca->setText(QString::fromStdString(bad));
            Click(boxes.ok);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), 0);
            // Guards the back() calls below against an empty list. On failure it leaves only this
            // lambda, not the whole test.
            ASSERT_FALSE(asked->Messages().empty());
            // The expected text comes from CheckCaFile itself, so this test ties the dialog to
            // that function and does not fix the wording.
            EXPECT_EQ(asked->Messages().back().text.toStdString(), CheckCaFile(bad));
            EXPECT_EQ(asked->Messages().back().buttons, EButtons::Ok);
            EXPECT_EQ(m_dir.Read("config"), std::nullopt) << "nothing saved yet";
        }
        EXPECT_EQ(asked->Messages().size(), 2u);
        // The system store needs no file.
        boxes.ca->clear();
        Click(boxes.ok);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_login.tlsMode, ETlsMode::Verify);
    EXPECT_NE(m_dir.Read("config"), std::nullopt);
}

} // namespace
