#pragma once
// Building SQL text.

#include <string>
#include <string_view>

// A backquoted identifier, backquotes inside doubled.
std::string QuoteIdentifier(std::string_view name);
