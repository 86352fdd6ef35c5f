/*
 * Converts a stream of bytes to UTF-8 with one iconv descriptor kept for the object's life. Decode
 * is called for each piece in order and Finish once at the end. m_carry takes an unfinished
 * character from one piece to the next, and m_consumed counts only converted input, so it gives
 * the offset of the place where conversion stopped.
 */
#include "db/TextDecoder.h"

#include <cerrno>
#include <iconv.h>

namespace {

const char* IconvName(ETextEncoding encoding)
{
    switch (encoding) {
    case ETextEncoding::Latin1: return "ISO-8859-1";
    case ETextEncoding::Windows1251: return "WINDOWS-1251";
    case ETextEncoding::Utf8: break;
    }
    return "UTF-8";
}

} // namespace

const char* EncodingName(ETextEncoding encoding)
{
    switch (encoding) {
    case ETextEncoding::Latin1: return "Latin-1";
    case ETextEncoding::Windows1251: return "Windows-1251";
    case ETextEncoding::Utf8: break;
    }
    return "UTF-8";
}

CTextDecoder::CTextDecoder(ETextEncoding encoding) : m_iconv(iconv_open("UTF-8", IconvName(encoding))) {}

CTextDecoder::~CTextDecoder() { iconv_close(static_cast<iconv_t>(m_iconv)); }

bool CTextDecoder::Decode(std::string_view bytes, std::string& out)
{
    std::string joined;
    // With "é" cut after its first UTF-8 byte, C3 waits here and the next call converts C3 A9
    // together, adding 2 to m_consumed. The joined text must outlive the loop, as bytes then
    // points into it.
    if (!m_carry.empty()) {
        joined = m_carry;
        joined.append(bytes);
        m_carry.clear();
        bytes = joined;
    }
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        const size_t start = out.size();
        // UTF-8 takes at most four bytes for one byte of the encodings here.
        out.resize(start + inLeft * 4 + 4);
        char* to = out.data() + start;
        size_t toLeft = out.size() - start;
        const char* const from = in;
        const size_t result = iconv(static_cast<iconv_t>(m_iconv), &in, &inLeft, &to, &toLeft);
        // Saved at once, because the resize below may change errno.
        const int error = errno;
        out.resize(out.size() - toLeft);
        m_consumed += static_cast<uint64_t>(in - from);
        if (result != static_cast<size_t>(-1))
            break;
        // EINVAL means the input ends inside a character, which is no error yet. E2BIG goes round
        // again with more room; anything else is an invalid byte.
        if (error == EINVAL) {
            m_carry.assign(in, inLeft);
            break;
        }
        if (error != E2BIG)
            return false;
    }
    return true;
}

bool CTextDecoder::Finish() { return m_carry.empty(); }
