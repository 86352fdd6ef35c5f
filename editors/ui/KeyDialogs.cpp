/*
 * Runs the three dialogs that edit an index, a foreign key and a check of a table. Each works
 * alike: the constructor copies what it is given and fills the boxes, accept checks them, and the
 * stored copy changes after the checks pass. Columns are edited in a part list as rows of texts,
 * and the cell order set up in a constructor is the one its accept reads back. In the foreign key
 * dialog the choices also cascade: the database decides the tables offered, and the table decides
 * the referenced columns.
 */
#include "editors/ui/KeyDialogs.h"

#include "editors/ui/PartList.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Trims, so a name or an expression made of spaces counts as missing.
std::string Text(const QLineEdit& box) { return box.text().trimmed().toStdString(); }

// Returns nothing, which lets an accept write "return Require(...)" to show the message and leave
// with the dialog still open.
void Require(QWidget* dialog, const char* text)
{
    Prompter().Message(dialog, QString::fromUtf8(text), QStringLiteral("Message"), EButtons::Ok);
}

void Name(QWidget* widget, const char* objectName, const char* accessibleName)
{
    widget->setObjectName(QString::fromUtf8(objectName));
    widget->setAccessibleName(QString::fromUtf8(accessibleName));
}

// OK and Cancel at the foot of a form; the keyboard in the name box.
void Finish(QDialog& dialog, QFormLayout& layout, QLineEdit& nameBox)
{
    // Called last by the constructors, so the buttons land under the other rows. The connection to
    // QDialog::accept still reaches the derived dialog's checks, because accept is virtual.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addRow(buttons);
    nameBox.setFocus();
}

// The name typed, or false after asking for one.
bool TakeName(QDialog* dialog, const QLineEdit& box, std::string& name)
{
    name = Text(box);
    if (name.empty())
        Require(dialog, "Name is a required");
    return !name.empty();
}

const QStringList kRules = {"RESTRICT", "CASCADE", "SET NULL", "NO ACTION", "SET DEFAULT"};

} // namespace

// The cells of a row are field, prefix and order, in that sequence; accept reads them as row[0],
// row[1] and row[2].
CIndexDialog::CIndexDialog(const IndexInfo& index, const QStringList& fields, bool mariaDB, QWidget* parent)
    : QDialog(parent),
      m_index(index),
      m_nameBox(new QLineEdit(Text(index.name), this)),
      m_kindBox(new QComboBox(this)),
      m_parts(new CPartList({{QStringLiteral("Field"), fields, false},
                             {QStringLiteral("Prefix"), {}, true},
                             {QStringLiteral("Order"), {QStringLiteral("ASC"), QStringLiteral("DESC")}, false}},
                            this)),
      m_commentBox(new QLineEdit(Text(index.comment), this)),
      m_ignored(new QCheckBox(QStringLiteral("Ignored"), this))
{
    setWindowTitle(QStringLiteral("Index"));
    Name(m_nameBox, "name", "Name");
    Name(m_kindBox, "kind", "Kind");
    Name(m_parts, "columns", "Columns");
    Name(m_commentBox, "comment", "Comment");
    Name(m_ignored, "ignored", "Ignored");
    m_nameBox->setMaxLength(64);
    // Must stay in the order of EIndexKind: the kind is cast to a position here and the position
    // is cast back to a kind in accept.
    m_kindBox->addItems({"INDEX", "UNIQUE", "FULLTEXT", "SPATIAL"});
    m_kindBox->setCurrentIndex(static_cast<int>(index.kind));
    std::vector<std::vector<std::string>> rows;
    // A prefix of 0 means none and is shown as an empty cell. A part on title with prefix 10,
    // descending, becomes "title", "10", "DESC"; accept turns it back the same way.
    for (const IndexPart& part : index.parts)
        rows.push_back({part.column, part.prefix > 0 ? std::to_string(part.prefix) : std::string(),
                        part.descending ? "DESC" : "ASC"});
    m_parts->SetRows(rows);
    m_ignored->setChecked(index.ignored);
    // Hiding does more than tidy the form: accept takes a hidden box as not ignored.
    m_ignored->setVisible(mariaDB);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name"), m_nameBox);
    layout->addRow(QStringLiteral("Kind"), m_kindBox);
    layout->addRow(QStringLiteral("Columns"), m_parts);
    layout->addRow(QStringLiteral("Comment"), m_commentBox);
    layout->addRow(QString(), m_ignored);
    Finish(*this, *layout, *m_nameBox);
}

void CIndexDialog::accept()
{
    std::string name;
    if (!TakeName(this, *m_nameBox, name))
        return;
    const auto rows = m_parts->Rows();
    if (rows.empty())
        return Require(this, "Columns are a required");
    // Collected apart from m_index, so a bad prefix in a later row leaves the stored index as it
    // was.
    std::vector<IndexPart> parts;
    for (const auto& row : rows) {
        const std::string& prefix = row[1];
        // At most six digits, so the largest value is 999999 and std::stoi cannot overflow. An
        // empty prefix is allowed and gives 0, the same as a typed 0.
        if (!prefix.empty() && (prefix.size() > 6 || !std::all_of(prefix.begin(), prefix.end(), ::isdigit)))
            return Require(this, "Prefix must be a number");
        parts.push_back({row[0], prefix.empty() ? 0 : std::stoi(prefix), row[2] == "DESC"});
    }
    // The copy carries over members that the dialog does not set.
    IndexInfo index = m_index;
    index.name = name;
    index.kind = static_cast<EIndexKind>(m_kindBox->currentIndex());
    index.parts = std::move(parts);
    index.comment = m_commentBox->text().toStdString();
    // isVisible is also false while the dialog itself is not on screen, so the tick counts only if
    // accept runs with the dialog shown.
    index.ignored = m_ignored->isVisible() && m_ignored->isChecked();
    m_index = std::move(index);
    QDialog::accept();
}

// The signals are connected at the end, so the constructor calls DatabaseChanged and TableChanged
// itself, in the order in which one list depends on the other.
CForeignKeyDialog::CForeignKeyDialog(const ForeignKeyInfo& key, const QStringList& fields,
                                     const std::map<std::string, TableColumns>& databases,
                                     const std::string& database, QWidget* parent)
    : QDialog(parent),
      m_key(key),
      m_databases(databases),
      m_database(database),
      m_nameBox(new QLineEdit(Text(key.name), this)),
      m_databaseBox(new QComboBox(this)),
      m_tableBox(new QComboBox(this)),
      m_parts(new CPartList({{QStringLiteral("Field"), fields, false}, {QStringLiteral("Referenced field"), {}, true, true}},
                            this)),
      m_onDelete(new QComboBox(this)),
      m_onUpdate(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Foreign key"));
    Name(m_nameBox, "name", "Name");
    Name(m_databaseBox, "database", "Referenced database");
    Name(m_tableBox, "table", "Referenced table");
    Name(m_parts, "columns", "Columns");
    Name(m_onDelete, "onDelete", "On delete");
    Name(m_onUpdate, "onUpdate", "On update");
    m_nameBox->setMaxLength(64);
    for (QComboBox* box : {m_databaseBox, m_tableBox}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    for (const auto& [name, tables] : m_databases)
        m_databaseBox->addItem(Text(name));
    // An empty referenced database means the table's own one. It is shown by name here and turned
    // back to empty by ReferencedDatabase.
    m_databaseBox->setCurrentText(Text(key.referencedDatabase.empty() ? database : key.referencedDatabase));
    DatabaseChanged();
    // Set after DatabaseChanged has filled the list. The box is editable, so a table missing from
    // the list is still shown.
    m_tableBox->setCurrentText(Text(key.referencedTable));
    for (QComboBox* box : {m_onDelete, m_onUpdate})
        box->addItems(kRules);
    // These boxes are not editable, so a text outside kRules changes nothing and the first rule,
    // RESTRICT, stays chosen. A key that came with an empty rule therefore leaves with RESTRICT
    // after OK.
    m_onDelete->setCurrentText(Text(key.onDelete));
    m_onUpdate->setCurrentText(Text(key.onUpdate));
    std::vector<std::vector<std::string>> rows;
    // The referenced list may be shorter than the column list; the missing cells stay empty and
    // accept asks for them.
    for (size_t i = 0; i < key.columns.size(); ++i)
        rows.push_back({key.columns[i], i < key.referencedColumns.size() ? key.referencedColumns[i] : std::string()});
    // Repeated because the table was set after DatabaseChanged looked up the columns, and no
    // signal is connected yet.
    TableChanged();
    m_parts->SetRows(rows);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name"), m_nameBox);
    layout->addRow(QStringLiteral("Referenced database"), m_databaseBox);
    layout->addRow(QStringLiteral("Referenced table"), m_tableBox);
    layout->addRow(QStringLiteral("Columns"), m_parts);
    layout->addRow(QStringLiteral("On delete"), m_onDelete);
    layout->addRow(QStringLiteral("On update"), m_onUpdate);
    connect(m_databaseBox, &QComboBox::currentTextChanged, this, &CForeignKeyDialog::DatabaseChanged);
    connect(m_tableBox, &QComboBox::currentTextChanged, this, &CForeignKeyDialog::TableChanged);
    Finish(*this, *layout, *m_nameBox);
}

void CForeignKeyDialog::DatabaseChanged()
{
    // Kept across the refill, so choosing another database does not lose the table name, even if
    // that database does not list it.
    const QString typed = m_tableBox->currentText();
    // Clearing and filling the box would otherwise run TableChanged for passing states. The
    // blocker lasts to the end of the method, so the restored text is silent too and TableChanged
    // is called once by hand.
    const QSignalBlocker blocker(m_tableBox);
    m_tableBox->clear();
    const auto found = m_databases.find(m_databaseBox->currentText().trimmed().toStdString());
    if (found != m_databases.end())
        for (const auto& [table, columns] : found->second)
            m_tableBox->addItem(Text(table));
    m_tableBox->setCurrentText(typed);
    TableChanged();
}

void CForeignKeyDialog::TableChanged()
{
    // Stays empty when the database or the table is not in the map, as with a name typed by hand;
    // the choices of the previous table are then cleared.
    QStringList columns;
    const auto database = m_databases.find(m_databaseBox->currentText().trimmed().toStdString());
    if (database != m_databases.end()) {
        const auto found = database->second.find(m_tableBox->currentText().trimmed().toStdString());
        if (found != database->second.end())
            for (const std::string& column : found->second)
                columns << Text(column);
    }
    // Choice list 1 is the "Referenced field" cell, counted from 0. The "Field" choices at 0 do
    // not depend on the target.
    m_parts->SetChoices(1, columns);
}

// Gives an empty text for the table's own database, so a reference inside it is stored without a
// database name.
std::string CForeignKeyDialog::ReferencedDatabase() const
{
    const std::string chosen = m_databaseBox->currentText().trimmed().toStdString();
    return chosen == m_database ? std::string() : chosen;
}

void CForeignKeyDialog::accept()
{
    std::string name;
    if (!TakeName(this, *m_nameBox, name))
        return;
    const std::string table = m_tableBox->currentText().trimmed().toStdString();
    if (table.empty())
        return Require(this, "Referenced table is a required");
    const auto rows = m_parts->Rows();
    if (rows.empty())
        return Require(this, "Columns are a required");
    ForeignKeyInfo key = m_key;
    key.columns.clear();
    key.referencedColumns.clear();
    for (const auto& row : rows) {
        if (row[1].empty())
            return Require(this, "Referenced field is a required");
        key.columns.push_back(row[0]);
        key.referencedColumns.push_back(row[1]);
    }
    const std::string database = ReferencedDatabase();
    // Must be worked out before the new target is written into key below. Both sides use the empty
    // form for the own database: with m_database "shop", a key that came with "shop" and one that
    // came with an empty name both match a box showing "shop".
    const bool sameTarget = key.referencedTable == table &&
                            (key.referencedDatabase == m_database ? std::string() : key.referencedDatabase) == database;
    key.name = name;
    key.referencedDatabase = database;
    key.referencedTable = table;
    // The types read belong to the columns read.
    if (!sameTarget || key.referencedColumns != m_key.referencedColumns) {
        // Kept when just the name, the rules or the local columns change. m_key still holds the
        // columns as they came, which makes the comparison possible.
        key.referencedTypes.clear();
        key.referencedCollations.clear();
    }
    key.onDelete = m_onDelete->currentText().toStdString();
    key.onUpdate = m_onUpdate->currentText().toStdString();
    m_key = std::move(key);
    QDialog::accept();
}

CCheckDialog::CCheckDialog(const CheckInfo& check, QWidget* parent)
    : QDialog(parent),
      m_check(check),
      m_nameBox(new QLineEdit(Text(check.name), this)),
      m_clauseBox(new QLineEdit(Text(check.clause), this))
{
    setWindowTitle(QStringLiteral("Check"));
    Name(m_nameBox, "name", "Name");
    Name(m_clauseBox, "clause", "Expression");
    m_nameBox->setMaxLength(64);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name"), m_nameBox);
    layout->addRow(QStringLiteral("Expression"), m_clauseBox);
    Finish(*this, *layout, *m_nameBox);
}

// Both checks come before the first assignment, so m_check can be changed in place without a
// working copy. The expression is stored trimmed.
void CCheckDialog::accept()
{
    std::string name;
    if (!TakeName(this, *m_nameBox, name))
        return;
    if (Text(*m_clauseBox).empty())
        return Require(this, "Expression is a required");
    m_check.name = name;
    m_check.clause = Text(*m_clauseBox);
    QDialog::accept();
}
