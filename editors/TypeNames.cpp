/*
 * Takes type texts apart and puts them together. SplitTypeText yields a name, which FindTypeName
 * can look up in kTypeNames, and a length read by ReadWholeNumber; AppendLength goes the other way
 * and uses the same reader to decide whether there is a length to add.
 */
#include "editors/TypeNames.h"

#include <cctype>
#include <climits>

int ReadWholeNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Growth stops once value passes INT_MAX, so it stays below 22 thousand million and can't
        // overflow however many digits follow; the clamps below then settle the result.
        if (value <= INT_MAX)
            value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string AppendLength(const std::string& type, const std::string& lengthText)
{
    if (ReadWholeNumber(lengthText) == 0)
        return type;
    return type + "(" + lengthText + ")";
}

void SplitTypeText(const std::string& type, std::string& name, int& length)
{
    size_t open = type.find('(');
    if (open == std::string::npos) {
        name = type;
        length = 0;
        return;
    }
    name = type.substr(0, open);
    length = ReadWholeNumber(std::string_view(type).substr(open + 1));
}

int FindTypeName(std::string_view typeName)
{
    auto beginsWith = [typeName](std::string_view entry) {
        if (entry.size() < typeName.size())
            return false;
        for (size_t i = 0; i < typeName.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(entry[i]))
                != std::tolower(static_cast<unsigned char>(typeName[i])))
                return false;
        }
        return true;
    };
    const int count = static_cast<int>(kTypeNames.size());
    // With 11 entries the index runs 1 to 10, then 0: "d" finds datalink (2), "b" reaches bigint
    // last, and an empty name matches at once and gives 1.
    for (int step = 1; step <= count; ++step) {
        int index = step % count;
        if (beginsWith(kTypeNames[index]))
            return index;
    }
    return -1;
}
