#pragma once
// The dialogs of a table's indexes, foreign keys and checks: each enters a
// new one (empty name) or changes one; OK checks what the server needs.

#include "db/TableDescription.h"
#include "editors/TableDefinition.h"

#include <QDialog>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class CPartList;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CIndexDialog : public QDialog
{
    Q_OBJECT
public:
    // fields: the table's field names; IGNORED is offered on MariaDB.
    CIndexDialog(const IndexInfo& index, const QStringList& fields, bool mariaDB, QWidget* parent = nullptr);

    using Item = IndexInfo;
    const IndexInfo& Value() const { return m_index; }
    void accept() override;

private:
    IndexInfo m_index;
    QLineEdit* m_nameBox;
    QComboBox* m_kindBox;
    CPartList* m_parts;
    QLineEdit* m_commentBox;
    QCheckBox* m_ignored;
};

class CForeignKeyDialog : public QDialog
{
    Q_OBJECT
public:
    // databases: the server's databases with their tables and fields, to choose
    // from; database: the table's own, the one offered first.
    CForeignKeyDialog(const ForeignKeyInfo& key, const QStringList& fields,
                      const std::map<std::string, TableColumns>& databases, const std::string& database,
                      QWidget* parent = nullptr);

    using Item = ForeignKeyInfo;
    const ForeignKeyInfo& Value() const { return m_key; }
    void accept() override;

private:
    // Offers the chosen database's tables, keeping the table typed if it has one.
    void DatabaseChanged();
    // Offers the chosen table's fields as the referenced ones.
    void TableChanged();
    // The chosen database, empty for the table's own.
    std::string ReferencedDatabase() const;

    ForeignKeyInfo m_key;
    std::map<std::string, TableColumns> m_databases;
    std::string m_database;
    QLineEdit* m_nameBox;
    QComboBox* m_databaseBox;
    QComboBox* m_tableBox;
    CPartList* m_parts;
    QComboBox* m_onDelete;
    QComboBox* m_onUpdate;
};

class CCheckDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCheckDialog(const CheckInfo& check, QWidget* parent = nullptr);

    using Item = CheckInfo;
    const CheckInfo& Value() const { return m_check; }
    void accept() override;

private:
    CheckInfo m_check;
    QLineEdit* m_nameBox;
    QLineEdit* m_clauseBox;
};
