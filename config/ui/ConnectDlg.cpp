/*
 * Builds the login dialog in code, fills it from a prefill and turns what is typed into a login
 * that the caller reads from the public members or that goes to the store. The constructor makes
 * the widgets, fills them and then asks the keyring task for the saved password; until the answer
 * comes, OK is only remembered. accept() either closes through OnCloseCmd or starts the attempt,
 * whose end comes back through EndAttempt. Closing reads the boxes into the members again, and
 * saving takes a second keyring round before done(). The flags m_passwordOpened, m_connecting and
 * m_sealing decide what OK and Esc do at a given moment.
 */
#include "config/ui/ConnectDlg.h"

#include "config/Login.h"
#include "config/PasswordProtector.h"
#include "config/Settings.h"
#include "config/XmlConfig.h"
#include "config/ui/KeyringTask.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int MaxBoxCharacters = 255;

// Shows every character of the password box as "*".
class CStarEchoStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The box's text, cut to its first 255 characters.
std::string BoxText(const QLineEdit* box)
{
    // QString counts UTF-16 units, so a surrogate pair takes two of them but is one character
    // here. The cut thus never splits a pair: 300 characters outside the basic plane are cut to
    // 255, which is 510 units. The UTF-8 result can be longer than 255 bytes.
    const QString text = box->text();
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < MaxBoxCharacters; ++count)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
                   ? 2
                   : 1;
    return text.left(end).toStdString();
}

} // namespace

CConnectDlg::CConnectDlg(CXmlConfig& config, QWidget* owner, const SLoginOverrides& overrides,
                         const COptionFiles& optionFiles)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , m_config(config)
    , m_keyring(new CKeyringTask(std::chrono::seconds(ReadConnectTimeout(config)), this))
{
    CreateControls();
    const SLoginPrefill prefill = MakeLoginPrefill(m_config, optionFiles, overrides);
    OnInitDialog(prefill);
    // The box waits for the saved password while the keyring opens it.
    m_password->setEnabled(false);
    // The task may answer before Unseal returns, when nothing is sealed or there is no session
    // bus. The controls must therefore exist and the box be disabled already, since
    // OnPasswordOpened enables it; in that case PasswordOpened is emitted inside the constructor,
    // before a caller can connect to it.
    m_keyring->Unseal(prefill.sealedPassword,
                      [this](const CKeyringTask::SOutcome& opened) { OnPasswordOpened(opened.text.value_or("")); });
}

void CConnectDlg::OnPasswordOpened(const std::string& password)
{
    // Set before accept() below, which would otherwise only remember the OK once more. The
    // exchange clears the remembered OK, so it is carried out a single time.
    m_passwordOpened = true;
    m_strPassword = password;
    m_password->setText(QString::fromStdString(password));
    m_password->setEnabled(true);
    emit PasswordOpened();
    if (std::exchange(m_acceptWhenOpened, false))
        accept();
}

bool CConnectDlg::IsBusy() const { return m_keyring->IsRunning(); }

void CConnectDlg::CreateControls()
{
    setWindowTitle("Connect");
    // Places are given in dialog units of the dialog's font: a quarter of the
    // average letter width across, an eighth of the line height down. The
    // unit grows where a font's captions would not fit their places.
    const QFontMetrics metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average over the 52 letters, rounded to the nearest pixel by adding half the divisor.
    int unitX = (metrics.horizontalAdvance(letters) + 26) / 52;
    const int unitY = metrics.height();
    // Raises unitX to the smallest unit at which a slot of that many dialog units holds the text,
    // rounding up. A caption of 72 pixels in a slot of 35 gives (288 + 34) / 35 = 9, and 35 * 9 /
    // 4 = 78 pixels hold it; a unit of 8 would give only 70. All calls must come before the first
    // place(), which uses the final unit.
    auto fit = [&](int textWidth, int slot) { unitX = std::max(unitX, (4 * textWidth + slot - 1) / slot); };
    for (const char* caption : {"Database", "User", "Password", "Host", "Port"})
        fit(metrics.horizontalAdvance(QString::fromUtf8(caption)) + 2, 35);
    for (const char* caption : {"TLS", "CA file", "Socket"})
        fit(metrics.horizontalAdvance(QString::fromUtf8(caption)) + 2, 31);
    fit(QCheckBox(QStringLiteral("Save login information")).sizeHint().width(), 83);
    auto place = [&](QWidget* widget, int x, int y, int width, int height) {
        widget->setGeometry(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
    };
    auto label = [&](const char* text, int y, int x = 7, int width = 36) {
        auto* caption = new QLabel(text, this);
        place(caption, x, y, width, 8);
        return caption;
    };
    auto box = [&](const char* name, int y, int x = 42, int width = 63) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        place(edit, x, y, width, 12);
        return edit;
    };

    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("ok");
    m_ok->setDefault(true);
    place(m_ok, 37, 109, 50, 14);
    label("Database", 14);
    m_database = box("database", 11);
    label("User", 31);
    m_user = box("user", 30);
    label("Password", 46);
    m_password = box("password", 43);
    label("Host", 65);
    m_host = box("host", 62);
    label("Port", 78);
    m_port = box("port", 75);
    m_save = new QCheckBox("Save login information", this);
    m_save->setObjectName("save");
    place(m_save, 41, 94, 83, 10);

    // How to connect, in a column of its own beside the login.
    label("TLS", 14, 114, 31)->setAccessibleName("TLS");
    m_tls = new QComboBox(this);
    m_tls->setObjectName("tls");
    m_tls->setAccessibleName("TLS");
    for (ETlsMode mode : {ETlsMode::Prefer, ETlsMode::Require, ETlsMode::Verify, ETlsMode::VerifyCa, ETlsMode::Off}) {
        // The mode travels as item data, so the order of the list is free: OnInitDialog finds the
        // entry by its data and ReadBoxes casts the data back.
        m_tls->addItem(TlsModeName(mode), static_cast<int>(mode));
        m_tls->setItemData(m_tls->count() - 1, QString::fromUtf8(TlsModeChecks(mode)), Qt::ToolTipRole);
    }
    place(m_tls, 146, 11, 96, 13);
    label("CA file", 31, 114, 31);
    m_ca = box("ca", 30, 146, 96);
    m_ca->setAccessibleName("CA file");
    m_ca->setPlaceholderText("system store");
    label("Socket", 65, 114, 31);
    m_socket = box("socket", 62, 146, 96);
    m_socket->setAccessibleName("Socket");
    m_socket->setPlaceholderText("default socket");
    // Connected only now because the slot uses m_ca and m_socket, which have just been made.
    connect(m_host, &QLineEdit::textChanged, this, &CConnectDlg::UpdateEnabledBoxes);
    connect(m_tls, &QComboBox::currentIndexChanged, this, &CConnectDlg::UpdateEnabledBoxes);

    QWidget::setTabOrder(m_ok, m_database);
    QWidget::setTabOrder(m_database, m_user);
    QWidget::setTabOrder(m_user, m_password);
    QWidget::setTabOrder(m_password, m_host);
    QWidget::setTabOrder(m_host, m_port);
    QWidget::setTabOrder(m_port, m_save);
    QWidget::setTabOrder(m_save, m_tls);
    QWidget::setTabOrder(m_tls, m_ca);
    QWidget::setTabOrder(m_ca, m_socket);

    // A widget does not take ownership of the style set on it, so the dialog is made its parent
    // and deletes it.
    auto* style = new CStarEchoStyle;
    style->setParent(this);
    m_password->setStyle(style);
    m_password->setEchoMode(QLineEdit::Password);

    connect(m_ok, &QPushButton::clicked, this, &CConnectDlg::accept);
    // Shown while an attempt connects.
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    place(m_cancel, 91, 109, 50, 14);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &CConnectDlg::reject);
    // Leaves a margin around the outermost controls: the right column ends at 146 + 96 = 242 of
    // 250 units, the buttons at 109 + 14 = 123 of 130.
    setFixedSize(250 * unitX / 4, 130 * unitY / 8);

    const std::pair<QLineEdit*, const char*> captions[] = {
        {m_database, "Database"}, {m_user, "User"}, {m_password, "Password"}, {m_host, "Host"}, {m_port, "Port"}};
    for (const auto& [box, caption] : captions)
        box->setAccessibleName(QString::fromUtf8(caption));
}

void CConnectDlg::OnInitDialog(const SLoginPrefill& prefill)
{
    const SLogin& saved = prefill.login;
    // Kept apart from the password box, so the user does not see it there and ReadBoxes cannot
    // pick it up as typed text.
    m_strFallbackPassword = prefill.fallbackPassword;
    m_tlsMode = saved.tlsMode;
    m_strCaFile = saved.caFile;
    m_strSocket = saved.socket;
    m_tls->setCurrentIndex(m_tls->findData(static_cast<int>(m_tlsMode)));
    m_ca->setText(QString::fromStdString(m_strCaFile));
    m_socket->setText(QString::fromStdString(m_strSocket));
    m_strUser = saved.user;
    m_strPassword = saved.password;
    m_strDatabase = saved.database;
    m_nPort = saved.port;
    m_strHost = saved.host;
    m_user->setText(QString::fromStdString(m_strUser));
    m_password->setText(QString::fromStdString(m_strPassword));
    m_database->setText(QString::fromStdString(m_strDatabase));
    m_host->setText(QString::fromStdString(m_strHost));
    if (!m_strHost.empty())
        m_port->setText(QString::number(m_nPort));
    m_save->setChecked(prefill.saved);
    // Needed although both signals are connected: with an empty host and the first TLS mode
    // nothing changes above, so neither signal fires and the boxes would keep their initial state.
    UpdateEnabledBoxes();
    // A refused configuration is told here too: a login saved now is not kept.
    std::string problems = m_config.Refusal();
    if (!prefill.problem.empty())
        problems += (problems.empty() ? "" : "\n") + prefill.problem;
    if (!problems.empty())
        ShowError(problems);
}

// Esc still reaches the dialog while its boxes wait.
void CConnectDlg::SetBoxesEnabled(bool enabled)
{
    // Reaches the buttons and the message label as well as the boxes. Whoever disables everything
    // must enable again what has to stay usable, as accept() does with Cancel and ShowError with
    // its label.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
    if (enabled) {
        // The loop has just enabled every child, so the boxes with conditions of their own are put
        // right afterwards.
        m_password->setEnabled(m_passwordOpened);
        UpdateEnabledBoxes();
    }
}

// The socket serves only a local connection, the CA file only the modes that
// check the certificate; the TLS choice says what it checks.
void CConnectDlg::UpdateEnabledBoxes()
{
    // Disabling leaves the text in place: a CA file or socket path comes back when the host or
    // mode allows it again, and ReadBoxes stores it meanwhile.
    m_socket->setEnabled(IsLocalHost(m_host->text().trimmed().toStdString()));
    const auto mode = static_cast<ETlsMode>(m_tls->currentData().toInt());
    m_ca->setEnabled(UsesCaFile(mode));
    m_tls->setToolTip(QString::fromUtf8(TlsModeChecks(mode)));
    m_tls->setAccessibleDescription(m_tls->toolTip());
}

SLogin CConnectDlg::ConnectLogin() const
{
    SLogin login{m_strUser, m_strPassword, m_strDatabase, m_strHost, m_nPort,
                 m_tlsMode,  m_strCaFile,   m_strSocket};
    // The fallback goes into the returned copy alone; m_strPassword stays empty, so callers that
    // want to connect must use this method and not the member.
    if (login.password.empty())
        login.password = m_strFallbackPassword;
    return login;
}

void CConnectDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the base class has shown the dialog, so that Enter connects at once with the prefilled
    // login.
    m_ok->setFocus(Qt::OtherFocusReason);
}

void CConnectDlg::accept()
{
    // A second OK during an attempt or while sealing is dropped, so neither can be started twice.
    if (m_sealing || m_connecting)
        return;
    if (!m_passwordOpened) {
        m_acceptWhenOpened = true;
        return;
    }
    if (m_attempt) {
        if (!ReadBoxes(1))
            return;
        // A login that cannot be saved is refused before connecting with it.
        if (m_save->isChecked() && !SavableBoxes())
            return;
        // Set, like the whole display below, before the attempt is called: one that fails at once
        // may call EndAttempt from inside m_attempt, and EndAttempt ignores calls made while
        // m_connecting is false.
        m_connecting = true;
        SetBoxesEnabled(false);
        // SetBoxesEnabled has just disabled this button along with the other children.
        m_cancel->setEnabled(true);
        m_cancel->show();
        m_cancel->setFocus(Qt::OtherFocusReason);
        ShowError(ConnectingText(m_strHost, m_nPort), false);
        m_attempt(*this);
        return;
    }
    OnCloseCmd(1);
}

void CConnectDlg::SetAttempt(Attempt attempt, std::function<void()> cancel)
{
    m_attempt = std::move(attempt);
    m_cancelAttempt = std::move(cancel);
}

void CConnectDlg::EndAttempt(bool connected, const std::string& error)
{
    // A late or repeated end finds the flag cleared and does nothing. It is cleared before
    // OnCloseCmd, so that Esc during the sealing that may follow reaches the sealing branch of
    // reject().
    if (!std::exchange(m_connecting, false))
        return;
    m_cancel->hide();
    SetBoxesEnabled(true);
    if (connected) {
        OnCloseCmd(1);
    } else {
        ShowError(error);
        m_ok->setFocus(Qt::OtherFocusReason);
    }
    // With saving chosen this can come before the dialog has ended, because OnCloseCmd returns
    // while the password is still being sealed.
    emit AttemptEnded(connected);
}

// Below everything else, across the dialog; the dialog grows to hold it.
void CConnectDlg::ShowError(const std::string& error, bool isError)
{
    if (!m_error) {
        m_error = new QLabel(this);
        m_error->setObjectName("error");
        m_error->setWordWrap(true);
        m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // Starts from the dialog's palette each time, so a progress text shown after an error loses
    // the red.
    QPalette colours = palette();
    if (isError)
        colours.setColor(QPalette::WindowText, QColor(176, 0, 0));
    m_error->setPalette(colours);
    m_error->setEnabled(true);
    const int margin = fontMetrics().height() / 2;
    const int top = m_error->isHidden() ? height() : m_error->y();
    m_error->setText(QString::fromStdString(error));
    const int textHeight = m_error->heightForWidth(width() - 2 * margin);
    m_error->setGeometry(margin, top, width() - 2 * margin, textHeight);
    m_error->show();
    // A visible label keeps its top, so messages replace each other instead of piling up. With the
    // top at 260 and a margin of 8, a text 40 high makes the dialog 308 high, and a following one
    // 20 high brings it back to 288.
    setFixedSize(width(), top + textHeight + margin);
}

QString CConnectDlg::ErrorText() const { return m_error ? m_error->text() : QString(); }

// Esc and the close box end here too; while the password is sealed they
// end the keyring's wait, and the key file serves.
void CConnectDlg::reject()
{
    // While connecting, Cancel, Esc and the close box abandon the attempt.
    if (m_connecting) {
        // This only asks for the end. The dialog stays in its connecting state until EndAttempt is
        // called, so the cancel function has to lead there.
        if (m_cancelAttempt)
            m_cancelAttempt();
        return;
    }
    if (m_sealing) {
        // The dialog does not close here: the seal callback still runs, saves the login and ends
        // the dialog as accepted.
        m_keyring->Cancel();
        return;
    }
    if (!m_passwordOpened)
        m_keyring->Cancel();
    OnCloseCmd(2);
}

bool CConnectDlg::ReadBoxes(int id)
{
    // Mode and CA file are held in locals until the check has passed, so a refusal leaves every
    // member as it was. Cancel skips the check, or a bad path would keep the dialog from closing.
    const auto tlsMode = static_cast<ETlsMode>(m_tls->currentData().toInt());
    const std::string caFile = BoxText(m_ca);
    // A CA file that cannot serve: say so and stay, before anything is kept.
    if (id == 1 && UsesCaFile(tlsMode) && !caFile.empty()) {
        if (const std::string problem = CheckCaFile(caFile); !problem.empty()) {
            Prompter().Message(this, QString::fromStdString(problem), {}, EButtons::Ok);
            m_ca->setFocus();
            return false;
        }
    }
    m_tlsMode = tlsMode;
    m_strCaFile = caFile;
    m_strSocket = BoxText(m_socket);
    m_strUser = BoxText(m_user);
    m_strPassword = BoxText(m_password);
    m_strDatabase = BoxText(m_database);
    m_strHost = BoxText(m_host);
    m_nPort = PortFromText(BoxText(m_port));
    return true;
}

// Only OK saves: a cancelled dialog keeps the login saved earlier, whatever
// was typed.
void CConnectDlg::OnCloseCmd(int id)
{
    // On cancel too the members take the typed values; callers tell the two ends apart by the
    // dialog's result.
    if (!ReadBoxes(id))
        return;
    if (id == 1 && m_save->isChecked()) {
        if (!SavableBoxes())
            return; // the dialog stays open so the box can be corrected
        SaveLoginAndEnd();
        return;
    }
    done(id == 1 ? QDialog::Accepted : QDialog::Rejected);
}

bool CConnectDlg::SavableBoxes()
{
    // A character the file cannot hold would lose the whole file at the next
    // start; the password is stored sealed and holds any.
    const std::pair<QLineEdit*, const char*> boxes[] = {{m_database, "Database"}, {m_user, "User"},
                                                        {m_host, "Host"},         {m_ca, "CA file"},
                                                        {m_socket, "Socket"}};
    for (const auto& [box, caption] : boxes) {
        // The first box that fails is reported and focused; the ones after it are looked at on the
        // next OK.
        if (IsLoginText(BoxText(box)))
            continue;
        Prompter().Message(this,
                           QStringLiteral("The login was not saved: the %1 box holds a control character.")
                               .arg(QLatin1String(caption)),
                           QString(), EButtons::Ok);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return false;
    }
    return true;
}

void CConnectDlg::SaveLoginAndEnd()
{
    // Built from the members and not by ConnectLogin, which would put the fallback password into
    // the stored login.
    const SLogin login{m_strUser, m_strPassword, m_strDatabase, m_strHost, m_nPort, m_tlsMode, m_strCaFile, m_strSocket};
    // Set before Seal, which may run the callback before it returns; the callback clears the flag.
    // The login is captured by value, as the callback can outlive this call.
    m_sealing = true;
    SetBoxesEnabled(false);
    m_keyring->Seal(login.password, [this, login](const CKeyringTask::SOutcome& sealed) {
        m_sealing = false;
        SetBoxesEnabled(true);
        // Never the password in clear: without a key nothing is kept.
        WriteLogin(m_config, login, sealed.text.value_or(""));
        if (sealed.text && sealed.keyringDidNotAnswer)
            m_notice = CKeyringTask::kDidNotAnswerText;
        // A failed write is reported but does not undo OK: the dialog still ends as accepted and
        // the caller has its login.
        if (!m_config.SaveToFile("config"))
            Prompter().Message(this,
                               QStringLiteral("The login was not saved. ") +
                                   QString::fromStdString(m_config.GetErrorText()),
                               QString(), EButtons::Ok);
        done(QDialog::Accepted);
    });
}
