/*
 * Quotes identifiers and examines SQL by its words, without parsing it. SqlWords makes one pass
 * from left to right, and IsRepeatableSelect judges a statement by those words alone: the first
 * must be a reading verb, and no word or pair may be one that acts. Quoted texts and comments
 * therefore do not sway that verdict, whereas ContainsNoCase searches the raw text, quotes and
 * comments included.
 */
#include "db/SqlText.h"

#include <algorithm>
#include <cctype>

std::string QuoteIdentifier(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '`';
    for (char c : name) {
        if (c == '`')
            quoted += '`';
        quoted += c;
    }
    quoted += '`';
    return quoted;
}

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    // Matches inside longer words too: NAMES is found in "usernames". Only the text is raised to
    // upper case, so a lower-case letter in word never matches.
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 32 : a) == b;
           }) != text.end();
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> SqlWords(std::string_view text, size_t count)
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
            // A backslash skips the character after it, except in backquoted names. A doubled
            // quote needs no case of its own: 'it''s' is passed over as two adjacent quoted texts.
            // An unclosed quote runs to the end.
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
        } else if (c == ':' && i + 1 < text.size() && text[i + 1] == '=') {
            words.emplace_back(":=");
            i += 2;
        } else {
            ++i;
        }
    }
    return words;
}

bool IsRepeatableSelect(std::string_view statement)
{
    const std::vector<std::string> words = SqlWords(statement);
    if (words.empty())
        return false;
    static const char* const kReading[] = {"SELECT", "WITH", "VALUES", "TABLE", "SHOW", "DESC", "DESCRIBE", "EXPLAIN"};
    if (std::none_of(std::begin(kReading), std::end(kReading), [&](const char* verb) { return words[0] == verb; }))
        return false;
    // EXPLAIN ANALYZE runs the statement it explains.
    if (words[0] == "EXPLAIN" && words.size() > 1 && words[1] == "ANALYZE")
        return false;
    static const char* const kActing[] = {"INTO",         ":=",          "GET_LOCK", "RELEASE_LOCK", "RELEASE_ALL_LOCKS",
                                          "NEXTVAL",      "SETVAL",      "SLEEP",    "BENCHMARK",    "LAST_INSERT_ID",
                                          "LOCK"};
    // Bare words count wherever they stand, so a column named lock refuses the statement, while
    // the same name in backquotes never reaches this list.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (std::any_of(std::begin(kActing), std::end(kActing), [&](const char* acting) { return word == acting; }))
            return false;
        // After the last word, next is an empty string, so a closing FOR matches no pair.
        const std::string& next = i + 1 < words.size() ? words[i + 1] : std::string();
        if ((word == "FOR" && next == "UPDATE") || (word == "NEXT" && next == "VALUE"))
            return false;
    }
    return true;
}
