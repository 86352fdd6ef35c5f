#pragma once
// The about box: the program icon, a one-line description, the versions of
// the program, Qt, the client library and the server, and OK.

#include <QDialog>

#include <string>

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    // serverInfo: the connected server's version; empty when not connected.
    explicit CAboutDlg(const std::string& serverInfo, QWidget* parent = nullptr);
};
