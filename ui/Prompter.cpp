/*
 * Puts message boxes and modal dialogs behind one replaceable object: Prompter() looks at
 * g_prompter on each call and falls back to the QMessageBox version while it is null.
 */
#include "ui/Prompter.h"

#include <QDialog>
#include <QMessageBox>

namespace {

class CMessageBoxPrompter : public IPrompter
{
public:
    int Message(QWidget* owner, const QString& text, const QString& caption,
                EButtons buttons) override
    {
        QMessageBox box(owner);
        box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Tabulant") : caption);
        box.setText(text);
        switch (buttons) {
        case EButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case EButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case EButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Ok:
            return IDOK;
        default:
            // Cancel and any other result land here: an Ok box still answers IDOK, a YesNo box
            // IDNO, a YesNoCancel box IDCANCEL.
            return buttons == EButtons::Ok ? IDOK : (buttons == EButtons::YesNo ? IDNO : IDCANCEL);
        }
    }

    int RunDialog(QDialog& dialog) override { return dialog.exec(); }
};

// Not owned: whoever sets a prompter keeps it alive while it is in use, and can put back the one
// SetPrompter returned.
IPrompter* g_prompter = nullptr;

} // namespace

IPrompter& Prompter()
{
    static CMessageBoxPrompter standard;
    return g_prompter ? *g_prompter : standard;
}

IPrompter* SetPrompter(IPrompter* prompter)
{
    IPrompter* previous = g_prompter;
    g_prompter = prompter;
    return previous;
}
