#pragma once
// A file written under a temporary name beside its target and given the
// target's name only at the end: until Commit, a failure, a cancel or a full
// disk leaves nothing under the target's name (the temporary file is removed
// when the object goes).

#include <string>
#include <string_view>

class CTempFile
{
public:
    CTempFile() = default;
    ~CTempFile();
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // Creates the temporary file; false with the reason (a target that is a
    // directory or cannot be written is refused at once).
    bool Create(const std::string& target, std::string& error);
    bool Write(std::string_view bytes, std::string& error);
    // Closes the file and gives it the target's name.
    bool Commit(const std::string& target, std::string& error);

private:
    int m_fd = -1;
    std::string m_name;
};
