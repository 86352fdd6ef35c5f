#pragma once
// The read-only text below the editor showing the outcome of the last run.

#include <QPlainTextEdit>

class CSQLResultView : public QPlainTextEdit
{
public:
    explicit CSQLResultView(QWidget* parent = nullptr)
        : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
};
