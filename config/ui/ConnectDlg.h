#pragma once
// The modal "Connect" dialog: offers the saved login and, on OK with "Save
// login information" set, saves the typed one. With an attempt set, OK tries
// the typed login first and saves it only once connected; a failure keeps the
// dialog open with the reason shown and saves nothing. Cancel saves nothing.

#include "config/LoginPrefill.h"
#include "config/OptionFiles.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CKeyringTask;
class CXmlConfig;
class QCheckBox;
class QComboBox;
class QLabel;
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

    // Starts trying the login in the members, off the window's thread; the
    // dialog shows "Connecting to host:port…" with Cancel, which calls
    // cancel, until EndAttempt.
    using Attempt = std::function<void(const CConnectDlg& dialog)>;
    void SetAttempt(Attempt attempt, std::function<void()> cancel);
    // The attempt's end: when connected OK goes on (the login saved, the
    // dialog closed); otherwise the reason shows and the dialog stays open.
    void EndAttempt(bool connected, const std::string& error);
    bool IsConnecting() const { return m_connecting; }
    // The reason of the last failed attempt as shown (or what the dialog
    // says while it connects); empty before one.
    QString ErrorText() const;

    void accept() override;
    void reject() override;

    // Whether the saved password is being opened or the typed one sealed
    // (the keyring may be showing its prompt); the dialog then waits, alive.
    bool IsBusy() const;
    // What the dialog has to say in the status bar once it has ended; empty
    // when nothing.
    const std::string& Notice() const { return m_notice; }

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

signals:
    // The saved password has been opened and is in its box.
    void PasswordOpened();
    // An attempt ended, after EndAttempt did its work.
    void AttemptEnded(bool connected);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog(const SLoginPrefill& prefill);
    void OnCloseCmd(int id);
    void UpdateEnabledBoxes();
    void SetBoxesEnabled(bool enabled);
    // Reads the boxes into the members; false, and nothing kept, when OK
    // (id 1) meets a CA file that cannot serve.
    bool ReadBoxes(int id);
    // Below the boxes: an error in red, or what the dialog is doing.
    void ShowError(const std::string& error, bool isError = true);
    // Whether every box saved as text can be; otherwise says which cannot
    // and puts the focus there.
    bool SavableBoxes();
    // Writes the boxes to the store once the password is sealed and saves
    // it, saying so when that fails; then ends the dialog with OK.
    void SaveLoginAndEnd();
    void OnPasswordOpened(const std::string& password);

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
    QLabel* m_error = nullptr;
    Attempt m_attempt;
    std::function<void()> m_cancelAttempt;
    bool m_connecting = false;
    QPushButton* m_cancel = nullptr;
    CKeyringTask* m_keyring = nullptr;
    // OK was pressed before the saved password was opened.
    bool m_acceptWhenOpened = false;
    bool m_passwordOpened = false;
    bool m_sealing = false;
    std::string m_notice;
};
