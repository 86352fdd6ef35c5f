// The field, parameter and routine type dialogs on their own: what they show,
// what OK checks and what they return.

#include "tests/editors_ui/EditorFixture.h"

#include "editors/ColumnType.h"
#include "editors/ui/FieldDialog.h"
#include "editors/ui/ParamDialog.h"
#include "editors/ui/RoutineTypeDlg.h"

#include <QCheckBox>

namespace {

QStringList Entries(QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

// The parameter dialog's type list. It is compared as a whole, so the order counts as well as the
// names.
const QStringList kTypes = {"bigint", "character", "datalink", "date",      "double", "integer",
                            "real",   "smallint",  "time",     "timestamp", "varchar"};

// One case for both OK suites: the type and length entered, and the type text the dialog must
// return. The field dialog and the parameter dialog apply different rules to the same input, so
// each suite has its own values.
struct OkCase
{
    const char* type;
    const char* length;
    const char* stored;
};

// The dialog with MariaDB's type list and two collations.
SFieldChoices Choices()
{
    SFieldChoices choices;
    choices.types = ColumnTypeNames(true, "10.11.6-MariaDB");
    // Two of the three rows belong to latin1 and one to utf8mb4, so a test that picks latin1 can
    // tell whether the collation list is really filtered.
    choices.collations = {{"latin1", "latin1_swedish_ci", true}, {"latin1", "latin1_bin", false},
                          {"utf8mb4", "utf8mb4_general_ci", true}};
    return choices;
}

// Each stored type is split over the dialog's boxes. "decimal(10,2)" gives the name decimal,
// length 10 and scale 2, while "int(10) unsigned zerofill" gives int, 10 and a ticked unsigned
// box.
TEST(FieldDialog, EditModeShowsTheTypeTakenApart)
{
    struct Case
    {
        const char* type;
        const char* name;
        const char* length;
        const char* scale;
        const char* values;
        bool isUnsigned;
        bool lengthEnabled;
    };
    // An empty length does not mean a disabled box: "double precision" shows none but accepts one,
    // whereas date and enum turn the box off. Enum values stay in SQL form, with the doubled quote
    // of 'b''c' intact.
    const Case cases[] = {
        {"int(11)", "int", "11", "", "", false, true},
        {"int(10) unsigned zerofill", "int", "10", "", "", true, true},
        {"tinyint(4)", "tinyint", "4", "", "", false, true},
        {"varchar(20)", "varchar", "20", "", "", false, true},
        {"decimal(10,2)", "decimal", "10", "2", "", false, true},
        {"enum('a','b''c')", "enum", "", "", "'a','b''c'", false, false},
        {"datetime(3)", "datetime", "3", "", "", false, true},
        {"date", "date", "", "", "", false, false},
        {"double precision", "double precision", "", "", "", false, true},
    };
    for (const Case& c : cases) {
        FieldInfo field;
        field.name = "f";
        field.type = c.type;
        CFieldDialog dialog(field, Choices());
        EXPECT_EQ(Child<QComboBox>(&dialog, "type")->currentText(), c.name) << c.type;
        EXPECT_EQ(Child<QLineEdit>(&dialog, "length")->text(), c.length) << c.type;
        EXPECT_EQ(Child<QLineEdit>(&dialog, "length")->isEnabled(), c.lengthEnabled) << c.type;
        EXPECT_EQ(Child<QLineEdit>(&dialog, "scale")->text(), c.scale) << c.type;
        EXPECT_EQ(Child<QLineEdit>(&dialog, "values")->text(), c.values) << c.type;
        EXPECT_EQ(Child<QCheckBox>(&dialog, "unsigned")->isChecked(), c.isUnsigned) << c.type;
    }
}

TEST(FieldDialog, AddModeStartsEmptyWithTheServersTypes)
{
    CFieldDialog dialog(FieldInfo{}, Choices());
    EXPECT_EQ(dialog.windowTitle(), "Field");
    auto* type = Child<QComboBox>(&dialog, "type");
    EXPECT_TRUE(type->isEditable());
    const QStringList entries = Entries(*type);
    // A sample rather than the full list, so further types may be added without breaking the test.
    // The last three names are synonyms of other type names and have to be offered too.
    for (const char* name : {"tinyint", "bigint", "decimal", "varchar", "longtext", "enum", "datetime", "json",
                             "inet6", "uuid", "geometry", "integer", "character", "real"})
        EXPECT_TRUE(entries.contains(name)) << name;
    EXPECT_EQ(type->currentText(), "");
    EXPECT_TRUE(Child<QLineEdit>(&dialog, "name")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(&dialog, "name")->text(), "");
    // MySQL has none of MariaDB's own types.
    CFieldDialog mysql(FieldInfo{}, {ColumnTypeNames(false, "8.0.36"), {}, false});
    EXPECT_FALSE(Entries(*Child<QComboBox>(&mysql, "type")).contains("uuid"));
    // Character sets list their own collations.
    auto* charset = Child<QComboBox>(&dialog, "charset");
    // The collation box is read straight after this change, so it must be refilled within the
    // call. The refilled list starts with a blank entry, then holds the latin1 rows in their given
    // order.
    charset->setCurrentText("latin1");
    EXPECT_EQ(Entries(*Child<QComboBox>(&dialog, "collation")),
              (QStringList{"", "latin1_swedish_ci", "latin1_bin"}));
}

class FieldDialogOk : public ::testing::TestWithParam<OkCase>
{
};

// Fills a new field as a user would, presses OK and compares the composed type with the case's
// expected text. The default is plain text here, so it must not come back marked as an expression.
TEST_P(FieldDialogOk, TheTypeTakesItsArgumentsFromTheBoxes)
{
    CScriptedPrompter prompter;
    CFieldDialog dialog(FieldInfo{}, Choices());
    dialog.show();
    Child<QLineEdit>(&dialog, "name")->setText("f");
    Child<QComboBox>(&dialog, "type")->setCurrentText(GetParam().type);
    Child<QLineEdit>(&dialog, "length")->setText(GetParam().length);
    Child<QCheckBox>(&dialog, "allowNull")->setChecked(true);
    Child<QLineEdit>(&dialog, "default")->setText("d");
    PressOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << GetParam().type;
    EXPECT_EQ(dialog.Field().name, "f");
    EXPECT_EQ(dialog.Field().type, GetParam().stored);
    EXPECT_TRUE(dialog.Field().allowNull);
    EXPECT_EQ(dialog.Field().defaultValue, "d");
    EXPECT_FALSE(dialog.Field().defaultIsExpression);
    EXPECT_FALSE(dialog.Field().isKey);
    // No recorded message means that OK was accepted without a complaint.
    EXPECT_TRUE(prompter.Messages().empty());
}

// A length is added where the type takes one: varchar with 20 becomes varchar(20), but date with 8
// stays date. A type typed with its own arguments is kept when the length box is empty, and
// VARCHAR(30) comes back in lower case.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FieldDialogOk,
    ::testing::Values(OkCase{"varchar", "20", "varchar(20)"}, OkCase{"character", "5", "character(5)"},
                      OkCase{"integer", "11", "integer(11)"}, OkCase{"integer", "", "integer"},
                      OkCase{"date", "8", "date"}, OkCase{"VARCHAR(30)", "", "varchar(30)"},
                      OkCase{"decimal(10,2) unsigned", "", "decimal(10,2) unsigned"},
                      OkCase{"datetime", "6", "datetime(6)"}));

// Every press of OK reports one missing item and stops there. The four presses meet an empty name,
// then an empty type, then varchar without a length, then enum without values, which gives the
// four messages in that order.
TEST(FieldDialog, OkAsksForWhatTheTypeNeedsAndStaysOpen)
{
    CScriptedPrompter prompter;
    CFieldDialog dialog(FieldInfo{}, Choices());
    dialog.show();
    PressOk(dialog);
    Child<QLineEdit>(&dialog, "name")->setText("f");
    PressOk(dialog);
    Child<QComboBox>(&dialog, "type")->setCurrentText("varchar");
    PressOk(dialog);
    Child<QComboBox>(&dialog, "type")->setCurrentText("enum");
    PressOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result a QDialog has before it is finished, so the visibility check
    // above is what shows that the dialog stayed open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompter.Texts(), (std::vector<QString>{"Name is a required", "Type is a required",
                                                      "Length is a required", "Values are a required"}));
    for (const auto& asked : prompter.Messages())
        EXPECT_EQ(asked.caption, "Message");

    // Values typed bare are quoted; the flags apply where the type takes them.
    Child<QLineEdit>(&dialog, "values")->setText("a, it's");
    Child<QCheckBox>(&dialog, "unsigned")->setChecked(true);
    Child<QComboBox>(&dialog, "charset")->setCurrentText("latin1");
    Child<QLineEdit>(&dialog, "default")->setText("a");
    Child<QLineEdit>(&dialog, "comment")->setText("one; two");
    PressOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The text "a, it's" is split at the comma, trimmed and quoted, and the apostrophe is escaped
    // with a backslash. The ticked unsigned box leaves no trace, because enum does not take it.
    EXPECT_EQ(dialog.Field().type, "enum('a','it\\'s')");
    EXPECT_EQ(dialog.Field().charset, "latin1");
    EXPECT_EQ(dialog.Field().comment, "one; two");
}

// Covers the two ways a value comes from an expression: a default marked as one, and a generated
// column. The boxes that make no sense for the chosen type or mode have to be disabled.
TEST(FieldDialog, ExpressionsAndGeneratedFields)
{
    CScriptedPrompter prompter;
    CFieldDialog dialog(FieldInfo{}, Choices());
    dialog.show();
    Child<QLineEdit>(&dialog, "name")->setText("at");
    Child<QComboBox>(&dialog, "type")->setCurrentText("timestamp");
    // Choosing timestamp alone has to set these states: ON UPDATE is open to it, while
    // auto-increment and a character set are not.
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "onUpdate")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "autoIncrement")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(&dialog, "charset")->isEnabled());
    Child<QLineEdit>(&dialog, "length")->setText("3");
    Child<QLineEdit>(&dialog, "default")->setText("CURRENT_TIMESTAMP(3)");
    Child<QCheckBox>(&dialog, "defaultExpression")->setChecked(true);
    Child<QCheckBox>(&dialog, "onUpdate")->setChecked(true);
    PressOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Field().type, "timestamp(3)");
    EXPECT_TRUE(dialog.Field().defaultIsExpression);
    // The update expression takes its precision from the length box: length 3 gives
    // CURRENT_TIMESTAMP(3), in step with the type timestamp(3).
    EXPECT_EQ(dialog.Field().onUpdate, "CURRENT_TIMESTAMP(3)");

    CFieldDialog generated(FieldInfo{}, Choices());
    generated.show();
    Child<QLineEdit>(&generated, "name")->setText("g");
    Child<QComboBox>(&generated, "type")->setCurrentText("int");
    Child<QComboBox>(&generated, "generated")->setCurrentText("STORED");
    // A generated column takes its value from the expression, so the default box is closed and the
    // returned default must be empty.
    EXPECT_FALSE(Child<QLineEdit>(&generated, "default")->isEnabled());
    PressOk(generated);
    // The prompter is shared with the first dialog, so the newest message is the one to look at.
    EXPECT_EQ(prompter.Texts().back(), "Expression is a required");
    Child<QLineEdit>(&generated, "expression")->setText("`a` + 1");
    PressOk(generated);
    ASSERT_EQ(generated.result(), QDialog::Accepted);
    // The expression text and the storage kind travel separately: "generated" holds the
    // expression, and "stored" is true because STORED was chosen.
    EXPECT_EQ(generated.Field().generated, "`a` + 1");
    EXPECT_TRUE(generated.Field().stored);
    EXPECT_EQ(generated.Field().defaultValue, "");
}

class ParamDialogOk : public ::testing::TestWithParam<OkCase>
{
};

// Unlike the field dialog, the type is picked from a fixed list by index, and the length text is
// put in parentheses as it was typed.
TEST_P(ParamDialogOk, AppendsTheLengthForEveryType)
{
    CScriptedPrompter prompter;
    CParamDialog dialog("function");
    dialog.show();
    Child<QLineEdit>(&dialog, "name")->setText("p");
    auto* type = Child<QComboBox>(&dialog, "type");
    // findText returns -1 for a name that is not in the list. That would clear the selection, and
    // OK would then ask for a type.
    type->setCurrentIndex(type->findText(GetParam().type));
    Child<QLineEdit>(&dialog, "length")->setText(GetParam().length);
    PressOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Param().name, "p");
    EXPECT_EQ(dialog.Param().type, GetParam().stored);
    // A function's parameter has no direction, so its mode comes back empty.
    EXPECT_EQ(dialog.Param().mode, "");
}

// "20abc" comes back as varchar(20abc), so the length is not cut down to its digits. An empty
// length, and the 0 given with date, add no parentheses.
INSTANTIATE_TEST_SUITE_P(Lengths, ParamDialogOk,
                         ::testing::Values(OkCase{"integer", "11", "integer(11)"},
                                           OkCase{"varchar", "20abc", "varchar(20abc)"},
                                           OkCase{"date", "0", "date"}, OkCase{"real", "", "real"}));

TEST(ParamDialog, FunctionHasNoModeAndProcedureNeedsOne)
{
    CScriptedPrompter prompter;
    // The kind is given here in capitals and elsewhere in small letters, and both spellings must
    // be understood.
    CParamDialog function("FUNCTION");
    EXPECT_EQ(function.windowTitle(), "Parameter");
    EXPECT_FALSE(Child<QComboBox>(&function, "mode")->isEnabled());
    EXPECT_EQ(Entries(*Child<QComboBox>(&function, "type")), kTypes);

    CParamDialog procedure("procedure");
    auto* mode = Child<QComboBox>(&procedure, "mode");
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(Entries(*mode), (QStringList{"IN", "INOUT", "OUT"}));
    // Nothing is preselected for a procedure, so the user has to choose a mode. OK checks this
    // last, after the name and the type.
    EXPECT_EQ(mode->currentIndex(), -1);

    // Three presses give three messages: with nothing filled in, with the name set, and with name,
    // type and length set but no mode.
    procedure.show();
    PressOk(procedure);
    Child<QLineEdit>(&procedure, "name")->setText("a");
    PressOk(procedure);
    auto* type = Child<QComboBox>(&procedure, "type");
    type->setCurrentIndex(type->findText("varchar"));
    Child<QLineEdit>(&procedure, "length")->setText("20");
    PressOk(procedure);
    EXPECT_TRUE(procedure.isVisible());
    EXPECT_EQ(prompter.Texts(), (std::vector<QString>{"Name is a required", "Type is a required",
                                                      "In/Out specification is a required"}));
    for (const auto& asked : prompter.Messages())
        EXPECT_EQ(asked.caption, "Message");

    // The refused presses left the dialog open with its input intact, so adding the mode is enough
    // to have it accepted.
    mode->setCurrentIndex(mode->findText("OUT"));
    PressOk(procedure);
    ASSERT_EQ(procedure.result(), QDialog::Accepted);
    EXPECT_EQ(procedure.Param().name, "a");
    EXPECT_EQ(procedure.Param().type, "varchar(20)");
    EXPECT_EQ(procedure.Param().mode, "OUT");
}

// A fresh dialog is used for each button, since a click ends it. The kind is read after it closes
// and is empty after a cancel, which is how a caller can tell that no routine was chosen.
TEST(RoutineTypeDlg, EachButtonChoosesItsKindAndCancelChoosesNone)
{
    for (const auto& [button, kind] : {std::pair{"procedure", "PROCEDURE"}, {"function", "FUNCTION"}}) {
        CRoutineTypeDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), "Select type of routine");
        dialog.show();
        Child<QPushButton>(&dialog, button)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Kind(), kind);
    }
    CRoutineTypeDlg cancelled;
    cancelled.show();
    // The dialog must be wider than its title measured in its own font. It is shown first so that
    // the layout has given it its real width.
    EXPECT_GT(cancelled.width(), cancelled.fontMetrics().horizontalAdvance(cancelled.windowTitle()));
    Child<QPushButton>(&cancelled, "cancel")->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.Kind(), "");
}

} // namespace
