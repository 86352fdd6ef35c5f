#pragma once
// The view editor's definition, made from the view's catalogue row, and its script.

#include "editors/BuildOutcome.h"

#include <string>

struct SViewRow;

enum class CheckOption { None, Local, Cascade };

struct ViewDefinition
{
    // Server view the editor was opened on; empty for a new view.
    std::string existingName;
    CheckOption checkOption = CheckOption::None;
    // The SELECT text as typed.
    std::string body;
    // How the server holds an existing view; the replace carries what is known.
    std::string algorithm{}; // UNDEFINED, MERGE or TEMPTABLE
    std::string security{};  // DEFINER or INVOKER
    // The view's definer and the user whose replace becomes its definer (user@host).
    std::string definer{};
    std::string replacingUser{};

    // Takes the check option, the definition as body, and how the server
    // holds the view from its catalogue row.
    void Load(const SViewRow& row);
};

// The check option named by a CHECK_OPTION text: LOCAL, CASCADED, anything else None.
CheckOption CheckOptionFromText(const std::string& text);

// The CREATE VIEW script for the name-box text (CREATE OR REPLACE for an existing
// view, with its algorithm and SQL SECURITY, and a leading comment when another
// user becomes its definer).
BuildOutcome BuildViewScript(const std::string& nameText, const ViewDefinition& view);
