#include "ui/ViewCommands.h"

const CViewCommand* CViewCommands::Find(uint16_t id) const
{
    for (const CViewCommand& command : m_commands)
        if (command.id == id)
            return &command;
    return nullptr;
}

bool CViewCommands::IsEnabled(uint16_t id) const
{
    const CViewCommand* command = Find(id);
    return command && (!command->enabled || command->enabled());
}

bool CViewCommands::Run(uint16_t id) const
{
    if (!IsEnabled(id))
        return false;
    Find(id)->run();
    return true;
}
