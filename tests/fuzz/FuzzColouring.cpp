// The colouring rules. The first bytes give the selection, where keywords
// stop and what is open before the text; the rest is UTF-16 text.
// Invariants: every run lies inside the text, runs come in text order without
// overlapping and are never empty, neighbours of the same colour are one run,
// no run touches the selection, no keyword starts past where keywords stop;
// what is open after the text is what the tokenizer says.

#include "sql/SyntaxColouring.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    std::u16string text((size - 7) / 2, u'\0');
    std::memcpy(text.data(), data + 7, text.size() * 2);
    // Positions up to a little past the end, so selections may reach over it.
    const size_t range = text.size() + 3;
    CColouringInput input;
    input.text = text;
    input.selectionStart = (data[0] | data[1] << 8) % range;
    input.selectionEnd = (data[2] | data[3] << 8) % range;
    input.keywordEnd = data[4] == 0xFF ? std::u16string_view::npos : (data[4] | data[5] << 8) % range;
    constexpr char kOpen[] = {0, '*', '\'', '"', '`'};
    input.before = {kOpen[(data[6] & 7) % 5], (data[6] & 8) != 0};

    SSqlState after;
    const auto runs = ColourSql(input, &after);
    FUZZ_CHECK(after == SqlStateAfter(input.text, input.before));
    const bool hasSelection = input.selectionStart < input.selectionEnd;
    size_t end = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const CColouredRun& run = runs[i];
        FUZZ_CHECK(run.length > 0);
        FUZZ_CHECK(run.start >= end);
        FUZZ_CHECK(run.start + run.length <= text.size());
        FUZZ_CHECK(i == 0 || run.start > end || run.colour != runs[i - 1].colour);
        FUZZ_CHECK(!hasSelection || run.start + run.length <= input.selectionStart ||
                   run.start >= input.selectionEnd);
        FUZZ_CHECK(run.colour != ESqlColour::Keyword || run.start < input.keywordEnd);
        end = run.start + run.length;
    }
    // An open comment stays open over text without its end marker.
    if (text.find(u"*/") == std::u16string::npos && input.before.open == '*')
        FUZZ_CHECK(after.open == '*');
    return 0;
}
