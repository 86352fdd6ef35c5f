#pragma once
// The type names offered by the field and parameter dialogs and the
// return-type box, and the reading of length texts.

#include <array>
#include <string>
#include <string_view>

inline constexpr std::array<std::string_view, 11> kTypeNames = {
    "bigint", "character", "datalink", "date", "double", "integer",
    "real", "smallint", "time", "timestamp", "varchar"};

// Reads a text as a whole number: leading blanks skipped, an optional sign,
// then decimal digits up to the first other character; no digits give 0.
// Values beyond the int range are clamped.
int ReadWholeNumber(std::string_view text);

// The type with "(length)" appended, the length text as typed, unless the
// length text reads as 0.
std::string AppendLength(const std::string& type, const std::string& lengthText);

// Splits a type text such as varchar(20) or decimal(10,2) into the name before
// the first "(" and the whole number right after it (0 without parentheses).
void SplitTypeText(const std::string& type, std::string& name, int& length);

// Index in kTypeNames of the first entry that begins with typeName, ignoring
// case, searching from the second entry and wrapping around to the first; -1 when none.
int FindTypeName(std::string_view typeName);
