/*
 * Edits one field in a modal form and leaves the result in m_field. The constructor fills the
 * boxes from the given field, splitting its type text into a list entry and a length. Pressing OK
 * runs accept, which checks the input, joins type and length again and only then closes the
 * dialog; Cancel leaves m_field alone.
 */
#include "editors/ui/FieldDialog.h"

#include "db/SqlText.h"
#include "editors/TypeNames.h"
#include "editors/ui/EditorForm.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CFieldDialog::CFieldDialog(const FieldInfo& field, QWidget* parent)
    : QDialog(parent),
      m_nameBox(new QLineEdit(this)),
      m_typeBox(new QComboBox(this)),
      m_lengthBox(new QLineEdit(this)),
      m_allowNull(new QCheckBox(QStringLiteral("Allow null"), this)),
      m_defaultBox(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Field"));
    m_nameBox->setObjectName(QStringLiteral("name"));
    m_typeBox->setObjectName(QStringLiteral("type"));
    m_lengthBox->setObjectName(QStringLiteral("length"));
    m_allowNull->setObjectName(QStringLiteral("allowNull"));
    m_defaultBox->setObjectName(QStringLiteral("default"));
    m_nameBox->setMaxLength(255);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFieldDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFieldDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name"), m_nameBox);
    layout->addRow(QStringLiteral("Type"), m_typeBox);
    layout->addRow(QStringLiteral("Length"), m_lengthBox);
    layout->addRow(QString(), m_allowNull);
    layout->addRow(QStringLiteral("Default"), m_defaultBox);
    layout->addRow(buttons);

    AddTypeNames(*m_typeBox);
    // An empty name means a new field, and the boxes stay blank. For an existing field the name is
    // shown but locked, so accept returns it unchanged.
    if (!field.name.empty()) {
        m_nameBox->setText(QString::fromStdString(field.name));
        m_nameBox->setEnabled(false);
        std::string typeName;
        int length = 0;
        SplitTypeText(field.type, typeName, length);
        const int index = FindTypeName(typeName);
        m_typeBox->setCurrentIndex(index);
        // The length is shown only beside a type the list knows. varchar(20) selects varchar and
        // shows 20; decimal(10,2) matches no entry, so both boxes stay empty and accept asks for a
        // type.
        if (index >= 0 && length > 0)
            m_lengthBox->setText(QString::number(length));
        m_defaultBox->setText(QString::fromStdString(field.defaultValue));
        m_allowNull->setChecked(field.allowNull);
    }
    m_nameBox->setFocus();
}

// Overrides QDialog::accept; each early return skips the base call, which keeps the dialog open
// with the input intact.
void CFieldDialog::accept()
{
    const std::string name = m_nameBox->text().toStdString();
    if (name.empty()) {
        Prompter().Message(this, QStringLiteral("Name is a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }
    std::string type = m_typeBox->currentText().toStdString();
    if (type.empty()) {
        Prompter().Message(this, QStringLiteral("Type is a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }
    // Only these two types take the length: varchar with 20 becomes varchar(20), varchar with an
    // empty length stays varchar, and integer ignores the box.
    if (EqualsNoCase(type, "CHARACTER") || EqualsNoCase(type, "VARCHAR"))
        type = AppendLength(type, m_lengthBox->text().toStdString());

    // Starts from a fresh FieldInfo, so members without a box in this dialog get their defaults,
    // not the values of the field passed in.
    m_field = FieldInfo{};
    m_field.name = name;
    m_field.type = type;
    m_field.defaultValue = m_defaultBox->text().toStdString();
    m_field.allowNull = m_allowNull->isChecked();
    QDialog::accept();
}
