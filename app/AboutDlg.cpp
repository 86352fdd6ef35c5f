/*
 * Builds the about box in its constructor: the icon beside the description, a block of version
 * lines below them and an OK button that accepts the dialog. The caller hands in the server's
 * version as text, so no session object is needed here; the client library's version comes from a
 * static call.
 */
#include "app/AboutDlg.h"

#include "db/DBSession.h"
#include "ui/CommandIds.h"
#include "ui/Icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(const std::string& serverInfo, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tabulant"));

    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon(IDI_PROGRAM).pixmap(32, 32));

    auto* description =
        new QLabel(QStringLiteral("Tabulant: browse, query and design MySQL databases."));
    description->setFrameStyle(QFrame::Box | QFrame::Sunken);
    description->setMargin(6);

    QStringList lines = {
        QStringLiteral("Version " TABULANT_VERSION),
        QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("Client library %1").arg(QString::fromStdString(CDBSession::GetClientInfo())),
    };
    // Left out when the text is empty, so the block then has three lines instead of four.
    if (!serverInfo.empty())
        lines << QStringLiteral("Server %1").arg(QString::fromStdString(serverInfo));
    auto* versions = new QLabel(lines.join(QLatin1Char('\n')));
    versions->setObjectName(QStringLiteral("versions"));
    versions->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(description, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(versions);
    layout->addWidget(buttons);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
