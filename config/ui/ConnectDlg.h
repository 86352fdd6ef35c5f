#pragma once
// The modal "Connect" dialog: offers the saved login and saves the typed one
// when "Save login information" is set.

#include "config/LoginPrefill.h"
#include "config/OptionFiles.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CXmlConfig;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CConnectDlg : public QDialog
{
    Q_OBJECT
public:
    // Without a saved login the boxes are filled from the option files; the
    // command line's values replace what they name.
    CConnectDlg(CXmlConfig& config, QWidget* owner = nullptr, const SLoginOverrides& overrides = {},
                const COptionFiles& optionFiles = COptionFiles::ReadDefault());

    void accept() override;
    void reject() override;

    // Filled from the store when the dialog opens and from the boxes when it
    // ends, whichever way it ends. Port 0: no port given.
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strDatabase;
    std::string m_strHost;
    uint16_t m_nPort = 0;
    ETlsMode m_tlsMode = ETlsMode::Prefer;
    std::string m_strCaFile;
    std::string m_strSocket;
    // The option files' password, used when the password box is left empty;
    // never shown and never saved.
    std::string m_strFallbackPassword;

    // The login to connect with: the boxes' values, the fallback password.
    SLogin ConnectLogin() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog(const SLoginPrefill& prefill);
    void OnCloseCmd(int id);
    void UpdateEnabledBoxes();

    CXmlConfig& m_config;
    QPushButton* m_ok = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QCheckBox* m_save = nullptr;
    QComboBox* m_tls = nullptr;
    QLineEdit* m_ca = nullptr;
    QLineEdit* m_socket = nullptr;
};
