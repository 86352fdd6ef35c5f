#pragma once
// The process-wide objects, created in main() in this order: configuration
// store, session, tab manager, then the frame (which sets the frame pointer).

class CDBSession;
class CXmlConfig;
class IPrompter;
class ITabManager;

struct CAppObjects
{
    CXmlConfig* config = nullptr;
    CDBSession* session = nullptr;
    ITabManager* tabs = nullptr;
    // Message boxes and modal dialogs; null means the production QMessageBox one.
    IPrompter* prompter = nullptr;
};

inline CAppObjects& App()
{
    static CAppObjects objects;
    return objects;
}
