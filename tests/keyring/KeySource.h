#pragma once
// Which key sealed a stored password: 1 the key file, 2 the keyring.

#include <string>

inline unsigned char KeySource(const std::string& stored)
{
    // The second byte is the fifth to eighth bits of the second Base64 letter
    // and the upper bits of the third: decode just the first four letters.
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto value = [&](size_t i) { return static_cast<unsigned>(letters.find(stored[i])); };
    const unsigned bits = value(0) << 18 | value(1) << 12 | value(2) << 6 | value(3);
    return static_cast<unsigned char>(bits >> 8);
}
