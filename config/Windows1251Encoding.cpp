#include "config/Windows1251Encoding.h"

#include <libxml/encoding.h>

#include <cstdint>

namespace {

// The characters of bytes 0x80 to 0xFF; 0 for 0x98, which has none.
constexpr uint16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

enum class EStep
{
    Next,    // a character converted
    Stop,    // the rest does not fit, or is cut: it comes with the next call
    Invalid, // a byte or character the other side cannot hold
};

// libxml2's converter contract: convert what fits, tell in *inlen and
// *outlen what was read and written; -2 at a byte or character the other
// side cannot hold, with the lengths up to it. step converts one character,
// moving from and to past it.
template <typename Step>
int Convert(unsigned char* out, int* outlen, const unsigned char* in, int* inlen, Step step)
{
    if (!out || !outlen || !inlen)
        return -1;
    if (!in) {
        *outlen = *inlen = 0;
        return 0;
    }
    unsigned char* to = out;
    const unsigned char* from = in;
    const unsigned char* const fromEnd = in + *inlen;
    unsigned char* const toEnd = out + *outlen;
    EStep last = EStep::Next;
    while (from < fromEnd && to < toEnd && (last = step(from, fromEnd, to, toEnd)) == EStep::Next) {
    }
    *outlen = static_cast<int>(to - out);
    *inlen = static_cast<int>(from - in);
    return last == EStep::Invalid ? -2 : *outlen;
}

EStep FromByte(const unsigned char*& from, const unsigned char*, unsigned char*& to, unsigned char* toEnd)
{
    const unsigned c = *from < 0x80 ? *from : kHigh[*from - 0x80];
    if (c == 0 && *from != 0)
        return EStep::Invalid;
    const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (toEnd - to < size)
        return EStep::Stop;
    if (size == 1) {
        *to++ = static_cast<unsigned char>(c);
    } else if (size == 2) {
        *to++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        *to++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *to++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    ++from;
    return EStep::Next;
}

// The byte of a character above U+007F, or 0 when Windows-1251 has none.
unsigned char ByteOf(uint32_t c)
{
    for (unsigned i = 0; i < 128; ++i)
        if (kHigh[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

EStep ToByte(const unsigned char*& from, const unsigned char* fromEnd, unsigned char*& to, unsigned char*)
{
    const unsigned char lead = *from;
    const int size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (size == 0)
        return EStep::Invalid;
    if (fromEnd - from < size)
        return EStep::Stop;
    uint32_t c = size == 1 ? lead : lead & (0x7F >> size);
    for (int k = 1; k < size; ++k) {
        if ((from[k] & 0xC0) != 0x80)
            return EStep::Invalid;
        c = (c << 6) | (from[k] & 0x3F);
    }
    const unsigned char byte = c < 0x80 ? static_cast<unsigned char>(c) : ByteOf(c);
    if (byte == 0 && c != 0)
        return EStep::Invalid;
    *to++ = byte;
    from += size;
    return EStep::Next;
}

int FromWindows1251(unsigned char* out, int* outlen, const unsigned char* in, int* inlen)
{
    return Convert(out, outlen, in, inlen, FromByte);
}

int ToWindows1251(unsigned char* out, int* outlen, const unsigned char* in, int* inlen)
{
    return Convert(out, outlen, in, inlen, ToByte);
}

} // namespace

void RegisterWindows1251Encoding()
{
    // libxml2 keeps the handler it makes here and finds it by the name.
    [[maybe_unused]] static const xmlCharEncodingHandler* const handler =
        xmlNewCharEncodingHandler("Windows-1251", FromWindows1251, ToWindows1251);
}
