#pragma once
// Row texts: every cell followed by one tab; SQL NULL is "null".

#include <string>
#include <string_view>
#include <vector>

// The cells of a row text: the text before each tab (text after the last tab is dropped).
std::vector<std::string> SplitRowText(std::string_view row);
