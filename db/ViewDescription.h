#pragma once
// What the catalogue says about one view of the current database, as one
// named row.

#include <string>

class CDBSession;

// The view's row of INFORMATION_SCHEMA.VIEWS.
struct SViewRow
{
    // NONE, LOCAL or CASCADED.
    std::string checkOption;
    // VIEW_DEFINITION: the SELECT as the server keeps it.
    std::string definition;
    // UNDEFINED, MERGE or TEMPTABLE; listed on MariaDB only (empty elsewhere).
    std::string algorithm;
    // DEFINER or INVOKER.
    std::string security;
    // The view's definer, and the user reading it (CURRENT_USER()), who
    // becomes the definer of a replace; both user@host.
    std::string definer;
    std::string currentUser;
};

// Reads the view of the current database. False when it is not found exactly
// once; a failed query also leaves its text in error (empty otherwise).
bool ReadViewRow(CDBSession& session, const std::string& view, SViewRow& row, std::string& error);
