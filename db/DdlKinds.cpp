/*
 * Scans the leading words of a statement to tell which kinds of listed object it may have changed;
 * an empty result means none.
 */
#include "db/DdlKinds.h"

#include "db/SqlText.h"

#include <array>
#include <string>

std::vector<EObjectKind> DdlObjectKinds(std::string_view statement, const SqlModes& modes)
{
    // Enough for CREATE OR REPLACE ALGORITHM = x DEFINER = u @ h SQL SECURITY y VIEW.
    const std::vector<std::string> words = SqlWords(statement, modes, 14);
    if (words.empty())
        return {};
    const std::string& verb = words[0];
    if (verb != "CREATE" && verb != "ALTER" && verb != "DROP" && verb != "RENAME")
        return {};
    // The first known keyword decides: CREATE TEMPORARY TABLE passes over TEMPORARY and gives
    // Table.
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "TABLE" || word == "TABLES") {
            // RENAME TABLE also renames views, and the statement doesn't show which it names, so
            // both kinds are returned.
            if (verb == "RENAME")
                return {EObjectKind::Table, EObjectKind::View};
            return {EObjectKind::Table};
        }
        if (word == "VIEW")
            return {EObjectKind::View};
        if (word == "PROCEDURE" || word == "FUNCTION")
            return {EObjectKind::Routine};
        // Objects no browser lists.
        static constexpr std::array<std::string_view, 14> kOthers = {
            "INDEX", "TRIGGER", "EVENT", "DATABASE", "SCHEMA", "USER", "ROLE", "SERVER",
            "SEQUENCE", "TABLESPACE", "LOGFILE", "PACKAGE", "SPATIAL", "FULLTEXT"};
        // Stopping here keeps a later TABLE, such as one in an event's body, from being taken as
        // the object.
        for (std::string_view other : kOthers)
            if (word == other)
                return {};
    }
    return {};
}
