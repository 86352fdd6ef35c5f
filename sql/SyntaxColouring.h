#pragma once
// The SQL colouring rules as one function over the text in view: keywords,
// "-- " line comments and "/* */" block comments, as coloured runs.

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
    // A block comment opened above the text is still open where it starts.
    bool inBlockComment = false;
    // Keywords from here on get no colour (the partly visible last line).
    size_t keywordEnd = std::u16string_view::npos;
    // The selection [selectionStart, selectionEnd) is never coloured over.
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
};

// Runs in text order, not overlapping; characters in no run keep the normal colour.
std::vector<CColouredRun> ColourSql(const CColouringInput& input);

// Whether a block comment is open after the text, given whether one was open before it.
bool BlockCommentOpenAfter(std::u16string_view text, bool openBefore);

// The keywords, in the order they are searched.
extern const std::u16string_view kSqlKeywords[34];
