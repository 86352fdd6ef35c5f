#include "config/ui/ConnectDlg.h"

#include "config/Login.h"
#include "config/PasswordProtector.h"
#include "config/XmlConfig.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include <algorithm>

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
    const QString text = box->text();
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < MaxBoxCharacters; ++count)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
                   ? 2
                   : 1;
    return text.left(end).toStdString();
}

} // namespace

CConnectDlg::CConnectDlg(CXmlConfig& config, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , m_config(config)
{
    CreateControls();
    OnInitDialog();
}

void CConnectDlg::CreateControls()
{
    setWindowTitle("Connect");
    // Places are given in dialog units of the dialog's font: a quarter of the
    // average letter width across, an eighth of the line height down. The
    // unit grows where a font's captions would not fit their places.
    const QFontMetrics metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int unitX = (metrics.horizontalAdvance(letters) + 26) / 52;
    const int unitY = metrics.height();
    auto fit = [&](int textWidth, int slot) { unitX = std::max(unitX, (4 * textWidth + slot - 1) / slot); };
    for (const char* caption : {"Database", "User", "Password", "Host", "Port"})
        fit(metrics.horizontalAdvance(QString::fromUtf8(caption)) + 2, 35);
    fit(QCheckBox(QStringLiteral("Save login information")).sizeHint().width(), 83);
    auto place = [&](QWidget* widget, int x, int y, int width, int height) {
        widget->setGeometry(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
    };
    auto label = [&](const char* text, int y) {
        place(new QLabel(text, this), 7, y, 36, 8);
    };
    auto box = [&](const char* name, int y) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        place(edit, 42, y, 63, 12);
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

    QWidget::setTabOrder(m_ok, m_database);
    QWidget::setTabOrder(m_database, m_user);
    QWidget::setTabOrder(m_user, m_password);
    QWidget::setTabOrder(m_password, m_host);
    QWidget::setTabOrder(m_host, m_port);
    QWidget::setTabOrder(m_port, m_save);

    auto* style = new CStarEchoStyle;
    style->setParent(this);
    m_password->setStyle(style);
    m_password->setEchoMode(QLineEdit::Password);

    connect(m_ok, &QPushButton::clicked, this, &CConnectDlg::accept);
    setFixedSize(131 * unitX / 4, 130 * unitY / 8);
}

void CConnectDlg::OnInitDialog()
{
    if (!HasSavedLogin(m_config))
        return;
    const SLogin saved = ReadSavedLogin(m_config, CPasswordProtector());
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
    m_save->setChecked(true);
}

void CConnectDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ok->setFocus(Qt::OtherFocusReason);
}

void CConnectDlg::accept() { OnCloseCmd(1); }

// Esc and the close box end here too.
void CConnectDlg::reject() { OnCloseCmd(2); }

void CConnectDlg::OnCloseCmd(int id)
{
    m_strUser = BoxText(m_user);
    m_strPassword = BoxText(m_password);
    m_strDatabase = BoxText(m_database);
    m_strHost = BoxText(m_host);
    m_nPort = PortFromText(BoxText(m_port));
    if (m_save->isChecked()) {
        WriteLogin(m_config, CPasswordProtector(),
                   {m_strUser, m_strPassword, m_strDatabase, m_strHost, m_nPort});
        m_config.SaveToFile("config");
    }
    done(id == 1 ? QDialog::Accepted : QDialog::Rejected);
}
