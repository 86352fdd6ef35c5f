#pragma once
// A comment line at the head of a generated script.

#include <string>
#include <string_view>

// "-- ", the text, CR LF. Line breaks in the text (names from the server may
// hold them) become blanks, so nothing after them runs as SQL.
std::string CommentLine(std::string_view text);
