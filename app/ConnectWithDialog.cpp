#include "app/ConnectWithDialog.h"

#include "config/ui/ConnectDlg.h"
#include "db/DBSession.h"
#include "ui/IFrame.h"
#include "ui/Prompter.h"

bool ConnectWithDialog(CDBSession& session, CXmlConfig& config, IFrame& frame, QWidget* owner)
{
    CConnectDlg dialog(config, owner);
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return false;

    std::string title = "Tabulant";
    session.Close();
    const bool connected = session.Connect(dialog.m_strUser, dialog.m_strPassword,
                                           dialog.m_strDatabase, dialog.m_strHost, dialog.m_nPort);
    if (connected) {
        session.SetDatabase(dialog.m_strDatabase);
        title += " :: " + dialog.m_strDatabase;
        frame.SetStatusText("Connected successfull");
    } else {
        frame.SetStatusText("Connection failed ", session.GetErrorText());
        session.SetDatabase("");
    }
    frame.SetTitle(title);
    return connected;
}
