#pragma once
// The one seam for message boxes and modal dialogs, so tests can answer them.

class QDialog;
class QString;
class QWidget;

enum class EButtons { Ok, YesNo, YesNoCancel };

// Answers of a message box.
enum EAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IPrompter
{
public:
    virtual ~IPrompter() = default;
    // A modal message box owned by owner; returns the button pressed.
    virtual int Message(QWidget* owner, const QString& text, const QString& caption,
                        EButtons buttons) = 0;
    // Runs a modal dialog; returns its result (QDialog::Accepted or Rejected).
    virtual int RunDialog(QDialog& dialog) = 0;
};

// The prompter in use: the one set, else the QMessageBox one.
IPrompter& Prompter();
// Sets the prompter in use (null: the QMessageBox one); returns the one before.
IPrompter* SetPrompter(IPrompter* prompter);
