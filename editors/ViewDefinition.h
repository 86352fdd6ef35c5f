#pragma once
// The view editor's definition, its loader and its script.

#include "editors/BuildOutcome.h"

#include <string>

class CDBSession;

enum class CheckOption { None, Local, Cascade };

struct ViewDefinition
{
    // Server view the editor was opened on; empty for a new view.
    std::string existingName;
    CheckOption checkOption = CheckOption::None;
    // The SELECT text as typed.
    std::string body;
};

// Reads the check option and definition of a view of the current database.
// Both texts stay empty when the view is not found exactly once; a failed
// query also leaves its text in error. True when found.
bool LoadViewDefinition(CDBSession& session, const std::string& name,
                        std::string& checkOption, std::string& definition, std::string& error);

// The check option named by a CHECK_OPTION text: LOCAL, CASCADED, anything else None.
CheckOption CheckOptionFromText(const std::string& text);

// The CREATE VIEW script for the name-box text (CREATE OR REPLACE for an existing view).
BuildOutcome BuildViewScript(const std::string& nameText, const ViewDefinition& view);
