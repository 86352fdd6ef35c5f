// The statement splitter. The first byte picks the server modes, the rest is
// the script. Invariants:
// - the statements are pieces of the script, in order, none overlapping;
// - what lies between them is only blanks, comments, delimiters and
//   DELIMITER commands: split alone it gives no statement;
// - a statement holds no delimiter outside quotes and comments (but inside a
//   compound body): split alone under its delimiter it gives itself back.

#include "db/StatementSplitter.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A script that sets the delimiter, then the text; empty when the delimiter
// cannot be written so. With midLine an empty statement and a blank stand
// before the text, so a DELIMITER word at its start is no command, as where
// it was.
std::string UnderDelimiter(const std::string& delimiter, std::string_view text, bool midLine)
{
    const std::string body = (midLine ? delimiter + " " : std::string()) + std::string(text);
    if (delimiter == ";")
        return body;
    for (const char quote : {'\'', '"', '`'})
        if (delimiter.find(quote) == std::string::npos)
            return "DELIMITER " + std::string(1, quote) + delimiter + quote + "\n" + body;
    return {};
}

// midLine: the gap starts where a delimiter ended, with text before it on
// its line; a comment there keeps a DELIMITER word at its start no command.
void CheckGap(const std::string& delimiter, std::string_view gap, bool midLine, const SqlModes& modes)
{
    const std::string script = UnderDelimiter(delimiter, (midLine ? "/**/" : "") + std::string(gap), false);
    if (!script.empty())
        FUZZ_CHECK(SplitStatements(script, modes).empty());
}

bool MidLine(std::string_view script, size_t pos) { return pos > 0 && script[pos - 1] != '\n'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const SqlModes modes{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);

    CStatementSplitter splitter(script);
    std::string_view statement;
    std::string error;
    size_t end = 0; // of the previous statement and its delimiter
    std::string delimiter = splitter.GetDelimiter();
    for (;;) {
        const auto step = splitter.Next(modes, statement, error);
        if (step == CStatementSplitter::EStep::Error)
            return 0; // the rest is not split
        if (step == CStatementSplitter::EStep::End) {
            CheckGap(delimiter, script.substr(end), MidLine(script, end), modes);
            return 0;
        }
        FUZZ_CHECK(!statement.empty());
        FUZZ_CHECK(statement.data() >= script.data() + end);
        FUZZ_CHECK(statement.data() + statement.size() <= script.data() + script.size());
        const size_t start = static_cast<size_t>(statement.data() - script.data());
        // The gap runs under the delimiter in force where it starts, which
        // a DELIMITER command inside it may change.
        CheckGap(delimiter, script.substr(end, start - end), MidLine(script, end), modes);
        delimiter = splitter.GetDelimiter();
        end = start + statement.size();
        // The delimiter that ended it is no part of what follows.
        const bool delimited = delimiter != ";" && script.substr(end, delimiter.size()) == delimiter;
        // Only where the delimiter can stand first as an empty statement (it
        // starts no comment or DELIMITER command). Alone, the statement is
        // followed by what followed it ("--" then a letter is no comment).
        const std::string probe = UnderDelimiter(delimiter, "x", true);
        const bool emptyFirst = !probe.empty() && SplitStatements(probe, modes) == std::vector<std::string>{"x"};
        const std::string alone =
            emptyFirst ? UnderDelimiter(delimiter, std::string(statement) + (delimited ? delimiter : ""), true)
                       : std::string();
        if (!alone.empty()) {
            std::string failure;
            FUZZ_CHECK(SplitStatements(alone, modes, &failure) == std::vector<std::string>{std::string(statement)});
            FUZZ_CHECK(failure.empty());
        }
        if (delimited)
            end += delimiter.size();
    }
}
