#pragma once
// A view's command table: each command the view takes, declared once with
// when it is enabled and what it does. The frame enables the menus and the
// tool bar from the active view's table and runs its commands through it.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

struct CViewCommand
{
    uint16_t id;
    // Null: always enabled.
    std::function<bool()> enabled;
    std::function<void()> run;
};

class CViewCommands
{
public:
    CViewCommands() = default;
    CViewCommands(std::initializer_list<CViewCommand> commands) : m_commands(commands) {}

    void Add(CViewCommand command) { m_commands.push_back(std::move(command)); }
    // The command of that id, or null when the view does not take it.
    const CViewCommand* Find(uint16_t id) const;
    // The view takes the command and it is enabled now.
    bool IsEnabled(uint16_t id) const;
    // Runs the command when it is enabled; false when it was not run.
    bool Run(uint16_t id) const;

private:
    std::vector<CViewCommand> m_commands;
};
