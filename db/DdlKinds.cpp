#include "db/DdlKinds.h"

#include <array>
#include <cctype>
#include <string>

namespace {

// The first words of a statement in upper case; comments, quoted texts and
// punctuation are passed over.
std::vector<std::string> LeadingWords(std::string_view text, size_t count)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size() && words.size() < count) {
        const char c = text[i];
        if (c == '-' && text.substr(i, 3) == "-- ") {
            i = text.find('\n', i);
            i = i == std::string_view::npos ? text.size() : i + 1;
        } else if (c == '#') {
            i = text.find('\n', i);
            i = i == std::string_view::npos ? text.size() : i + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            i = i == std::string_view::npos ? text.size() : i + 2;
        } else if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\' && c != '`')
                    ++i;
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            std::string word;
            for (; i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                       text[i] == '$');
                 ++i)
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            words.push_back(std::move(word));
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

std::vector<EObjectKind> DdlObjectKinds(std::string_view statement)
{
    // Enough for CREATE OR REPLACE ALGORITHM = x DEFINER = u @ h SQL SECURITY y VIEW.
    const std::vector<std::string> words = LeadingWords(statement, 14);
    if (words.empty())
        return {};
    const std::string& verb = words[0];
    if (verb != "CREATE" && verb != "ALTER" && verb != "DROP" && verb != "RENAME")
        return {};
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "TABLE" || word == "TABLES") {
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
        for (std::string_view other : kOthers)
            if (word == other)
                return {};
    }
    return {};
}
