#pragma once
// Text of a file in one of the encodings a user may declare, converted to
// UTF-8 as it streams in: a character cut by the end of one piece is
// completed by the next, and the first byte that is not valid in the
// encoding stops the conversion with its offset from the start of the input.

#include <cstdint>
#include <string>
#include <string_view>

enum class ETextEncoding
{
    Utf8,
    Latin1,
    Windows1251,
};

// The encoding's name as users read it ("UTF-8", "Latin-1", "Windows-1251").
const char* EncodingName(ETextEncoding encoding);

class CTextDecoder
{
public:
    explicit CTextDecoder(ETextEncoding encoding);
    ~CTextDecoder();
    CTextDecoder(const CTextDecoder&) = delete;
    CTextDecoder& operator=(const CTextDecoder&) = delete;

    // Appends the bytes, converted, to out; false at a byte that is not valid
    // (what came before it is in out).
    bool Decode(std::string_view bytes, std::string& out);
    // At the end of the input: false when it ends inside a character.
    bool Finish();
    // The offset of the invalid byte or of the cut character's first byte.
    uint64_t BadOffset() const { return m_consumed; }

private:
    // iconv_t, kept opaque here.
    void* m_iconv;
    // The start of a character the last piece cut.
    std::string m_carry;
    // Bytes of input converted so far.
    uint64_t m_consumed = 0;
};
