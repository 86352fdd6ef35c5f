/*
 * Asks for a login, moves the session to it and reports the outcome in the status and the frame's
 * title; a dialog that is not accepted leaves the session untouched.
 */
#include "config/ui/ConnectWithDialog.h"

#include "app/IFrame.h"
#include "config/ui/ConnectDlg.h"
#include "db/DBSession.h"
#include "ui/Prompter.h"

bool ConnectWithDialog(CDBSession& session, CXmlConfig& config, QWidget* owner)
{
    CConnectDlg dialog(config, owner);
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return false;

    const SLogin& login = dialog.Login();
    std::string title = "Tabulant";
    // Connect refuses a session that still has a connection, so the old one goes first.
    session.Close();
    const bool connected =
        session.Connect(login.user, login.password, login.database, login.host, login.port);
    if (connected) {
        session.SetDatabase(login.database);
        title += " :: " + login.database;
        ReportStatus("Connected successfull");
    } else {
        ReportStatus("Connection failed ", session.GetErrorText());
        session.SetDatabase("");
    }
    if (IFrame* frame = GetFrame())
        frame->SetTitle(title);
    return connected;
}
