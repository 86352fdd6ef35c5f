// The field, parameter and routine type dialogs on their own: what they show,
// what OK checks and what they return.

#include "tests/editors_ui/EditorFixture.h"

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

// The entries in list order, which matters because a lookup takes the first one that matches.
const QStringList kTypes = {"bigint", "character", "datalink", "date",      "double", "integer",
                            "real",   "smallint",  "time",     "timestamp", "varchar"};

// An empty selected text means that no entry is chosen, as a combo box without a current index
// returns an empty string.
struct EditCase
{
    const char* type;
    const char* selected;
    const char* length;
};

class FieldDialogEditMode : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(FieldDialogEditMode, SelectsTheFirstMatchingTypeFromTheSecondEntry)
{
    FieldInfo field;
    field.name = "f";
    field.type = GetParam().type;
    // A field that already has a type opens the dialog with that type looked up and its length
    // split off.
    CFieldDialog dialog(field);
    EXPECT_EQ(Child<QComboBox>(&dialog, "type")->currentText(), GetParam().selected);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "length")->text(), GetParam().length);
}

// The part before the parenthesis has to begin an entry: char finds character and int finds
// integer. Where nothing matches, as for tinyint(4) or decimal(10,2), the length stays empty as
// well. A length of 0, as in double(0), also shows as empty.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldDialogEditMode,
    ::testing::Values(EditCase{"int(11)", "integer", "11"}, EditCase{"tinyint(4)", "", ""},
                      EditCase{"varchar(20)", "varchar", "20"}, EditCase{"char(5)", "character", "5"},
                      EditCase{"decimal(10,2)", "", ""}, EditCase{"time", "time", ""},
                      EditCase{"TIMESTAMP", "timestamp", ""}, EditCase{"bigint(20)", "bigint", "20"},
                      EditCase{"d", "datalink", ""}, EditCase{"b", "bigint", ""},
                      EditCase{"text", "", ""}, EditCase{"double(0)", "double", ""}));

TEST(FieldDialog, AddModeStartsEmptyWithTheTypeList)
{
    CFieldDialog dialog(FieldInfo{});
    EXPECT_EQ(dialog.windowTitle(), "Field");
    auto* type = Child<QComboBox>(&dialog, "type");
    EXPECT_EQ(Entries(*type), kTypes);
    // Nothing is chosen in advance, so OK can insist on a type.
    EXPECT_EQ(type->currentIndex(), -1);
    EXPECT_TRUE(Child<QLineEdit>(&dialog, "name")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(&dialog, "name")->text(), "");
}

// The type picked, the length typed and the type text expected back. The field and parameter tests
// share it, though they treat the length differently.
struct OkCase
{
    const char* type;
    const char* length;
    const char* stored;
};

class FieldDialogOk : public ::testing::TestWithParam<OkCase>
{
};

TEST_P(FieldDialogOk, AppendsTheLengthOnlyForCharacterAndVarchar)
{
    // Collects the messages the dialog raises, so the test can show at the end that there were
    // none.
    CScriptedPrompter prompter;
    CFieldDialog dialog(FieldInfo{});
    dialog.show();
    // Fills the inputs and also presses OK, which is why the result can be checked right after it.
    FillFieldDialog(dialog, "f", GetParam().type, GetParam().length, true, "'d'");
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Field().name, "f");
    EXPECT_EQ(dialog.Field().type, GetParam().stored);
    EXPECT_TRUE(dialog.Field().allowNull);
    EXPECT_EQ(dialog.Field().defaultValue, "'d'");
    EXPECT_FALSE(dialog.Field().isKey);
    EXPECT_TRUE(prompter.Messages().empty());
}

// The length is dropped for integer and double even when it is a valid number. For varchar it is
// kept as typed if it reads as a number other than 0, so "20abc" stays whole while " +x" reads as
// 0 and is left out.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FieldDialogOk,
    ::testing::Values(OkCase{"varchar", "20", "varchar(20)"}, OkCase{"varchar", "0", "varchar"},
                      OkCase{"varchar", "", "varchar"}, OkCase{"varchar", "20abc", "varchar(20abc)"},
                      OkCase{"varchar", " +x", "varchar"}, OkCase{"character", "5", "character(5)"},
                      OkCase{"integer", "11", "integer"}, OkCase{"double", "8", "double"}));

// Each press stops at the first thing missing, so the empty form asks only for the name, and the
// second press, with a name set, asks only for the type.
TEST(FieldDialog, OkAsksForTheNameThenTheTypeAndStaysOpen)
{
    CScriptedPrompter prompter;
    CFieldDialog dialog(FieldInfo{});
    dialog.show();
    PressOk(dialog);
    Child<QLineEdit>(&dialog, "name")->setText("f");
    PressOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the value a QDialog holds before it is closed, so the visibility check
    // above is what shows that it stayed open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_EQ(prompter.Messages()[0].text, "Name is a required");
    EXPECT_EQ(prompter.Messages()[1].text, "Type is a required");
    for (const auto& asked : prompter.Messages())
        EXPECT_EQ(asked.caption, "Message");
}

class ParamDialogOk : public ::testing::TestWithParam<OkCase>
{
};

// Unlike the field dialog, this one appends the length to types such as integer too, giving
// integer(11). A length of 0 or none is still left out.
TEST_P(ParamDialogOk, AppendsTheLengthForEveryType)
{
    CScriptedPrompter prompter;
    CParamDialog dialog("function");
    dialog.show();
    Child<QLineEdit>(&dialog, "name")->setText("p");
    auto* type = Child<QComboBox>(&dialog, "type");
    // A text not in the list gives index -1, which would clear the selection and make OK ask for a
    // type.
    type->setCurrentIndex(type->findText(GetParam().type));
    Child<QLineEdit>(&dialog, "length")->setText(GetParam().length);
    PressOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Param().name, "p");
    EXPECT_EQ(dialog.Param().type, GetParam().stored);
    // A function's parameter has no mode, so it stays empty and OK does not ask for one.
    EXPECT_EQ(dialog.Param().mode, "");
}

INSTANTIATE_TEST_SUITE_P(Lengths, ParamDialogOk,
                         ::testing::Values(OkCase{"integer", "11", "integer(11)"},
                                           OkCase{"varchar", "20abc", "varchar(20abc)"},
                                           OkCase{"date", "0", "date"}, OkCase{"real", "", "real"}));

TEST(ParamDialog, FunctionHasNoModeAndProcedureNeedsOne)
{
    CScriptedPrompter prompter;
    // Written in capitals here and in small letters in the test above; the routine kind is
    // accepted either way.
    CParamDialog function("FUNCTION");
    EXPECT_EQ(function.windowTitle(), "Parameter");
    EXPECT_FALSE(Child<QComboBox>(&function, "mode")->isEnabled());
    EXPECT_EQ(Entries(*Child<QComboBox>(&function, "type")), kTypes);

    CParamDialog procedure("procedure");
    auto* mode = Child<QComboBox>(&procedure, "mode");
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(Entries(*mode), (QStringList{"IN", "INOUT", "OUT"}));
    // No mode is chosen in advance, so a procedure's parameter cannot silently become IN.
    EXPECT_EQ(mode->currentIndex(), -1);

    procedure.show();
    // Three presses follow, each with one more input filled in, so each raises exactly one
    // message. Their order shows that name is checked before type and type before mode.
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

    // The dialog is still open with its earlier entries, so supplying the mode is enough for OK to
    // accept them all.
    mode->setCurrentIndex(mode->findText("OUT"));
    PressOk(procedure);
    ASSERT_EQ(procedure.result(), QDialog::Accepted);
    EXPECT_EQ(procedure.Param().name, "a");
    EXPECT_EQ(procedure.Param().type, "varchar(20)");
    EXPECT_EQ(procedure.Param().mode, "OUT");
}

TEST(RoutineTypeDlg, EachButtonChoosesItsKindAndCancelChoosesNone)
{
    // The first element names std::pair so that the type of the list can be deduced; the second
    // then needs only braces.
    for (const auto& [button, kind] : {std::pair{"procedure", "PROCEDURE"}, {"function", "FUNCTION"}}) {
        // A new dialog for each button, so that a kind chosen earlier cannot carry over.
        CRoutineTypeDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), "Select type of routine");
        dialog.show();
        Child<QPushButton>(&dialog, button)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Kind(), kind);
    }
    CRoutineTypeDlg cancelled;
    cancelled.show();
    // Closes the dialog without a button having been pressed; the empty kind tells the caller that
    // nothing was chosen.
    cancelled.reject();
    EXPECT_EQ(cancelled.Kind(), "");
}

} // namespace
