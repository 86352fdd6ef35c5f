// Child Tabulant processes on one state database: killed after typing, the
// next start offers their tabs back; a running process's tabs are never
// offered; a declined offer comes once more.

#include "journal/StateStore.h"
#include "journal/TabJournal.h"
#include "tests/config/TempHome.h"
#include "tests/journal_ui/JournalChild.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <memory>

namespace {

// One child Tabulant and what it printed.
class CChild
{
public:
    // Starts this very test program again; its main() sees "--journal-child" and runs the
    // application instead of the tests. The environment is the present one, so the fixture must
    // have set its variables before a child is made.
    explicit CChild(const QStringList& arguments)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments(QStringList{QStringLiteral("--journal-child")} + arguments);
        m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // The child's errors go to the test's own error output, which leaves standard output to
        // the lines ReadLines() parses.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // Ends a child that still runs, for example after a failed assertion, and waits for it so that
    // none outlives the test and its directory.
    ~CChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Reads lines until one is "ready" and the texts after it are in.
    bool WaitReady(size_t texts)
    {
        // "ready" is printed before the texts and the output can arrive in pieces, so both
        // conditions are needed.
        while (!(m_ready && m_texts.size() >= texts)) {
            // Fails after 30 s without output, or when the child ends early. The limit counts anew
            // for each piece.
            if (!m_process.waitForReadyRead(30000))
                return false;
            ReadLines();
        }
        return true;
    }
    // SIGKILL cannot be caught, so the child gets no chance to tidy up its tabs. Call this for a
    // running child: processId() is 0 after the end, and kill() takes 0 as the whole process
    // group. The wait makes sure it is gone before another child starts.
    void Kill()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }
    // Waits for the end, reading everything; the exit code, or -1.
    int Finish()
    {
        if (!m_process.waitForFinished(60000))
            return -1;
        // Output that came before the end is still buffered in the QProcess and can be read
        // afterwards.
        ReadLines();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QProcess& Process() { return m_process; }
    const std::vector<std::string>& Texts() const { return m_texts; }
    const std::vector<std::string>& Asked() const { return m_asked; }

private:
    void ReadLines()
    {
        // Takes complete lines; a half line stays buffered for the next call. Texts come as hex,
        // so a tab's own line breaks cannot split a line. Lines with no known beginning are
        // ignored.
        while (m_process.canReadLine()) {
            const std::string line = m_process.readLine().trimmed().toStdString();
            if (line == "ready")
                m_ready = true;
            else if (line.rfind("text ", 0) == 0)
                m_texts.push_back(FromHex(line.substr(5)));
            else if (line.rfind("asked ", 0) == 0)
                m_asked.push_back(FromHex(line.substr(6)));
        }
    }

    QProcess m_process;
    bool m_ready = false;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_asked;
};

class KillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.Set("XDG_STATE_HOME", home.Dir().File("state"));
        // The child branch of main() returns before the platform is chosen there, so the variable
        // has to come from here.
        home.Set("QT_QPA_PLATFORM", "offscreen");
    }

    // Types the texts in a child of its own, each into a new query tab.
    std::unique_ptr<CChild> Typed(const std::vector<std::string>& texts)
    {
        QStringList arguments{QStringLiteral("type")};
        for (const std::string& text : texts)
            arguments << QString::fromStdString(text);
        auto child = std::make_unique<CChild>(arguments);
        // Once this returns, the journal holds the texts, and the caller may kill the child
        // without losing them.
        EXPECT_TRUE(child->WaitReady(texts.size()));
        return child;
    }
    // Returns after the child has ended, so its output is complete and the next child starts with
    // no other one from here still running.
    std::unique_ptr<CChild> Restored(bool yes)
    {
        auto child = std::make_unique<CChild>(yes ? QStringList{QStringLiteral("restore")}
                                                  : QStringList{QStringLiteral("restore"), QStringLiteral("no")});
        EXPECT_EQ(child->Finish(), 0) << "a normal exit";
        return child;
    }

    CPrivateHome home;
};

TEST_F(KillTest, AKilledSessionsTwoTabsComeBackExactly)
{
    auto killed = Typed({"SELECT 1;\nSELECT 'caf\xc3\xa9' -- two lines", "UPDATE t SET a = 2\n  WHERE b = \"x\";"});
    ASSERT_EQ(killed->Texts().size(), 2u);
    EXPECT_EQ(killed->Texts()[0],
              "SELECT 1;\r\nSELECT 'caf\xc3\xa9' -- two lines");
    EXPECT_EQ(killed->Texts()[1], "UPDATE t SET a = 2\r\n  WHERE b = \"x\";");
    killed->Kill();
    EXPECT_EQ(killed->Process().exitStatus(), QProcess::CrashExit);

    // The expected texts are those the killed child printed, with CR LF line ends, not the LF ones
    // passed to it.
    auto restored = Restored(true);
    EXPECT_EQ(restored->Asked(), std::vector<std::string>{"Restore 2 query tabs from the last session?"});
    EXPECT_EQ(restored->Texts(), killed->Texts());

    const std::string path = home.Dir().File("state/tabulant/state.db");
    // Directory and file are open to their owner alone, as the journal holds the text of queries.
    EXPECT_EQ(ModeOf(home.Dir().File("state/tabulant")), 0700);
    EXPECT_EQ(ModeOf(path), 0600);
    // Restored and closed normally: nothing is offered again.
    EXPECT_TRUE(Restored(true)->Asked().empty());
}

TEST_F(KillTest, ARunningProcessKeepsItsTabsOutOfTheOffer)
{
    // Stays alive while the other child is killed and the third one restores, so two sessions are
    // in the database and one of them is still in use.
    auto alive = Typed({"-- tab of the running one"});
    auto killed = Typed({"-- first of the killed one", "-- second of the killed one"});
    killed->Kill();

    auto restored = Restored(true);
    EXPECT_EQ(restored->Asked(), std::vector<std::string>{"Restore 2 query tabs from the last session?"});
    EXPECT_EQ(restored->Texts(), killed->Texts());

    // The running one's tab was neither offered nor overwritten.
    alive->Kill();
    // Now that its process is gone, the first child's tab is offered, alone: the two restored
    // before do not come back.
    auto later = Restored(true);
    EXPECT_EQ(later->Asked(), std::vector<std::string>{"Restore 1 query tab from the last session?"});
    EXPECT_EQ(later->Texts(), alive->Texts());
}

TEST_F(KillTest, ADeclinedOfferComesOnceMoreThenTheTextIsAClosedTab)
{
    auto killed = Typed({"-- declined twice"});
    killed->Kill();
    // Each call is a whole run answered with No. The tab is offered in two runs; the third is
    // ready to say Yes and is asked nothing.
    EXPECT_EQ(Restored(false)->Asked(), std::vector<std::string>{"Restore 1 query tab from the last session?"});
    EXPECT_EQ(Restored(false)->Asked(), std::vector<std::string>{"Restore 1 query tab from the last session?"});
    EXPECT_TRUE(Restored(true)->Asked().empty());

    // No child runs any more, so this reads the final state: the declined text is not lost but
    // listed among the closed tabs.
    CStateStore store;
    ASSERT_TRUE(store.Open(home.Dir().File("state/tabulant/state.db"), false));
    const std::vector<CClosedTab> closed = CTabJournal(store.Db()).ClosedTabs(std::time(nullptr));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].text, killed->Texts().at(0));
}

} // namespace
