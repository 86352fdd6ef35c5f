#pragma once
// The modal "Connect" dialog: offers the saved login and saves the typed one
// when "Save login information" is set.

#include <QDialog>

#include <cstdint>
#include <string>

class CXmlConfig;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CConnectDlg : public QDialog
{
    Q_OBJECT
public:
    CConnectDlg(CXmlConfig& config, QWidget* owner = nullptr);

    void accept() override;
    void reject() override;

    // Filled from the store when the dialog opens and from the boxes when it
    // ends, whichever way it ends. Port 0: no port given.
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strDatabase;
    std::string m_strHost;
    uint16_t m_nPort = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnCloseCmd(int id);

    CXmlConfig& m_config;
    QPushButton* m_ok = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QCheckBox* m_save = nullptr;
};
