/*
 * Writes names and values as SQL text and answers questions about existing SQL. The writing half
 * works byte by byte: SqlName leaves a name bare or hands it to QuoteIdentifier, and
 * AppendStringLiteral does the escaping for both literal functions. The reading half mostly runs
 * CSqlTokenizer over a statement, so that quoted text and comments are not taken for code, and
 * IsRepeatableSelect judges the words SqlWords collects. The modes passed in decide where quotes
 * end, so they have to match the server the text is for. No state is kept between calls.
 */
#include "db/SqlText.h"

#include "db/SqlTokenizer.h"

#include <algorithm>
#include <cctype>
#include <iterator>

std::string QuoteIdentifier(std::string_view name)
{
    std::string quoted;
    // Room for the name and its two quotes; each backquote inside adds one byte more, as a`b
    // becomes `a``b`.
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

namespace {

// Sorted, for a binary search.
constexpr std::string_view kReservedWords[] = {
    "ACCESSIBLE", "ADD", "ALL", "ALTER", "ANALYZE", "AND", "AS", "ASC", "ASENSITIVE", "BEFORE",
    "BETWEEN", "BIGINT", "BINARY", "BLOB", "BOTH", "BY", "CALL", "CASCADE", "CASE", "CHANGE",
    "CHAR", "CHARACTER", "CHECK", "COLLATE", "COLUMN", "CONDITION", "CONSTRAINT", "CONTINUE",
    "CONVERT", "CREATE", "CROSS", "CUBE", "CUME_DIST", "CURRENT_DATE", "CURRENT_ROLE",
    "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE", "DATABASES",
    "DAY_HOUR", "DAY_MICROSECOND", "DAY_MINUTE", "DAY_SECOND", "DEC", "DECIMAL", "DECLARE",
    "DEFAULT", "DELAYED", "DELETE", "DELETE_DOMAIN_ID", "DENSE_RANK", "DESC", "DESCRIBE",
    "DETERMINISTIC", "DISTINCT", "DISTINCTROW", "DIV", "DOUBLE", "DO_DOMAIN_IDS", "DROP", "DUAL",
    "EACH", "ELSE", "ELSEIF", "EMPTY", "ENCLOSED", "ESCAPED", "EXCEPT", "EXISTS", "EXIT",
    "EXPLAIN", "FALSE", "FETCH", "FIRST_VALUE", "FLOAT", "FLOAT4", "FLOAT8", "FOR", "FORCE",
    "FOREIGN", "FROM", "FULLTEXT", "FUNCTION", "GENERAL", "GENERATED", "GET", "GRANT", "GROUP",
    "GROUPING", "GROUPS", "HAVING", "HIGH_PRIORITY", "HOUR_MICROSECOND", "HOUR_MINUTE",
    "HOUR_SECOND", "IF", "IGNORE", "IGNORE_DOMAIN_IDS", "IGNORE_SERVER_IDS", "IN", "INDEX",
    "INFILE", "INNER", "INOUT", "INSENSITIVE", "INSERT", "INT", "INT1", "INT2", "INT3", "INT4",
    "INT8", "INTEGER", "INTERSECT", "INTERVAL", "INTO", "IO_AFTER_GTIDS", "IO_BEFORE_GTIDS", "IS",
    "ITERATE", "JOIN", "JSON_TABLE", "KEY", "KEYS", "KILL", "LAG", "LAST_VALUE", "LATERAL", "LEAD",
    "LEADING", "LEAVE", "LEFT", "LIKE", "LIMIT", "LINEAR", "LINES", "LOAD", "LOCALTIME",
    "LOCALTIMESTAMP", "LOCK", "LONG", "LONGBLOB", "LONGTEXT", "LOOP", "LOW_PRIORITY",
    "MASTER_BIND", "MASTER_HEARTBEAT_PERIOD", "MASTER_SSL_VERIFY_SERVER_CERT", "MATCH", "MAXVALUE",
    "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MIDDLEINT", "MINUTE_MICROSECOND", "MINUTE_SECOND",
    "MOD", "MODIFIES", "NATURAL", "NOT", "NO_WRITE_TO_BINLOG", "NTH_VALUE", "NTILE", "NULL",
    "NUMERIC", "OF", "OFFSET", "ON", "OPTIMIZE", "OPTIMIZER_COSTS", "OPTION", "OPTIONALLY", "OR",
    "ORDER", "OUT", "OUTER", "OUTFILE", "OVER", "PAGE_CHECKSUM", "PARSE_VCOL_EXPR", "PARTITION",
    "PERCENT_RANK", "PRECISION", "PRIMARY", "PROCEDURE", "PURGE", "RANGE", "RANK", "READ", "READS",
    "READ_WRITE", "REAL", "RECURSIVE", "REFERENCES", "REF_SYSTEM_ID", "REGEXP", "RELEASE",
    "RENAME", "REPEAT", "REPLACE", "REQUIRE", "RESIGNAL", "RESTRICT", "RETURN", "RETURNING",
    "REVOKE", "RIGHT", "RLIKE", "ROW", "ROWS", "ROW_NUMBER", "SCHEMA", "SCHEMAS",
    "SECOND_MICROSECOND", "SELECT", "SENSITIVE", "SEPARATOR", "SET", "SHOW", "SIGNAL", "SLOW",
    "SMALLINT", "SPATIAL", "SPECIFIC", "SQL", "SQLEXCEPTION", "SQLSTATE", "SQLWARNING",
    "SQL_BIG_RESULT", "SQL_CALC_FOUND_ROWS", "SQL_SMALL_RESULT", "SSL", "STARTING",
    "STATS_AUTO_RECALC", "STATS_PERSISTENT", "STATS_SAMPLE_PAGES", "STORED", "STRAIGHT_JOIN",
    "SYSTEM", "TABLE", "TERMINATED", "THEN", "TINYBLOB", "TINYINT", "TINYTEXT", "TO", "TRAILING",
    "TRIGGER", "TRUE", "UNDO", "UNION", "UNIQUE", "UNLOCK", "UNSIGNED", "UPDATE", "USAGE", "USE",
    "USING", "UTC_DATE", "UTC_TIME", "UTC_TIMESTAMP", "VALUES", "VARBINARY", "VARCHAR",
    "VARCHARACTER", "VARYING", "VIRTUAL", "WHEN", "WHERE", "WHILE", "WINDOW", "WITH", "WRITE",
    "XOR", "YEAR_MONTH", "ZEROFILL"};

} // namespace

bool IsReservedWord(std::string_view word)
{
    // The table is in upper case, so the word is raised in a copy before the search.
    std::string upper(word);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The search relies on byte order, in which '_' comes after the capital letters: DOUBLE stands
    // before DO_DOMAIN_IDS. A word added out of that order could be missed, or hide others.
    return std::binary_search(std::begin(kReservedWords), std::end(kReservedWords), std::string_view(upper));
}

std::string SqlName(std::string_view name)
{
    // Bytes outside ASCII fail this test, so a name with an accented letter is quoted. So is an
    // empty one.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
    // A name such as 2024 passes the character test but would be read as a number when bare.
    const bool digitsOnly = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (plain && !digitsOnly && !IsReservedWord(name))
        return std::string(name);
    return QuoteIdentifier(name);
}

void AppendStringLiteral(std::string& out, std::string_view text, const SqlModes& modes)
{
    // The length is given because the list contains a NUL, where a view made from the pointer
    // alone would end. Without backslash escapes a backslash is an ordinary byte, so the single
    // quote is all that needs care.
    const std::string_view special = modes.noBackslashEscapes ? std::string_view("'")
                                                              : std::string_view("'\"\\\0\n\r\x1A", 7);
    out += '\'';
    for (size_t at = 0; at < text.size();) {
        // Finds the next byte to escape and copies the run before it in one piece; when none is
        // left, min turns npos into the text's size. For it's the run "it" is copied, then \' (or
        // '' without backslash escapes), then the run "s".
        const size_t stop = std::min(text.find_first_of(special, at), text.size());
        out.append(text, at, stop - at);
        if (stop == text.size())
            break;
        switch (text[stop]) {
        case '\'': out += modes.noBackslashEscapes ? "''" : "\\'"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\0': out += "\\0"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // Ctrl-Z is the one byte of the list without a case above.
        default: out += "\\Z"; break;
        }
        at = stop + 1;
    }
    out += '\'';
}

std::string SqlStringLiteral(std::string_view text, bool noBackslashEscapes)
{
    std::string literal;
    literal.reserve(text.size() + 2);
    // ansiQuotes can stay at its default, since the literal is written in single quotes and
    // AppendStringLiteral does not look at that mode.
    AppendStringLiteral(literal, text, SqlModes{.noBackslashEscapes = noBackslashEscapes});
    return literal;
}

bool VersionAtLeast(std::string_view version, int major, int minor, int patch)
{
    // MariaDB may report itself behind a "5.5.5-" for old clients.
    if (version.substr(0, 6) == "5.5.5-")
        version.remove_prefix(6);
    // Parts the text lacks stay 0, so "8.0" counts as 8.0.0 and a text that does not start with a
    // digit as 0.0.0.
    int parts[3] = {0, 0, 0};
    size_t i = 0;
    // Reads up to three numbers, each followed by a dot if another is to come. "10.11.6-MariaDB"
    // gives 10, 11 and 6, and the suffix is left unread.
    for (int& part : parts) {
        if (i >= version.size() || version[i] < '0' || version[i] > '9')
            break;
        for (; i < version.size() && version[i] >= '0' && version[i] <= '9'; ++i)
            part = part * 10 + (version[i] - '0');
        if (i < version.size() && version[i] == '.')
            ++i;
        else
            break;
    }
    const int wanted[3] = {major, minor, patch};
    // Compares part by part as numbers, the first difference deciding: 10.11 is at least 10.5
    // because 11 exceeds 5, where a comparison of the texts would say otherwise.
    return std::lexicographical_compare(wanted, wanted + 3, parts, parts + 3) ||
           std::equal(wanted, wanted + 3, parts);
}

std::string UnquoteName(std::string_view quoted)
{
    std::string name;
    if (quoted.empty())
        return name;
    // Whatever byte comes first is taken as the quote, so callers must pass the quoted form; a
    // bare name would lose its first letter.
    const char quote = quoted[0];
    // An unclosed name has no closing quote to take off.
    const size_t end = quoted.size() > 1 && quoted.back() == quote ? quoted.size() - 1 : quoted.size();
    // Each doubled quote is added once and its twin skipped: `a``b` gives a`b. The bound on i + 1
    // keeps the closing quote from being taken for a twin. Backslashes are copied as they stand.
    for (size_t i = 1; i < end; ++i) {
        name += quoted[i];
        if (quoted[i] == quote && i + 1 < end && quoted[i + 1] == quote)
            ++i;
    }
    return name;
}

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    // Just the text's side is raised, so a word containing lower-case letters can never match.
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 32 : a) == b;
           }) != text.end();
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes b's length on trust. The casts keep
    // bytes above 0x7F from reaching tolower as negative values, for which its behaviour is
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> SqlWords(std::string_view text, const SqlModes& modes, size_t count)
{
    std::vector<std::string> words;
    CSqlTokenizer tokens(text, modes);
    // Reading stops once count words are found, so asking for the first word or two of a long
    // statement does not tokenize the rest.
    for (CSqlToken token = tokens.Next(); token.kind != ESqlToken::End && words.size() < count;
         token = tokens.Next()) {
        if (token.kind == ESqlToken::Word) {
            std::string word(text.substr(token.start, token.Size()));
            // ASCII letters alone are raised; the bytes of UTF-8 characters stay intact.
            for (char& c : word)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 32);
            words.push_back(std::move(word));
        } else if (token.kind == ESqlToken::Symbol && text[token.start] == ':' && tokens.At(token.end) == '=') {
            // The tokenizer returns ':' and '=' as separate symbols, so the pair is joined here:
            // @a:=1 gives @A, := and 1.
            words.emplace_back(":=");
            // Goes on after the '='. The state is handed back because MoveTo would otherwise reset
            // it, and the end of an executable comment would no longer be recognised.
            tokens.MoveTo(token.end + 1, tokens.State());
        }
    }
    return words;
}

std::vector<SSqlNameAt> ExpressionNames(std::string_view expression, const SqlModes& modes)
{
    std::vector<SSqlNameAt> names;
    CSqlTokenizer tokens(expression, modes);
    for (CSqlToken token = tokens.Next(); token.kind != ESqlToken::End; token = tokens.Next()) {
        const std::string_view text = expression.substr(token.start, token.Size());
        // The positions include the quotes, while the name does not: in `price` * qty + 2, price
        // stands at 0 to 7 and qty at 10 to 13, and 2 is dropped as a number. Keywords such as AND
        // are listed too, since they are bare words like any other.
        if (token.kind == ESqlToken::Name)
            names.push_back({token.start, token.end, UnquoteName(text)});
        else if (token.kind == ESqlToken::Word && !(text[0] >= '0' && text[0] <= '9') && text[0] != '@')
            names.push_back({token.start, token.end, std::string(text)});
    }
    return names;
}

bool MentionsAny(std::string_view statement, const SqlModes& modes, std::initializer_list<std::string_view> words)
{
    CSqlTokenizer tokens(statement, modes);
    for (CSqlToken token = tokens.Next(); token.kind != ESqlToken::End; token = tokens.Next()) {
        // The SQL inside an executable comment arrives as ordinary tokens, so it is searched as
        // well.
        if (token.kind != ESqlToken::Word && token.kind != ESqlToken::Name && token.kind != ESqlToken::String)
            continue;
        // Each token is searched by itself for a substring: PASSWORD is found in password_hash,
        // but a word split across two tokens is not.
        const std::string_view text = statement.substr(token.start, token.Size());
        for (const std::string_view word : words)
            if (ContainsNoCase(text, word))
                return true;
    }
    return false;
}

bool EndsInLineComment(std::string_view text, const SqlModes& modes)
{
    CSqlTokenizer tokens(text, modes);
    // Starts with kind End, so an empty or blank text gives false and the indexing below is not
    // reached.
    CSqlToken last;
    for (CSqlToken token = tokens.Next(); token.kind != ESqlToken::End; token = tokens.Next())
        if (token.kind != ESqlToken::Blank)
            last = token;
    // A block comment has the same kind but starts with '/', which tells it from one that runs to
    // the line's end.
    return last.kind == ESqlToken::Comment && (text[last.start] == '#' || text[last.start] == '-');
}

bool IsRepeatableSelect(std::string_view statement, const SqlModes& modes)
{
    // Punctuation is dropped as well, so a statement in parentheses still begins with SELECT here,
    // and an INTO inside a string or a backquoted name does not count.
    const std::vector<std::string> words = SqlWords(statement, modes);
    // Nothing but blanks, comments or quoted text.
    if (words.empty())
        return false;
    static const char* const kReading[] = {"SELECT", "WITH", "VALUES", "TABLE", "SHOW", "DESC", "DESCRIBE", "EXPLAIN"};
    if (std::none_of(std::begin(kReading), std::end(kReading), [&](const char* verb) { return words[0] == verb; }))
        return false;
    // ANALYZE makes the server execute the statement it explains.
    if (words[0] == "EXPLAIN" && words.size() > 1 && words[1] == "ANALYZE")
        return false;
    // Compared as whole words wherever they stand: a column lock_time passes, while a bare column
    // named sleep makes the answer false, the cautious side. LOCK covers LOCK IN SHARE MODE, and
    // LAST_INSERT_ID is listed because with an argument it sets the value it returns.
    static const char* const kActing[] = {"INTO",         ":=",          "GET_LOCK", "RELEASE_LOCK", "RELEASE_ALL_LOCKS",
                                          "NEXTVAL",      "SETVAL",      "SLEEP",    "BENCHMARK",    "LAST_INSERT_ID",
                                          "LOCK"};
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (std::any_of(std::begin(kActing), std::end(kActing), [&](const char* acting) { return word == acting; }))
            return false;
        // The last word is paired with an empty string, which matches neither pair below.
        const std::string& next = i + 1 < words.size() ? words[i + 1] : std::string();
        // These act only as pairs: FOR also occurs in SUBSTRING(a FROM 1 FOR 2) and NEXT in FETCH
        // NEXT. FOR UPDATE locks the rows read, and NEXT VALUE advances a sequence. A comment
        // between the two words does not hide the pair, as SqlWords has already dropped it.
        if ((word == "FOR" && next == "UPDATE") || (word == "NEXT" && next == "VALUE"))
            return false;
    }
    return true;
}
