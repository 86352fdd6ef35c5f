/*
 * Answers message boxes and dialogs from two queues, first in first out, so that tests need no
 * user.
 */
#include "tests/support/ScriptedPrompter.h"

#include <QDialog>

CScriptedPrompter::CScriptedPrompter()
    : m_previous(SetPrompter(this))
{
}

CScriptedPrompter::~CScriptedPrompter() { SetPrompter(m_previous); }

std::vector<QString> CScriptedPrompter::Texts() const
{
    std::vector<QString> texts;
    for (const Asked& asked : m_messages)
        texts.push_back(asked.text);
    return texts;
}

int CScriptedPrompter::Message(QWidget*, const QString& text, const QString& caption,
                               EButtons buttons)
{
    m_messages.push_back({text, caption, buttons});
    if (m_answers.empty())
        return IDOK;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int CScriptedPrompter::RunDialog(QDialog& dialog)
{
    if (m_dialogs.empty())
        return QDialog::Rejected;
    auto handler = std::move(m_dialogs.front());
    // Taken off the queue before it runs, so a dialog opened from within the handler gets the next
    // one.
    m_dialogs.pop_front();
    // A handler that closes the dialog in no way thus yields Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    handler(dialog);
    dialog.hide();
    return dialog.result();
}
