/*
 * Holds the small widget helpers shared by the editor tabs and their dialogs.
 */
#include "editors/ui/EditorForm.h"

#include "editors/TypeNames.h"

#include <QApplication>
#include <QComboBox>

CEditorForm::CEditorForm(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

QWidget* DialogOwner(QWidget* form)
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : form;
}

void AddTypeNames(QComboBox& box)
{
    for (std::string_view name : kTypeNames)
        box.addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // Qt selects the first item added to an empty box; without this reset bigint would look
    // chosen.
    box.setCurrentIndex(-1);
}
