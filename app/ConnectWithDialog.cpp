#include "app/ConnectWithDialog.h"

#include "config/Login.h"
#include "config/OptionFiles.h"
#include "config/Settings.h"
#include "config/ui/ConnectDlg.h"
#include "config/ui/KeyringTask.h"
#include "db/DBSession.h"
#include "ui/ConnectTask.h"
#include "ui/IFrame.h"
#include "ui/Prompter.h"

#include <QEventLoop>

#include <memory>

namespace {

CConnectParams ParamsOf(const SLogin& login, CXmlConfig& config)
{
    CConnectParams params{login.user, login.password, login.database, login.host, login.port, {}, 0};
    params.options.tlsMode = login.tlsMode;
    params.options.caFile = login.caFile;
    params.options.socket = login.socket;
    params.options.connectTimeout = ReadConnectTimeout(config);
    return params;
}

// The attempt's session takes the place of the old one, connected or not,
// and the outcome is reported in the status bar and the title.
bool TakeAndReport(CDBSession& session, std::unique_ptr<CDBSession> made, IFrame& frame, const std::string& database)
{
    session = std::move(*made);
    std::string title = "Tabulant";
    const bool connected = session.IsConnected();
    if (connected) {
        session.SetDatabase(database);
        title += " :: " + database;
        frame.SetStatusText("Connected successfull");
    } else {
        frame.SetStatusText("Connection failed ", session.GetErrorText());
        session.SetDatabase("");
    }
    frame.SetTitle(title);
    return connected;
}

} // namespace

bool ConnectWithDialog(CDBSession& session, CXmlConfig& config, IFrame& frame, QWidget* owner,
                       const SLoginOverrides& overrides)
{
    CConnectDlg dialog(config, owner, overrides);
    CConnectTask task;
    bool connected = false;
    // Each OK tries the typed login on a thread of its own; a failure keeps
    // the dialog open to correct it.
    dialog.SetAttempt(
        [&](const CConnectDlg& typed) {
            const SLogin login = typed.ConnectLogin();
            task.Start(ParamsOf(login, config), [&, database = login.database](std::unique_ptr<CDBSession> made) {
                connected = TakeAndReport(session, std::move(made), frame, database);
                dialog.EndAttempt(connected, session.GetErrorText());
            });
        },
        [&] { task.Cancel(); });
    Prompter().RunDialog(dialog);
    if (!dialog.Notice().empty())
        frame.SetStatusText(dialog.Notice());
    return connected;
}

bool ConnectAtStart(CDBSession& session, CXmlConfig& config, IFrame& frame, QWidget* owner,
                    const SLoginOverrides& overrides)
{
    if (overrides.NamesALogin()) {
        const SLoginPrefill prefill = MakeLoginPrefill(config, COptionFiles::ReadDefault(), overrides);
        SLogin login = prefill.login;
        // The saved password is opened and the login tried off the window's
        // thread; the window answers meanwhile.
        QEventLoop waiting;
        CKeyringTask keyring(std::chrono::seconds(ReadConnectTimeout(config)));
        bool opened = false;
        keyring.Unseal(prefill.sealedPassword, [&](const CKeyringTask::SOutcome& outcome) {
            login.password = outcome.text.value_or("");
            opened = true;
            waiting.quit();
        });
        if (!opened)
            waiting.exec();
        if (login.password.empty())
            login.password = prefill.fallbackPassword;
        // What the option files gave wrong is shown in the dialog first.
        if (prefill.problem.empty()) {
            frame.SetStatusText(ConnectingText(login.host, login.port));
            CConnectTask task;
            bool connected = false;
            task.Start(ParamsOf(login, config), [&](std::unique_ptr<CDBSession> made) {
                connected = TakeAndReport(session, std::move(made), frame, login.database);
                waiting.quit();
            });
            waiting.exec();
            if (connected)
                return true;
        }
    }
    return ConnectWithDialog(session, config, frame, owner, overrides);
}
