#include "app/AboutDlg.h"

#include "ui/CommandIds.h"
#include "ui/Icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tabulant"));

    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon(IDI_PROGRAM).pixmap(32, 32));

    auto* description =
        new QLabel(QStringLiteral("Tabulant: browse, query and design MySQL databases."));
    description->setFrameStyle(QFrame::Box | QFrame::Sunken);
    description->setMargin(6);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(description, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
