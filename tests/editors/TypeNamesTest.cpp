/*
 * Checks the helpers that take column type text such as varchar(20) apart, put it together and
 * look it up in the type list. They work on plain strings, so no server or dialog is needed.
 */
#include "editors/TypeNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TypeNames, ReadWholeNumber)
{
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is not a digit. Without digits the result is 0, and values beyond the int range are clamped
    // to its limits.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},       {"0", 0},     {"20", 20},     {"  7", 7},     {"\t+5x", 5},
        {"-3", -3},    {"10abc", 10}, {"abc", 0},    {" + 4", 0},    {"--1", 0},
        {"99999999999", 2147483647},  {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadWholeNumber(text), value) << '"' << text << '"';
}

TEST(TypeNames, AppendLength)
{
    // The number only decides whether to append; the text goes in as typed. "20abc" reads as 20
    // and is kept whole, while " 0" reads as 0 and is left out.
    EXPECT_EQ(AppendLength("varchar", "20"), "varchar(20)");
    EXPECT_EQ(AppendLength("varchar", "20abc"), "varchar(20abc)");
    EXPECT_EQ(AppendLength("varchar", " 0"), "varchar");
    EXPECT_EQ(AppendLength("varchar", ""), "varchar");
    EXPECT_EQ(AppendLength("integer", "x1"), "integer");
}

TEST(TypeNames, SplitTypeText)
{
    struct Case
    {
        std::string type;
        std::string name;
        int length;
    };
    const std::vector<Case> cases = {
        {"varchar(20)", "varchar", 20}, {"decimal(10,2)", "decimal", 10},
        {"int(11)", "int", 11},         {"text", "text", 0},
        {"int(10) unsigned", "int", 10}, {"enum('a')", "enum", 0},
    };
    for (const Case& c : cases) {
        std::string name;
        // Starts at -1 so that a length left unset cannot pass for an expected 0.
        int length = -1;
        SplitTypeText(c.type, name, length);
        EXPECT_EQ(name, c.name) << c.type;
        EXPECT_EQ(length, c.length) << c.type;
    }
}

TEST(TypeNames, FindTypeNameStartsAtTheSecondEntry)
{
    // The name matches, in either case, the beginning of an entry: "int" finds integer at 5, and
    // "d" finds datalink at 2 before date. "datetime" finds nothing, since no entry begins with
    // all of it.
    const std::vector<std::pair<std::string, int>> cases = {
        {"int", 5},  {"INT", 5},      {"char", 1},     {"time", 8},     {"bigint", 0},
        {"b", 0},    {"d", 2},        {"date", 3},     {"tinyint", -1}, {"text", -1},
        {"datetime", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(FindTypeName(name), index) << name;
    EXPECT_EQ(kTypeNames.front(), "bigint");
    EXPECT_EQ(kTypeNames.back(), "varchar");
}

} // namespace
