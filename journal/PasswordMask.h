#pragma once
// Keeps passwords out of stored statements: the string literals that give a
// password (after IDENTIFIED, after the '=' of SET PASSWORD, inside
// PASSWORD(...) and OLD_PASSWORD(...)) become '***'.

#include "db/SqlTokenizer.h"

#include <string>
#include <string_view>
#include <vector>

struct CMaskedText
{
    std::string text;
    // The literals' texts as they stood between their quotes.
    std::vector<std::string> secrets;
};

// The statement is read under the modes (by default as the server reads it
// by default: backslash escapes, "..." a string).
CMaskedText MaskPasswords(std::string_view statement, const SqlModes& modes = {});

// The text with every occurrence of the secrets replaced by ***.
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets);
