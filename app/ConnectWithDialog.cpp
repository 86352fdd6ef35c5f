#include "app/ConnectWithDialog.h"

#include "config/OptionFiles.h"
#include "config/Settings.h"
#include "config/ui/ConnectDlg.h"
#include "config/ui/KeyringTask.h"
#include "db/DBSession.h"
#include "ui/IFrame.h"
#include "ui/Prompter.h"

#include <QEventLoop>

namespace {

bool ConnectAndReport(CDBSession& session, CXmlConfig& config, IFrame& frame, const SLogin& login)
{
    std::string title = "Tabulant";
    session.Close();
    SConnectOptions options;
    options.tlsMode = login.tlsMode;
    options.caFile = login.caFile;
    options.socket = login.socket;
    options.connectTimeout = ReadConnectTimeout(config);
    const bool connected = session.Connect(login.user, login.password, login.database, login.host,
                                           login.port, options);
    if (connected) {
        session.SetDatabase(login.database);
        title += " :: " + login.database;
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
    bool connected = false;
    // Each OK tries the typed login; a failure keeps the dialog open to correct it.
    dialog.SetAttempt([&](const CConnectDlg& typed, std::string& error) {
        connected = ConnectAndReport(session, config, frame, typed.ConnectLogin());
        if (!connected)
            error = session.GetErrorText();
        return connected;
    });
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
        // The saved password is opened off the window's thread; the window
        // answers meanwhile.
        CKeyringTask keyring(std::chrono::seconds(ReadConnectTimeout(config)));
        QEventLoop opening;
        bool opened = false;
        keyring.Unseal(prefill.sealedPassword, [&](const CKeyringTask::SOutcome& outcome) {
            login.password = outcome.text.value_or("");
            opened = true;
            opening.quit();
        });
        if (!opened)
            opening.exec();
        if (login.password.empty())
            login.password = prefill.fallbackPassword;
        // What the option files gave wrong is shown in the dialog first.
        if (prefill.problem.empty() && ConnectAndReport(session, config, frame, login))
            return true;
    }
    return ConnectWithDialog(session, config, frame, owner, overrides);
}
