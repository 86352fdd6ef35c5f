#pragma once
// The modal "Connect" dialog: offers the saved login and saves the typed one
// when "Save login information" is set.

#include "config/Login.h"

#include <QDialog>

class CXmlConfig;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CConnectDlg : public QDialog
{
    Q_OBJECT
public:
    CConnectDlg(CXmlConfig& config, QWidget* owner = nullptr);

    // The values of the boxes when the dialog ended, whichever way it ended.
    const SLogin& Login() const { return m_login; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnCloseCmd(int id);

    CXmlConfig& m_config;
    SLogin m_login;
    QPushButton* m_ok = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QCheckBox* m_save = nullptr;
};
