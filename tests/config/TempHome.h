#pragma once
// Temporary directories for tests that touch files, and a private HOME with
// its XDG directories, so tests never reach the real user's files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

// A fresh directory, removed with everything in it.
class CTempDir
{
public:
    CTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulant-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~CTempDir()
    {
        std::error_code error;
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, error))
            if (entry.is_directory(error) && !entry.is_symlink(error))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    // The file's bytes; none when it does not exist.
    std::optional<std::string> Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    std::string m_path;
};

// Permission bits of a file or directory; -1 when it does not exist.
inline int ModeOf(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR
// point into a temporary directory while it lives, and no session bus is named, so no
// desktop keyring is reached.
class CPrivateHome
{
public:
    CPrivateHome()
    {
        Set("HOME", m_dir.File("home"));
        Set("XDG_CONFIG_HOME", m_dir.File("config-home"));
        Set("XDG_DATA_HOME", m_dir.File("data-home"));
        Set("XDG_STATE_HOME", m_dir.File("state-home"));
        Set("XDG_RUNTIME_DIR", m_dir.File("runtime"));
        Unset("DBUS_SESSION_BUS_ADDRESS");
    }
    ~CPrivateHome()
    {
        for (const auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    CPrivateHome(const CPrivateHome&) = delete;
    CPrivateHome& operator=(const CPrivateHome&) = delete;

    const CTempDir& Dir() const { return m_dir; }
    std::string KeyPath() const { return m_dir.File("data-home/tabulant/login.key"); }
    std::string ConfigHomeFile() const { return m_dir.File("config-home/tabulant/config"); }

    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name)
    {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name)
    {
        for (const auto& saved : m_saved)
            if (saved.first == name)
                return;
        const char* value = getenv(name.c_str());
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    CTempDir m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
