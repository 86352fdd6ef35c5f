/*
 * Shows a small window with one button per kind of routine and returns the kind picked as a SQL
 * word. Each of the two kind buttons stores its word through Choose and accepts the dialog; Cancel
 * rejects it and stores nothing. AskRoutineKind runs the dialog through Prompter and turns an
 * outcome other than Accepted into an empty string.
 */
#include "editors/ui/RoutineTypeDlg.h"

#include "ui/Prompter.h"

#include <QPushButton>
#include <QVBoxLayout>

CRoutineTypeDlg::CRoutineTypeDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select type of routine"));
    auto* procedure = new QPushButton(QStringLiteral("Create procedure"), this);
    auto* function = new QPushButton(QStringLiteral("Create function"), this);
    procedure->setObjectName(QStringLiteral("procedure"));
    function->setObjectName(QStringLiteral("function"));
    connect(procedure, &QPushButton::clicked, this, [this] { Choose("PROCEDURE"); });
    connect(function, &QPushButton::clicked, this, [this] { Choose("FUNCTION"); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(procedure);
    layout->addWidget(function);
    layout->addWidget(cancel);
    // Wide enough for the title beside the window's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 8 * fontMetrics().averageCharWidth() + 96);
}

void CRoutineTypeDlg::Choose(const char* kind)
{
    // The word is stored before accept(), so it is in place once the dialog reports Accepted.
    m_strKind = kind;
    accept();
}

std::string AskRoutineKind(QWidget* owner)
{
    CRoutineTypeDlg dialog(owner);
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return {};
    return dialog.Kind();
}
