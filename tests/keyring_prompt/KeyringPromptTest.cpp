// The connect dialog against a keyring that asks for a new keyring's
// password: the window answers while the prompt shows, and a prompt
// dismissed or left unanswered leaves the login sealed with the key file.

#include "bench/support/LoopGap.h"
#include "config/Login.h"
#include "config/PasswordProtector.h"
#include "config/XmlConfig.h"
#include "config/ui/ConnectDlg.h"
#include "config/ui/KeyringTask.h"
#include "tests/config_ui/DialogBoxes.h"
#include "tests/keyring/KeySource.h"
#include "tests/keyring/PrivateDesktop.h"
#include "tests/support/ScriptedPrompter.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

struct SCase
{
    const char* name;
    const char* password;
    // Esc in the prompt; otherwise it is left until the connect timeout.
    bool dismiss;
};

TEST(KeyringPrompt, TheWindowAnswersWhileThePromptShowsAndAPromptNotAnsweredFallsBackToTheKeyFile)
{
    // One desktop serves all cases, so a prompt left open by one would be found by the next.
    CPrivateDesktop desktop;
    ASSERT_TRUE(desktop.StartDisplay()) << "no X display";
    ASSERT_TRUE(desktop.StartBus()) << "no session bus";
    ASSERT_TRUE(desktop.StartKeyring(false)) << "no keyring";

    const SCase cases[] = {
        {"dismissed", "pw-1", true},
        {"not answered", "pw-2", false},
        {"empty password: nothing to seal, no prompt", "", false},
    };
    for (const SCase& each : cases) {
        CTempDir dir;
        CXmlConfig config(dir.Path());
        config.LoadStartup();
        // Two seconds is how long the unanswered prompt may hold up the dialog; the bounds of 1.9
        // s and 3 s further down depend on it.
        config.SetValue("root/settings/connect_timeout", "2");
        CConnectDlg dialog(config, nullptr, {}, COptionFiles());
        QSignalSpy finished(&dialog, &QDialog::finished);
        CScriptedPrompter prompter;
        // Registered before RunDialog, which blocks until the dialog ends; the steps run from
        // inside it, on the shown dialog.
        prompter.OnDialog([&](QDialog& shown) {
            SDialogBoxes boxes(shown);
            boxes.user->setText("u");
            boxes.host->setText("h");
            boxes.password->setText(each.password);
            boxes.save->setChecked(true);
            const auto pressed = std::chrono::steady_clock::now();
            QTest::mouseClick(boxes.ok, Qt::LeftButton);
            // With nothing to seal, the click itself must finish the dialog. Returning here skips
            // the prompt checks, which would otherwise wait in vain.
            if (*each.password == 0) {
                EXPECT_EQ(finished.count(), 1) << each.name << ": ended at once";
                return;
            }
            EXPECT_TRUE(dialog.IsBusy()) << each.name;
            // The prompt shows; meanwhile the event loop keeps turning.
            unsigned long prompt = 0;
            // A limit of 0 looks once and returns, and qWaitFor turns the event loop between
            // looks. A longer limit would sleep inside WaitUntil and freeze the very window under
            // test.
            EXPECT_TRUE(QTest::qWaitFor([&] { return (prompt = desktop.WaitForPrompt(0ms)) != 0; }, 10000))
                << each.name << ": no prompt";
            // Started after the prompt was found, so the time spent blocked in xdotool does not
            // count as a gap.
            CLoopGap gap(5);
            gap.Start();
            QTest::qWait(300);
            EXPECT_LT(gap.Longest(), 50'000'000) << each.name;
            EXPECT_TRUE(dialog.IsBusy() && dialog.isVisible()) << each.name;
            if (each.dismiss) {
                EXPECT_TRUE(desktop.DismissPrompt(prompt));
            }
            EXPECT_TRUE(finished.wait(5000)) << each.name;
            if (!each.dismiss) {
                // The clock started before the click, so the wait covers the whole timeout: 2000
                // ms less 5 % is 1900 ms.
                const auto waited = std::chrono::steady_clock::now() - pressed;
                // A coarse timer may end up to 5 % early.
                EXPECT_GE(waited, 1900ms) << each.name;
                EXPECT_LT(waited, 3s) << each.name;
                // The dialog has ended by now, so blocking in WaitUntil's sleeps disturbs nothing.
                EXPECT_TRUE(WaitUntil([&] { return desktop.WaitForPrompt(0ms) == 0; }, 5s))
                    << each.name << ": the prompt was taken away";
            }
        });
        // Accepted in all three cases: a keyring that gives no key does not make the dialog fail.
        ASSERT_EQ(Prompter().RunDialog(dialog), QDialog::Accepted) << each.name;

        // A fresh object reads the file back, so the checks see what was written to disk and not
        // what the dialog's config holds in memory.
        CXmlConfig saved(dir.Path());
        ASSERT_TRUE(saved.LoadFromFile("config")) << each.name;
        const std::string stored = saved.GetValue("root/login/pass");
        EXPECT_EQ(saved.GetValue("root/login/user"), "u");
        if (*each.password == 0) {
            EXPECT_EQ(stored, "") << each.name;
            EXPECT_EQ(dialog.Notice(), "") << each.name;
            continue;
        }
        EXPECT_EQ(dialog.Notice(), CKeyringTask::kDidNotAnswerText) << each.name;
        ASSERT_FALSE(stored.empty()) << each.name;
        EXPECT_EQ(KeySource(stored), 1) << each.name;
        // With the keyring ruled out, the key file alone must open the text. Each case has its own
        // password, so a text left from another case would not pass.
        EXPECT_EQ(CPasswordProtector(std::string(), CPasswordProtector::EKeyring::Never).Unprotect(stored),
                  each.password)
            << each.name;
    }
}

} // namespace
