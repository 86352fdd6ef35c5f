// The configuration store. The input is a file, a NUL, one byte choosing a
// path and the value to write there. The file is loaded as start-up loads it
// (a refused one leaves the default content); then, for any value the store
// accepts, writing it, saving and loading the saved file gives it back, and
// a value it refuses leaves the saved file as it was. A save fails only
// saying why, and then the file stays as it was.

#include "config/XmlConfig.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A directory for the run's files, in memory where there is one.
const std::string& Directory()
{
    static const CScratchDirectory directory(std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path());
    return directory.Path();
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

const char* const kPaths[] = {"root/login/user", "root/login/@note", "root/a/b/c", "root/login/pass[2]",
                              "root/x", "root/login/user/@k"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    if (nul == std::string::npos || nul + 1 >= input.size())
        return 0;
    const std::string path = kPaths[static_cast<unsigned char>(input[nul + 1]) % std::size(kPaths)];
    const std::string value = input.substr(nul + 2);
    const std::string file = Directory() + "/config";
    std::filesystem::remove_all(file);
    std::ofstream(file, std::ios::binary) << input.substr(0, nul);

    CXmlConfig config(Directory());
    config.LoadStartup();
    FUZZ_CHECK(config.HasDocument());
    const std::string saved = Directory() + "/saved";
    std::filesystem::remove_all(saved);
    if (!config.SaveToPath(saved)) {
        // A name or comment its declared encoding cannot write: the save says so.
        FUZZ_CHECK(!config.GetErrorText().empty());
        return 0;
    }
    const std::string before = Read(saved);

    const bool written = config.SetValue(path, value);
    FUZZ_CHECK(!written || CXmlConfig::CanHold(value));
    if (!config.SaveToPath(saved)) {
        // Text its declared encoding cannot write: the save says so and
        // leaves the file as it was.
        FUZZ_CHECK(written && !config.GetErrorText().empty() && Read(saved) == before);
        return 0;
    }
    if (!written) {
        if (!CXmlConfig::CanHold(value))
            FUZZ_CHECK(Read(saved) == before);
        return 0;
    }
    FUZZ_CHECK(config.GetValue(path) == value);
    CXmlConfig reread;
    FUZZ_CHECK(reread.LoadFromPath(saved));
    FUZZ_CHECK(reread.GetValue(path) == value);
    return 0;
}
