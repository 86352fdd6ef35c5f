#include "config/XmlConfig.h"

#include "config/FileIo.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const CXmlConfig::DefaultContent =
    "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><root></root>";

namespace {

void IgnoreXmlError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlank(const xmlChar* text)
{
    for (; text && *text; ++text)
        if (!IsXmlSpace(static_cast<char>(*text)))
            return false;
    return true;
}

// Whitespace-only text between elements is not kept.
void DropBlankText(xmlNodePtr node)
{
    for (xmlNodePtr child = node->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && IsBlank(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            DropBlankText(child);
        }
        child = next;
    }
}

// The encoding named by the text's XML declaration; empty when none is named.
std::string DeclaredEncoding(const std::string& text)
{
    const size_t end = text.find("?>");
    if (text.compare(0, 5, "<?xml") != 0 || end == std::string::npos)
        return {};
    const std::string declaration = text.substr(0, end);
    size_t at = declaration.find("encoding");
    if (at == std::string::npos)
        return {};
    at += 8;
    while (at < declaration.size() && IsXmlSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return {};
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string::npos)
        return {};
    return declaration.substr(at + 1, close - at - 1);
}

// Parses a document; encoding overrides the declaration (null: decode by it).
xmlDocPtr Parse(const std::string& text, const char* encoding)
{
    if (text.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                       encoding, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document)
        DropBlankText(reinterpret_cast<xmlNodePtr>(document));
    return document;
}

struct XPathResult
{
    xmlXPathContextPtr context = nullptr;
    xmlXPathObjectPtr object = nullptr;
    ~XPathResult()
    {
        xmlXPathFreeObject(object);
        xmlXPathFreeContext(context);
    }
    // The selected nodes; null when the path does not select a node set.
    xmlNodeSetPtr Nodes() const
    {
        return object && object->type == XPATH_NODESET ? object->nodesetval : nullptr;
    }
    int Count() const
    {
        const xmlNodeSetPtr nodes = Nodes();
        return nodes ? nodes->nodeNr : 0;
    }
};

// Evaluates the path from the document node; false when the selection fails.
bool Select(xmlDocPtr document, const std::string& path, XPathResult& result)
{
    result.context = xmlXPathNewContext(document);
    if (!result.context)
        return false;
    result.context->node = reinterpret_cast<xmlNodePtr>(document);
    result.object = xmlXPathEvalExpression(X(path), result.context);
    return result.object && result.object->type == XPATH_NODESET;
}

bool IsWritableDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(path.c_str(), W_OK | X_OK) == 0;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes.assign(static_cast<size_t>(info.st_size), '\0');
        const long read = ReadAll(fd, bytes.data(), bytes.size());
        ok = read >= 0;
        bytes.resize(ok ? static_cast<size_t>(read) : 0);
    }
    close(fd);
    return ok;
}

bool WriteWholeFile(const std::string& path, const char* bytes, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The file may hold the saved password: only its owner reads it.
    const bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes, size);
    return close(fd) == 0 && ok;
}

} // namespace

CXmlConfig::CXmlConfig(std::string moduleDirectory)
    : m_moduleDirectory(std::move(moduleDirectory))
{
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
}

CXmlConfig::~CXmlConfig() { FreeDocument(); }

void CXmlConfig::FreeDocument()
{
    if (m_document)
        xmlFreeDoc(m_document);
    m_document = nullptr;
}

void CXmlConfig::LoadStartup()
{
    if (!LoadFromFile("config"))
        LoadFromText(DefaultContent);
}

std::optional<std::string> CXmlConfig::ModuleFilePath(const std::string& name) const
{
    std::string directory = m_moduleDirectory;
    if (directory.empty()) {
        char exe[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof exe)
            return std::nullopt;
        directory.assign(exe, static_cast<size_t>(n));
        const size_t slash = directory.rfind('/');
        if (slash == std::string::npos)
            return std::nullopt;
        directory.resize(slash);
    }
    std::string path = directory + "/" + name;
    if (path.size() >= PATH_MAX)
        return std::nullopt;
    return path;
}

std::optional<std::string> CXmlConfig::FilePath(const std::string& name) const
{
    if (name.empty())
        return std::nullopt;
    if (const auto beside = ModuleFilePath(name)) {
        struct stat info;
        const std::string directory = beside->substr(0, beside->rfind('/'));
        if (stat(beside->c_str(), &info) == 0 || IsWritableDirectory(directory))
            return beside;
    }
    std::string base;
    const char* configHome = getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = getenv("HOME");
        if (!home || home[0] != '/')
            return std::nullopt;
        base = std::string(home) + "/.config";
    }
    std::string path = base + "/tabulant/" + name;
    if (path.size() >= PATH_MAX)
        return std::nullopt;
    return path;
}

bool CXmlConfig::LoadFromFile(const std::string& name)
{
    const auto path = FilePath(name);
    return path && LoadFromPath(*path);
}

bool CXmlConfig::LoadFromPath(const std::string& path)
{
    if (path.empty())
        return false;
    FreeDocument();
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    size_t start = 0;
    while (start < bytes.size() && IsXmlSpace(bytes[start]))
        ++start;
    if (start == bytes.size() || strncasecmp(bytes.c_str() + start, "<?xml", 5) != 0)
        return false;
    // Decoded by the declaration, so a Windows-1251 file reads back as UTF-8.
    m_document = Parse(bytes.substr(start), nullptr);
    return m_document != nullptr;
}

bool CXmlConfig::LoadFromText(const std::string& text)
{
    FreeDocument();
    xmlDocPtr document = Parse(text, "UTF-8");
    if (!document)
        return false;
    // The text is already decoded; saving still uses the declared encoding.
    if (document->encoding)
        xmlFree(const_cast<xmlChar*>(document->encoding));
    const std::string declared = DeclaredEncoding(text);
    document->encoding = declared.empty() ? nullptr : xmlStrdup(X(declared));
    m_document = document;
    return true;
}

bool CXmlConfig::SaveToFile(const std::string& name)
{
    const auto path = FilePath(name);
    return path && SaveToPath(*path);
}

bool CXmlConfig::SaveToPath(const std::string& path)
{
    if (path.empty() || !m_document || !MakeParentDirectories(path))
        return false;
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_document, &bytes, &size,
                              m_document->encoding ? reinterpret_cast<const char*>(m_document->encoding)
                                                   : "UTF-8",
                              0);
    if (!bytes)
        return false;
    const bool written = WriteWholeFile(path, reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    xmlFree(bytes);
    return written;
}

int32_t CXmlConfig::CountNodes(const std::string& path)
{
    if (path.empty() || !m_document)
        return 0;
    XPathResult result;
    if (!Select(m_document, path, result))
        return 0;
    return result.Count();
}

std::string CXmlConfig::GetValue(const std::string& path, const char* defaultValue)
{
    if (path.empty() || !m_document)
        return "";
    XPathResult result;
    if (!Select(m_document, path, result))
        return "";
    const int count = result.Count();
    if (count == 0)
        return defaultValue ? defaultValue : "";
    if (count > 1)
        return "";
    const xmlNodePtr node = result.Nodes()->nodeTab[0];
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        const xmlNodePtr first = node->children;
        if (first && (first->type == XML_TEXT_NODE || first->type == XML_CDATA_SECTION_NODE))
            return Text(first->content);
        return "";
    }
    case XML_ATTRIBUTE_NODE: {
        xmlChar* value = xmlNodeGetContent(node);
        std::string text = Text(value);
        xmlFree(value);
        return text;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return Text(node->content);
    default:
        return "";
    }
}

xmlNodePtr CXmlConfig::FindOrCreateNode(const std::string& path)
{
    if (path.empty() || !m_document)
        return nullptr;
    const int32_t count = CountNodes(path);
    if (count == 0)
        CreateNodePath(path);
    if (count >= 2)
        return nullptr;
    XPathResult result;
    if (!Select(m_document, path, result) || result.Count() != 1)
        return nullptr;
    return result.Nodes()->nodeTab[0];
}

bool CXmlConfig::CreateNodePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    const xmlNodePtr parent = FindOrCreateNode(path.substr(0, slash));
    if (!parent || parent->type != XML_ELEMENT_NODE)
        return false;
    const std::string step = path.substr(slash + 1);
    const size_t bracket = step.rfind('[');
    const std::string name = step.substr(0, bracket == std::string::npos ? step.size() : bracket);
    if (step.find('@') != std::string::npos) {
        const std::string attribute = name.size() > 1 ? name.substr(1) : "";
        if (xmlValidateName(X(attribute), 0) != 0)
            return false;
        return xmlNewProp(parent, X(attribute), nullptr) != nullptr;
    }
    if (xmlValidateName(X(name), 0) != 0)
        return false;
    const xmlNodePtr element = xmlNewDocNode(m_document, nullptr, X(name), nullptr);
    if (!element)
        return false;
    if (!xmlAddChild(parent, element)) {
        xmlFreeNode(element);
        return false;
    }
    return true;
}

void CXmlConfig::SetValue(const std::string& path, const std::string& text)
{
    if (path.empty())
        return;
    if (!m_document) {
        const std::string first = path.substr(0, path.find('/'));
        LoadFromText("<?xml version=\"1.0\" encoding=\"Windows-1251\"?><" + first + "></" + first + ">");
        if (!m_document)
            return;
    }
    const xmlNodePtr node = FindOrCreateNode(path);
    if (!node)
        return;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        xmlNodeSetContent(node, X(text));
        return;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        return;
    // One text node holding the text as it is (no entity references parsed).
    xmlNodeSetContent(node, nullptr);
    const xmlNodePtr value = xmlNewDocText(m_document, X(text));
    if (value && !xmlAddChild(node, value))
        xmlFreeNode(value);
}

void CXmlConfig::SetIntValue(const std::string& path, int32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetValue(path, text);
}
