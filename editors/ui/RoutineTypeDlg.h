#pragma once
// "Select type of routine": asks whether a new routine is a procedure or a function.

#include <QDialog>
#include <string>

class CRoutineTypeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CRoutineTypeDlg(QWidget* parent = nullptr);

    // "PROCEDURE" or "FUNCTION" after OK; empty otherwise.
    const std::string& Kind() const { return m_strKind; }

private:
    void Choose(const char* kind);

    std::string m_strKind;
};

class QWidget;

// Asks the kind of a new routine: "PROCEDURE" or "FUNCTION", empty when the
// question was cancelled.
std::string AskRoutineKind(QWidget* owner);
