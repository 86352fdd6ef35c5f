#pragma once
// A prompter that answers from a script and records what was asked.
// Constructing it installs it as the prompter in use; destroying it restores the old one.

#include "ui/Prompter.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QDialog;

class CScriptedPrompter : public IPrompter
{
public:
    struct Asked
    {
        QString text;
        QString caption;
        EButtons buttons;
    };

    CScriptedPrompter();
    ~CScriptedPrompter() override;

    // The next message box is answered with this (IDOK when nothing is queued).
    void Answer(int answer) { m_answers.push_back(answer); }
    // The next modal dialog is shown (not modal) and handed to this function,
    // which fills its widgets and presses its buttons; RunDialog then returns
    // the dialog's result. With nothing queued a dialog is rejected.
    void OnDialog(std::function<void(QDialog&)> handler) { m_dialogs.push_back(std::move(handler)); }

    const std::vector<Asked>& Messages() const { return m_messages; }
    std::vector<QString> Texts() const;
    void Clear() { m_messages.clear(); }
    size_t PendingAnswers() const { return m_answers.size(); }
    size_t PendingDialogs() const { return m_dialogs.size(); }

    int Message(QWidget* owner, const QString& text, const QString& caption,
                EButtons buttons) override;
    int RunDialog(QDialog& dialog) override;

private:
    IPrompter* m_previous;
    std::deque<int> m_answers;
    std::deque<std::function<void(QDialog&)>> m_dialogs;
    std::vector<Asked> m_messages;
};
