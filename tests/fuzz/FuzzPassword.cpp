// The password opener, under a key file of its own made for the run (the
// desktop keyring is left alone). The input is
// taken as a stored text, and also as a password to seal, of which one byte
// is then altered. Invariants: a stored text opens only to itself (not of the
// sealed form: an old plain password) or to nothing; a sealed password opens
// to itself; an altered seal never opens to the password.

#include "config/PasswordProtector.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const CPasswordProtector& Protector()
{
    static const CScratchDirectory directory(std::filesystem::temp_directory_path());
    static const CPasswordProtector protector(directory.Path() + "/login.key", CPasswordProtector::EKeyring::Never);
    return protector;
}

std::vector<unsigned char> Decode(const std::string& text)
{
    std::vector<unsigned char> bytes(text.size());
    size_t size = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        std::abort();
    bytes.resize(size);
    return bytes;
}

std::string Encode(const std::vector<unsigned char>& bytes)
{
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CPasswordProtector& protector = Protector();
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string opened = protector.Unprotect(input);
    FUZZ_CHECK(opened == input || opened.empty());

    const auto sealed = protector.Protect(input);
    FUZZ_CHECK(sealed.has_value());
    FUZZ_CHECK(protector.Unprotect(*sealed) == input);
    if (size == 0)
        return 0;
    std::vector<unsigned char> bytes = Decode(*sealed);
    const size_t at = data[0] % bytes.size();
    bytes[at] ^= static_cast<unsigned char>(size > 1 && data[1] != 0 ? data[1] : 1);
    const std::string altered = Encode(bytes);
    const std::string reopened = protector.Unprotect(altered);
    FUZZ_CHECK(reopened.empty() || reopened == altered);
    return 0;
}
