#pragma once
// The "Field" dialog: enters a new field (empty name) or changes the type,
// length, default and null flag of an existing one.

#include "editors/FieldInfo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CFieldDialog : public QDialog
{
    Q_OBJECT
public:
    // An empty field.name adds a field; a non-empty one edits that field.
    explicit CFieldDialog(const FieldInfo& field, QWidget* parent = nullptr);

    // After OK: name, type (with the length for character and varchar),
    // default and null flag; isKey stays false.
    const FieldInfo& Field() const { return m_field; }

    void accept() override;

private:
    FieldInfo m_field;
    QLineEdit* m_nameBox;
    QComboBox* m_typeBox;
    QLineEdit* m_lengthBox;
    QCheckBox* m_allowNull;
    QLineEdit* m_defaultBox;
};
