#pragma once
// The "Field" dialog: enters a new field (empty name) or changes one,
// its name included: the type with its length, scale or values, UNSIGNED
// and ZEROFILL, the character set and collation, null, the default (a
// value or an expression), ON UPDATE, AUTO_INCREMENT, a generated column's
// expression and the comment.

#include "db/TableDescription.h"
#include "editors/FieldInfo.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// What the dialog offers besides the field: the server's types and collations.
struct SFieldChoices
{
    std::vector<std::string> types;
    std::vector<SCollationRow> collations;
    bool noBackslashEscapes = false;
};

class CFieldDialog : public QDialog
{
    Q_OBJECT
public:
    // An empty field.name adds a field; a non-empty one edits that field.
    CFieldDialog(const FieldInfo& field, const SFieldChoices& choices, QWidget* parent = nullptr);

    // After OK: the field as entered; the key flags stay as they came.
    const FieldInfo& Field() const { return m_field; }

    void accept() override;

private:
    // Enables the boxes that apply to the type in the type box.
    void TypeChanged();
    // Lists the collations of the character set in the box.
    void CharsetChanged();

    FieldInfo m_field;
    SFieldChoices m_choices;
    QLineEdit* m_nameBox;
    QComboBox* m_typeBox;
    QLineEdit* m_lengthBox;
    QLineEdit* m_scaleBox;
    QLineEdit* m_valuesBox;
    QCheckBox* m_unsigned;
    QCheckBox* m_zerofill;
    QComboBox* m_charsetBox;
    QComboBox* m_collationBox;
    QCheckBox* m_allowNull;
    QLineEdit* m_defaultBox;
    QCheckBox* m_defaultExpression;
    QCheckBox* m_onUpdate;
    QCheckBox* m_autoIncrement;
    QComboBox* m_generatedBox;
    QLineEdit* m_expressionBox;
    QLineEdit* m_commentBox;
};
