/*
 * Asks for one routine parameter and hands it back through Param. The kind given to the
 * constructor decides whether a mode is required. Nothing reaches m_param until accept has checked
 * the input, so a cancelled dialog leaves it as it was constructed.
 */
#include "editors/ui/ParamDialog.h"

#include "db/SqlText.h"
#include "editors/TypeNames.h"
#include "editors/ui/EditorForm.h"
#include "ui/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CParamDialog::CParamDialog(const std::string& kind, QWidget* parent)
    : QDialog(parent),
      m_bProcedure(EqualsNoCase(kind, "PROCEDURE")),
      m_nameBox(new QLineEdit(this)),
      m_typeBox(new QComboBox(this)),
      m_lengthBox(new QLineEdit(this)),
      m_modeBox(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Parameter"));
    m_nameBox->setObjectName(QStringLiteral("name"));
    m_typeBox->setObjectName(QStringLiteral("type"));
    m_lengthBox->setObjectName(QStringLiteral("length"));
    m_modeBox->setObjectName(QStringLiteral("mode"));
    m_nameBox->setMaxLength(255);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    // Makes Enter confirm the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // Leads to the override below, so the checks run before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CParamDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CParamDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name"), m_nameBox);
    layout->addRow(QStringLiteral("Type"), m_typeBox);
    layout->addRow(QStringLiteral("Length"), m_lengthBox);
    layout->addRow(QStringLiteral("In/Out"), m_modeBox);
    layout->addRow(buttons);

    AddTypeNames(*m_typeBox);
    if (m_bProcedure)
        m_modeBox->addItems({QStringLiteral("IN"), QStringLiteral("INOUT"), QStringLiteral("OUT")});
    else
        m_modeBox->setEnabled(false);
    // A combo box selects its first item when filled, so IN would be preselected. Clearing the
    // choice makes the user pick a mode and gives accept an empty text to detect.
    m_modeBox->setCurrentIndex(-1);
    m_nameBox->setFocus();
}

// Checks name, type and mode in that order and stops at the first gap. Returning without
// QDialog::accept keeps the dialog open with the input intact.
void CParamDialog::accept()
{
    const auto ask = [this](const char* text) {
        Prompter().Message(this, QString::fromUtf8(text), QStringLiteral("Message"), EButtons::Ok);
    };
    const std::string name = m_nameBox->text().toStdString();
    if (name.empty()) {
        ask("Name is a required");
        return;
    }
    const std::string type = m_typeBox->currentText().toStdString();
    if (type.empty()) {
        ask("Type is a required");
        return;
    }
    // Stays empty for a function, whose mode box is disabled and has no items.
    std::string mode;
    if (m_bProcedure) {
        mode = m_modeBox->currentText().toStdString();
        if (mode.empty()) {
            ask("In/Out specification is a required");
            return;
        }
    }
    // The length is not checked here; it is merged into the type text, as ParamInfo has no
    // separate value for it in this list.
    m_param = ParamInfo{name, AppendLength(type, m_lengthBox->text().toStdString()), mode};
    QDialog::accept();
}
