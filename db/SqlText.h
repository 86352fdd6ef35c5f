#pragma once
// Building SQL text.

#include <string>
#include <string_view>

// A backquoted identifier, backquotes inside doubled.
std::string QuoteIdentifier(std::string_view name);

// Whether the text holds the word, the text's ASCII letters compared in upper
// case (the word is given in upper case).
bool ContainsNoCase(std::string_view text, std::string_view word);

// Whether a text equals another ignoring ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);
