#pragma once
// The configuration file as an in-memory XML document with path-based reads
// and writes. Paths are XPath location paths from the document node
// ("root/login/user"); values are UTF-8 strings. No operation reports
// anything but its result.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

class CXmlConfig
{
public:
    // The content used when the file is missing or rejected.
    static const char* const DefaultContent;

    // moduleDirectory stands for the executable's directory; empty means the
    // directory of the running executable. installDirectories are where an
    // installed executable lives.
    explicit CXmlConfig(std::string moduleDirectory = {},
                        std::vector<std::string> installDirectories = InstallDirectories());
    ~CXmlConfig();
    CXmlConfig(const CXmlConfig&) = delete;
    CXmlConfig& operator=(const CXmlConfig&) = delete;

    // The file "config" at its location, else the default content. Never
    // writes. The reason the file was refused, for the status bar; empty when
    // it was used or there is none to use.
    std::string LoadStartup();

    // The file of this name at its location (FilePath).
    bool LoadFromFile(const std::string& name);
    bool SaveToFile(const std::string& name);
    // The file at exactly this path.
    bool LoadFromPath(const std::string& path);
    bool SaveToPath(const std::string& path);
    // A document parsed from UTF-8 text; on failure there is no document.
    bool LoadFromText(const std::string& text);

    int32_t CountNodes(const std::string& path);
    // The text at the path; the default (or "") when nothing is selected, ""
    // when two or more nodes are selected.
    std::string GetValue(const std::string& path, const char* defaultValue = nullptr);
    // Writes the text at the path, creating missing elements on the way.
    // False when nothing was written.
    bool SetValue(const std::string& path, const std::string& text);
    void SetIntValue(const std::string& path, int32_t value);
    // Whether a value can be written: UTF-8 of characters an XML file holds
    // (no control character but tab, line feed and carriage return), and no
    // carriage return in text of nothing but blanks.
    static bool CanHold(std::string_view text);

    bool HasDocument() const { return m_document != nullptr; }
    // Why a file that is there was refused by the last load of its path
    // ("Configuration not used: ..."); while set, that file is never written
    // over. Empty when the file was used or there was none.
    const std::string& Refusal() const { return m_refusal; }
    // Why the last load or save failed, in words for the user; empty after a
    // success and after a load that found no file or no configuration in it.
    const std::string& GetErrorText() const { return m_errorText; }

    // The directory's path with the name appended.
    std::optional<std::string> ModuleFilePath(const std::string& name) const;
    // Where a file of this name lives: beside the executable of a build tree
    // or a portable copy when it exists there or that directory can be
    // written; for an installed executable, and otherwise,
    // $XDG_CONFIG_HOME/tabulant/<name> (default ~/.config/tabulant/<name>).
    std::optional<std::string> FilePath(const std::string& name) const;
    // The directory the build installs the executable into, the system's
    // command directories and ~/.local/bin.
    static std::vector<std::string> InstallDirectories();

private:
    void FreeDocument();
    _xmlNode* FindOrCreateNode(const std::string& path);
    bool CreateNodePath(const std::string& path);

    std::string m_moduleDirectory;
    std::vector<std::string> m_installDirectories;
    _xmlDoc* m_document = nullptr;
    std::string m_errorText;
    std::string m_refusedPath;
    std::string m_refusedWhy; // after the path: " is not a regular file"
    std::string m_refusal;
};
