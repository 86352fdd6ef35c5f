#pragma once
// The SQL colouring rules as one function over the text in view: keywords
// and comments, as coloured runs, read by the SQL tokenizer. Comments are
// the ones the server skips ("--" then a blank, "#", "/* */"); the markers
// of an executable comment are coloured as comments, its content as SQL.

#include "db/SqlTokenizer.h"

#include <cstddef>
#include <string_view>
#include <vector>

enum class ESqlColour { Keyword, Comment };

struct CColouredRun
{
    size_t start;
    size_t length;
    ESqlColour colour;

    bool operator==(const CColouredRun&) const = default;
};

struct CColouringInput
{
    // The lines in view, joined by line breaks.
    std::u16string_view text;
    // The server modes the text is read with.
    SqlModes modes;
    // What is open where the text starts (a comment or a quote left open above it).
    SSqlState before;
    // Keywords from here on get no colour (the partly visible last line).
    size_t keywordEnd = std::u16string_view::npos;
    // The selection [selectionStart, selectionEnd) is never coloured over.
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
};

// Runs in text order, not overlapping; characters in no run keep the normal
// colour. What is open after the text goes to *after when given.
std::vector<CColouredRun> ColourSql(const CColouringInput& input, SSqlState* after = nullptr);

// The keywords.
extern const std::u16string_view kSqlKeywords[34];
