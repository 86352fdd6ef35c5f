#pragma once
// What the fuzz targets share: a broken invariant says which and aborts, so
// the fuzzer keeps the input; a scratch directory lives as long as the run.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A fresh directory under base, removed with its files when the run ends.
class CScratchDirectory
{
public:
    explicit CScratchDirectory(const std::filesystem::path& base)
    {
        m_path = (base / "tabulant-fuzz-XXXXXX").string();
        if (!mkdtemp(m_path.data()))
            std::abort();
    }
    ~CScratchDirectory()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CScratchDirectory(const CScratchDirectory&) = delete;
    CScratchDirectory& operator=(const CScratchDirectory&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
