/*
 * Edits a copy of one field and hands it back after OK. The constructor spreads the parts of the
 * field's type text over the boxes, and accept joins them into one text again. In between,
 * TypeChanged decides which boxes are enabled and CharsetChanged refills the collation list. The
 * enabled state is more than looks: accept skips several boxes while they are disabled, so entries
 * left over from another type are dropped. The stored field is replaced in one step, after the
 * checks in accept have passed.
 */
#include "editors/ui/FieldDialog.h"

#include "db/SqlText.h"
#include "editors/ColumnType.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Trims, so a box read through here counts as empty when it holds just spaces. The default and the
// comment are read without it and keep their outer spaces.
std::string Text(const QString& text) { return text.trimmed().toStdString(); }

// An editable box that completes from its list, case ignored.
void MakeEditable(QComboBox& box)
{
    // Must come first: a box that is not editable has no completer, and the calls below would use
    // a null pointer. NoInsert keeps typed text out of the list when Enter is pressed.
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box.completer()->setCompletionMode(QCompleter::PopupCompletion);
}

} // namespace

// Copies the field and the choices, so the caller's objects need not outlive the call. The order
// of work matters: fill the lists, connect the signals, load the field, then bring the collations
// and the enabled states in line with it.
CFieldDialog::CFieldDialog(const FieldInfo& field, const SFieldChoices& choices, QWidget* parent)
    : QDialog(parent),
      m_field(field),
      m_choices(choices),
      m_nameBox(new QLineEdit(this)),
      m_typeBox(new QComboBox(this)),
      m_lengthBox(new QLineEdit(this)),
      m_scaleBox(new QLineEdit(this)),
      m_valuesBox(new QLineEdit(this)),
      m_unsigned(new QCheckBox(QStringLiteral("Unsigned"), this)),
      m_zerofill(new QCheckBox(QStringLiteral("Zerofill"), this)),
      m_charsetBox(new QComboBox(this)),
      m_collationBox(new QComboBox(this)),
      m_allowNull(new QCheckBox(QStringLiteral("Allow null"), this)),
      m_defaultBox(new QLineEdit(this)),
      m_defaultExpression(new QCheckBox(QStringLiteral("Expression"), this)),
      m_onUpdate(new QCheckBox(QStringLiteral("On update CURRENT_TIMESTAMP"), this)),
      m_autoIncrement(new QCheckBox(QStringLiteral("Auto increment"), this)),
      m_generatedBox(new QComboBox(this)),
      m_expressionBox(new QLineEdit(this)),
      m_commentBox(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Field"));
    // Accessible names are set by hand because a form row that holds a layout gives its label no
    // buddy widget, and because a short caption such as "Expression" does not say what it belongs
    // to.
    const struct
    {
        QWidget* widget;
        const char* objectName;
        const char* accessibleName;
    } kNames[] = {
        {m_nameBox, "name", "Name"},
        {m_typeBox, "type", "Type"},
        {m_lengthBox, "length", "Length"},
        {m_scaleBox, "scale", "Scale"},
        {m_valuesBox, "values", "Values"},
        {m_unsigned, "unsigned", "Unsigned"},
        {m_zerofill, "zerofill", "Zerofill"},
        {m_charsetBox, "charset", "Character set"},
        {m_collationBox, "collation", "Collation"},
        {m_allowNull, "allowNull", "Allow null"},
        {m_defaultBox, "default", "Default"},
        {m_defaultExpression, "defaultExpression", "Default is an expression"},
        {m_onUpdate, "onUpdate", "On update CURRENT_TIMESTAMP"},
        {m_autoIncrement, "autoIncrement", "Auto increment"},
        {m_generatedBox, "generated", "Generated"},
        {m_expressionBox, "expression", "Generated expression"},
        {m_commentBox, "comment", "Comment"},
    };
    for (const auto& name : kNames) {
        name.widget->setObjectName(QString::fromUtf8(name.objectName));
        name.widget->setAccessibleName(QString::fromUtf8(name.accessibleName));
    }
    m_nameBox->setMaxLength(255);
    m_valuesBox->setPlaceholderText(QStringLiteral("'a','b'"));

    MakeEditable(*m_typeBox);
    for (const std::string& type : m_choices.types)
        m_typeBox->addItem(Text(type));
    // The first item added to an empty box becomes the current one; this takes it back, so a new
    // field starts without a type and accept can ask for it.
    m_typeBox->setCurrentIndex(-1);
    MakeEditable(*m_charsetBox);
    MakeEditable(*m_collationBox);
    // The empty entry stands for no character set named.
    m_charsetBox->addItem(QString());
    // The choices hold collations, not character sets. Taking just the default collation's row
    // lists a character set once instead of once for each of its collations.
    for (const SCollationRow& row : m_choices.collations)
        if (row.isDefault)
            m_charsetBox->addItem(Text(row.charset));
    // The positions carry meaning: 0 is not generated, 1 VIRTUAL, 2 STORED. The loading code
    // below, TypeChanged and accept all work with these numbers, so a reordered list must change
    // them too.
    m_generatedBox->addItems({QString(), QStringLiteral("VIRTUAL"), QStringLiteral("STORED")});

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFieldDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFieldDialog::reject);

    // Puts two widgets on one form line; the first takes the spare width.
    auto row = [this](QWidget* first, QWidget* second) {
        auto* line = new QHBoxLayout;
        line->addWidget(first, 1);
        line->addWidget(second);
        return line;
    };
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name"), m_nameBox);
    layout->addRow(QStringLiteral("Type"), m_typeBox);
    layout->addRow(QStringLiteral("Length"), m_lengthBox);
    layout->addRow(QStringLiteral("Scale"), m_scaleBox);
    layout->addRow(QStringLiteral("Values"), m_valuesBox);
    layout->addRow(QString(), row(m_unsigned, m_zerofill));
    layout->addRow(QStringLiteral("Character set"), m_charsetBox);
    layout->addRow(QStringLiteral("Collation"), m_collationBox);
    layout->addRow(QString(), m_allowNull);
    layout->addRow(QStringLiteral("Default"), row(m_defaultBox, m_defaultExpression));
    layout->addRow(QString(), m_onUpdate);
    layout->addRow(QString(), m_autoIncrement);
    layout->addRow(QStringLiteral("Generated"), row(m_generatedBox, m_expressionBox));
    layout->addRow(QStringLiteral("Comment"), m_commentBox);
    layout->addRow(buttons);

    connect(m_typeBox, &QComboBox::currentTextChanged, this, &CFieldDialog::TypeChanged);
    connect(m_charsetBox, &QComboBox::currentTextChanged, this, &CFieldDialog::CharsetChanged);
    // Shares TypeChanged with the type box, since the enabled state of the default, ON UPDATE and
    // AUTO_INCREMENT depends on both boxes.
    connect(m_generatedBox, &QComboBox::currentTextChanged, this, &CFieldDialog::TypeChanged);

    if (!field.name.empty()) {
        m_nameBox->setText(Text(field.name));
        const SColumnType type = ParseColumnType(field.type);
        m_typeBox->setCurrentText(Text(type.name));
        m_lengthBox->setText(Text(type.length));
        m_scaleBox->setText(Text(type.scale));
        m_valuesBox->setText(Text(type.values));
        m_unsigned->setChecked(type.isUnsigned);
        m_zerofill->setChecked(type.zerofill);
        // A changed character set refills the collation list through CharsetChanged, so the
        // collation is set after it.
        m_charsetBox->setCurrentText(Text(field.charset));
        m_collationBox->setCurrentText(Text(field.collation));
        m_defaultBox->setText(Text(field.defaultValue));
        m_defaultExpression->setChecked(field.defaultIsExpression);
        m_allowNull->setChecked(field.allowNull);
        m_onUpdate->setChecked(!field.onUpdate.empty());
        m_autoIncrement->setChecked(field.autoIncrement);
        // An empty expression means an ordinary column, whatever the stored flag says; otherwise
        // stored picks 2 and not stored picks 1.
        m_generatedBox->setCurrentIndex(field.generated.empty() ? 0 : field.stored ? 2 : 1);
        m_expressionBox->setText(Text(field.generated));
        m_commentBox->setText(Text(field.comment));
    }
    // Called directly because no signal comes when the character set text stays empty, as for a
    // new field; the collation list would then have no entries.
    CharsetChanged();
    if (!field.name.empty())
        m_collationBox->setCurrentText(Text(field.collation));
    // Needed for a new field as well: nothing was set, so no signal has yet disabled the boxes
    // that do not apply.
    TypeChanged();
    m_nameBox->setFocus();
}

void CFieldDialog::TypeChanged()
{
    // Parses the typed text first, so the lookup goes by the type's name even when arguments were
    // typed after it.
    const SColumnType typed = ParseColumnType(Text(m_typeBox->currentText()));
    const STypeInfo* info = FindColumnType(typed.name);
    // A type this list does not know may take anything.
    const ETypeArguments arguments = info ? info->arguments : ETypeArguments::PrecisionScale;
    // A disabled box keeps its text, so going back to the earlier type brings the entry back into
    // use. An unknown type counts as PrecisionScale: length and scale are open, values closed.
    m_lengthBox->setEnabled(arguments != ETypeArguments::None && arguments != ETypeArguments::Values);
    m_scaleBox->setEnabled(arguments == ETypeArguments::PrecisionScale);
    m_valuesBox->setEnabled(arguments == ETypeArguments::Values);
    m_unsigned->setEnabled(!info || info->numeric);
    m_zerofill->setEnabled(!info || info->numeric);
    m_charsetBox->setEnabled(!info || info->character);
    m_collationBox->setEnabled(!info || info->character);
    const bool generated = m_generatedBox->currentIndex() > 0;
    // An unknown type gets the family Other, which keeps ON UPDATE disabled; AUTO_INCREMENT stays
    // open to it through the separate test for a missing info.
    const ETypeFamily family = info ? info->family : ETypeFamily::Other;
    m_onUpdate->setEnabled(!generated && (family == ETypeFamily::DateTime || family == ETypeFamily::Timestamp));
    m_autoIncrement->setEnabled(!generated && (!info || family == ETypeFamily::Integer));
    m_defaultBox->setEnabled(!generated);
    m_defaultExpression->setEnabled(!generated);
    // The reverse of the default boxes above: a column has either a default or a generating
    // expression.
    m_expressionBox->setEnabled(generated);
}

void CFieldDialog::CharsetChanged()
{
    const QString charset = m_charsetBox->currentText().trimmed();
    // Read before the clear, which also empties the edit line. Putting it back at the end keeps a
    // collation that is not in the new list, as the box is editable.
    const QString collation = m_collationBox->currentText();
    m_collationBox->clear();
    m_collationBox->addItem(QString());
    // With no character set chosen, the collations of every set are offered.
    for (const SCollationRow& row : m_choices.collations)
        if (charset.isEmpty() || Text(row.charset) == charset)
            m_collationBox->addItem(Text(row.collation));
    m_collationBox->setCurrentText(collation);
}

// A failed check shows its message and returns without calling QDialog::accept, so the dialog
// stays open with the entries intact and m_field untouched.
void CFieldDialog::accept()
{
    const std::string name = m_nameBox->text().toStdString();
    if (name.empty()) {
        Prompter().Message(this, QStringLiteral("Name is a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }
    const std::string typed = Text(m_typeBox->currentText());
    if (typed.empty()) {
        Prompter().Message(this, QStringLiteral("Type is a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }
    SColumnType type = ParseColumnType(typed);
    const STypeInfo* info = FindColumnType(type.name);
    // Arguments typed with the name stand; otherwise the boxes give them.
    if (typed.find('(') == std::string::npos) {
        // Runs when the type text has no opening bracket. For decimal with Length 10 and Scale 2,
        // type.length becomes "10" and type.scale "2". If varchar(20) was typed, this part is
        // skipped and the length box has no say.
        const ETypeArguments arguments = info ? info->arguments : ETypeArguments::PrecisionScale;
        if (m_lengthBox->isEnabled() && arguments != ETypeArguments::Values) {
            type.length = Text(m_lengthBox->text());
            // A scale has no place in the type text without a length before it, so it is ignored
            // when the length is empty.
            if (m_scaleBox->isEnabled() && !type.length.empty())
                type.scale = Text(m_scaleBox->text());
        }
        if (arguments == ETypeArguments::Values) {
            const std::string values = Text(m_valuesBox->text());
            // Values typed bare are quoted one by one.
            if (!values.empty() && values[0] != '\'' && values[0] != '"') {
                // The text a,b has no quote in front, so its values are read singly and joined as
                // 'a','b'; the comma is added from the second value on. Reading and quoting get
                // the same backslash setting, or an escaped character could change on the way.
                std::string quoted;
                for (const std::string& value : ReadTypeValues(values, m_choices.noBackslashEscapes))
                    quoted += (quoted.empty() ? "" : ",") + SqlStringLiteral(value, m_choices.noBackslashEscapes);
                type.values = quoted;
            } else {
                type.values = values;
            }
        }
    }
    // A flag counts if it was typed with the type or ticked, so clearing the tick does not remove
    // a typed UNSIGNED. Both boxes are enabled under the same condition, so testing one covers the
    // other.
    if (m_unsigned->isEnabled()) {
        type.isUnsigned = type.isUnsigned || m_unsigned->isChecked();
        type.zerofill = type.zerofill || m_zerofill->isChecked();
    }
    // Checked after the boxes were merged in, so a length from either place satisfies it. An
    // unknown type is not held to this rule.
    if (info && info->arguments == ETypeArguments::LengthRequired && type.length.empty()) {
        Prompter().Message(this, QStringLiteral("Length is a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }
    if (info && info->arguments == ETypeArguments::Values && type.values.empty()) {
        Prompter().Message(this, QStringLiteral("Values are a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }
    const bool generated = m_generatedBox->currentIndex() > 0;
    if (generated && Text(m_expressionBox->text()).empty()) {
        Prompter().Message(this, QStringLiteral("Expression is a required"), QStringLiteral("Message"),
                           EButtons::Ok);
        return;
    }

    // Starts from the field as it came, which carries over members that have no box here.
    FieldInfo field = m_field;
    field.name = name;
    field.type = ColumnTypeText(type);
    // The box is enabled for character types and unknown ones. Changing varchar to int therefore
    // drops the old character set and collation.
    const bool character = m_charsetBox->isEnabled();
    field.charset = character ? Text(m_charsetBox->currentText()) : std::string();
    field.collation = character ? Text(m_collationBox->currentText()) : std::string();
    field.allowNull = m_allowNull->isChecked();
    field.defaultValue = generated ? std::string() : m_defaultBox->text().toStdString();
    field.defaultIsExpression = !generated && m_defaultExpression->isChecked();
    // Clears the clause when the tick is off or does not apply to the type. For a newly ticked
    // datetime with Length 3 the result is CURRENT_TIMESTAMP(3); with no length it has no
    // brackets.
    if (!m_onUpdate->isEnabled() || !m_onUpdate->isChecked())
        field.onUpdate.clear();
    else if (field.onUpdate.empty())
        // The fractional digits must be those of the type.
        field.onUpdate = type.length.empty() ? "CURRENT_TIMESTAMP" : "CURRENT_TIMESTAMP(" + type.length + ")";
    field.autoIncrement = m_autoIncrement->isEnabled() && m_autoIncrement->isChecked();
    field.generated = generated ? Text(m_expressionBox->text()) : std::string();
    // Position 2 in the list is STORED.
    field.stored = generated && m_generatedBox->currentIndex() == 2;
    field.comment = m_commentBox->text().toStdString();
    m_field = std::move(field);
    QDialog::accept();
}
