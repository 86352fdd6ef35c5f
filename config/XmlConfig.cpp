/*
 * Holds the configuration as one libxml2 document, loaded from a file or from text, with values
 * read and written by XPath. Both kinds of load go through Parse, which turns down entity
 * declarations and drops blank text; a file must first pass the checks of ReadConfigFile. Writing
 * a value creates the missing steps of its path through two functions that call each other. A save
 * dumps the document, loads the dump again to compare the two, and only then replaces the file. A
 * refused path is remembered across calls, and saving to it fails until a new load of that path
 * clears the refusal.
 */
#include "config/XmlConfig.h"

#include "config/FileIo.h"
#include "config/Windows1251Encoding.h"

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

// Declares Windows-1251 so that a document started from it is saved in that encoding. The single
// root element is what paths such as root/login/user begin with.
const char* const CXmlConfig::DefaultContent =
    "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><root></root>";

namespace {

// Both handlers do nothing, which keeps libxml2 from printing its messages to standard error.
void IgnoreXmlError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

// The pointer is into the string's own buffer, so it must not outlive the string; a temporary
// lasts only to the end of the calling expression.
const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// A null pointer, which libxml2 uses for absent content, becomes an empty string.
std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Null and empty text count as blank too.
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
        // Taken before the child may be freed, since its links are gone afterwards.
        xmlNodePtr next = child->next;
        // A CDATA section has another node type and stays even when blank. SetValue relies on this
        // to store values made only of blanks.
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
    // Only the part before the first ?> is searched, so the word "encoding" later in the document
    // is not mistaken for the declaration's.
    const size_t end = text.find("?>");
    if (text.compare(0, 5, "<?xml") != 0 || end == std::string::npos)
        return {};
    const std::string declaration = text.substr(0, end);
    size_t at = declaration.find("encoding");
    if (at == std::string::npos)
        return {};
    // Steps over the eight letters of "encoding"; blanks are then allowed on both sides of the
    // equals sign.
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
    // The value ends at the same kind of quote that opened it. For encoding="Windows-1251" the
    // result is Windows-1251, without the quotes.
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string::npos)
        return {};
    return declaration.substr(at + 1, close - at - 1);
}

enum class EParse { Parsed, NotWellFormed, DeclaresEntities };

// An entity declaration ends the parse: no document that declares one is
// read, so no reference can expand.
void RefuseEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    // The parser's _private field points to the flag in Parse, which is how this callback reports
    // why the parse ended.
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

// Parses a document; encoding overrides the declaration (null: decode by it).
// Nothing is loaded from outside the text and no entity is substituted.
xmlDocPtr Parse(const std::string& text, const char* encoding, EParse& outcome)
{
    // Set first so that each early return below already carries a valid outcome.
    outcome = EParse::NotWellFormed;
    // xmlCtxtReadMemory takes the length as an int, so a longer text would be cut or turned
    // negative by the cast.
    if (text.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser)
        return nullptr;
    bool declaresEntities = false;
    parser->_private = &declaresEntities;
    // Replaces the callback in this parser's own handler table, so other parsers are not affected.
    parser->sax->entityDecl = RefuseEntity;
    xmlDocPtr document = xmlCtxtReadMemory(parser, text.data(), static_cast<int>(text.size()), nullptr,
                                           encoding, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeParserCtxt(parser);
    // Tested before the document, because the flag decides the outcome whether or not the stopped
    // parse returned a tree. xmlFreeDoc accepts null.
    if (declaresEntities) {
        outcome = EParse::DeclaresEntities;
        xmlFreeDoc(document);
        return nullptr;
    }
    if (document) {
        // libxml2 lays out a document's leading fields like a node's, so the walk can start at the
        // document itself.
        DropBlankText(reinterpret_cast<xmlNodePtr>(document));
        outcome = EParse::Parsed;
    }
    return document;
}

// A strict UTF-8 reading of text in which every character is one XML 1.0
// allows: tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to
// U+FFFD, U+10000 to U+10FFFF.
bool IsXmlText(std::string_view text)
{
    // Each pass handles one whole character: i moves by 1 for ASCII and by the sequence length
    // otherwise.
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the length; a continuation byte (0x80 to 0xBF) in this place gives 0
        // and is rejected, as is a sequence cut off by the end of the text.
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > text.size())
            return false;
        // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4. For
        // E2 82 AC this gives 2, then 0x82, then 0x20AC.
        char32_t code = lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs this many bytes. C0 80 decodes to 0, below 0x80, so this
        // overlong form is refused.
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000) || code == 0xFFFE ||
            code == 0xFFFF)
            return false;
        i += length;
    }
    return true;
}

// The document as UTF-8 text, for comparing; empty when it cannot be written.
std::string Utf8Text(xmlDocPtr document)
{
    xmlChar* bytes = nullptr;
    int size = 0;
    // On failure bytes stays null, which gives the empty string that callers take as failure.
    xmlDocDumpMemoryEnc(document, &bytes, &size, "UTF-8");
    std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)) : "";
    xmlFree(bytes);
    return text;
}

// The document a text loads as, as UTF-8 text; empty when it does not load.
std::string Loaded(const std::string& text, const char* encoding)
{
    EParse outcome;
    const xmlDocPtr document = Parse(text, encoding, outcome);
    if (!document)
        return "";
    const std::string loaded = Utf8Text(document);
    xmlFreeDoc(document);
    return loaded;
}

// Whether the bytes written for the document load back as the document. Both
// go through loading, which drops what it always drops (empty text nodes).
bool ReadsBack(xmlDocPtr document, const xmlChar* bytes, int size)
{
    // Dumping and loading the document itself first gives both sides the same dropped text, so a
    // difference can only come from the written bytes.
    const std::string expected = Loaded(Utf8Text(document), "UTF-8");
    // The empty test matters because two failed loads would otherwise compare equal. The written
    // bytes are parsed with no encoding given, so their declaration decides, as it does in
    // LoadFromPath.
    return !expected.empty() &&
           Loaded(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)), nullptr) == expected;
}

std::string Reason(const std::string& path, const std::string& what)
{
    // what follows the path directly and so brings its own leading space, as in " is larger than 1
    // MB".
    return "Configuration not used: " + path + what;
}

// Owns one evaluation's context and result and frees both. Select overwrites the pointers without
// freeing them, so each call needs a fresh object.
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
        // libxml2 may represent an empty selection by a null node set, which counts as 0.
        return nodes ? nodes->nodeNr : 0;
    }
};

// Evaluates the path from the document node; false when the selection fails.
bool Select(xmlDocPtr document, const std::string& path, XPathResult& result)
{
    result.context = xmlXPathNewContext(document);
    if (!result.context)
        return false;
    // Relative paths start at this node, which is why root/login/user needs no leading slash.
    result.context->node = reinterpret_cast<xmlNodePtr>(document);
    result.object = xmlXPathEvalExpression(X(path), result.context);
    // An expression that yields a number, string or boolean, such as count(root), is a failed
    // selection.
    return result.object && result.object->type == XPATH_NODESET;
}

bool IsWritableDirectory(const std::string& path)
{
    struct stat info;
    // Creating a file in a directory takes both write and search permission, so both are asked
    // for.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(path.c_str(), W_OK | X_OK) == 0;
}

// Whether the directory is one of these, symbolic links resolved (/bin is
// /usr/bin on most systems).
bool IsOneOf(const std::string& directory, const std::vector<std::string>& directories)
{
    // With a null buffer realpath allocates the result, which must be freed. A directory that
    // cannot be resolved matches nothing.
    char* resolved = realpath(directory.c_str(), nullptr);
    if (!resolved)
        return false;
    const std::string own = resolved;
    free(resolved);
    for (const std::string& other : directories) {
        char* candidate = realpath(other.c_str(), nullptr);
        const bool same = candidate && own == candidate;
        free(candidate);
        if (same)
            return true;
    }
    return false;
}

// 1,048,576 bytes; a file of exactly this size is still read.
constexpr off_t MaxFileSize = 1 << 20;

enum class ERead { Read, Missing, Refused };

// The bytes of our own regular file of at most 1 MB, checked on the opened
// descriptor; a FIFO does not block the open and a symbolic link is not
// followed. why tells, after the path, why a file that is there was refused.
ERead ReadConfigFile(const std::string& path, std::string& bytes, std::string& why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
        // Other failures to open count as a missing file.
        if (errno != ELOOP)
            return ERead::Missing;
        why = " is not a regular file";
        return ERead::Refused;
    }
    struct stat info;
    ERead outcome = ERead::Refused;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        why = " is not a regular file";
    else if (info.st_uid != geteuid())
        why = " belongs to another user";
    else if (info.st_size > MaxFileSize)
        why = " is larger than 1 MB";
    else {
        outcome = ERead::Read;
        bytes.assign(static_cast<size_t>(info.st_size), '\0');
        const long read = ReadAll(fd, bytes.data(), bytes.size());
        // Cuts the buffer to what was really read, in case the file shrank after fstat.
        bytes.resize(read >= 0 ? static_cast<size_t>(read) : 0);
        if (read < 0)
            outcome = ERead::Missing;
    }
    close(fd);
    return outcome;
}

} // namespace

CXmlConfig::CXmlConfig(std::string moduleDirectory, std::vector<std::string> installDirectories)
    : m_moduleDirectory(std::move(moduleDirectory))
    , m_installDirectories(std::move(installDirectories))
{
    // The library and the encoding handler must be ready before the first parse, because a file
    // declaring Windows-1251 is decoded through that handler.
    xmlInitParser();
    RegisterWindows1251Encoding();
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
}

CXmlConfig::~CXmlConfig() { FreeDocument(); }

void CXmlConfig::FreeDocument()
{
    if (m_document)
        xmlFreeDoc(m_document);
    // Reset so that a repeated call, or the destructor after a failed load, does not free the same
    // document twice.
    m_document = nullptr;
}

std::string CXmlConfig::LoadStartup()
{
    if (LoadFromFile("config"))
        return "";
    // LoadFromText clears m_errorText, so the reason is kept here and put back after the default
    // content is loaded.
    const std::string reason = m_errorText;
    LoadFromText(DefaultContent);
    m_errorText = reason;
    return reason;
}

std::optional<std::string> CXmlConfig::ModuleFilePath(const std::string& name) const
{
    std::string directory = m_moduleDirectory;
    if (directory.empty()) {
        char exe[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
        // readlink adds no terminator and cuts a long path silently; a result that fills the
        // buffer may be cut and is given up.
        if (n <= 0 || static_cast<size_t>(n) >= sizeof exe)
            return std::nullopt;
        directory.assign(exe, static_cast<size_t>(n));
        const size_t slash = directory.rfind('/');
        if (slash == std::string::npos)
            return std::nullopt;
        // Drops the file name: /opt/app/tabulant becomes /opt/app.
        directory.resize(slash);
    }
    std::string path = directory + "/" + name;
    // PATH_MAX counts the terminating zero, so a path of that many characters is already too long.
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
        // An install directory is passed over even when it is writable or holds such a file.
        // Elsewhere an existing file is enough, so one in a read-only directory is still found.
        if (!IsOneOf(directory, m_installDirectories) &&
            (stat(beside->c_str(), &info) == 0 || IsWritableDirectory(directory)))
            return beside;
    }
    std::string base;
    const char* configHome = getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of HOME, since it would make the
    // location depend on the working directory.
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

std::vector<std::string> CXmlConfig::InstallDirectories()
{
    std::vector<std::string> directories{TABULANT_INSTALL_BINDIR, "/usr/bin",   "/usr/local/bin", "/bin",
                                         "/usr/sbin",             "/usr/local/sbin", "/sbin"};
    if (const char* home = getenv("HOME"); home && home[0] == '/')
        directories.push_back(std::string(home) + "/.local/bin");
    return directories;
}

bool CXmlConfig::LoadFromFile(const std::string& name)
{
    m_errorText.clear();
    const auto path = FilePath(name);
    // With no location to look in, this fails with the error text empty and the current document
    // kept.
    return path && LoadFromPath(*path);
}

bool CXmlConfig::LoadFromPath(const std::string& path)
{
    m_errorText.clear();
    if (path.empty())
        return false;
    // Whatever the outcome, the old document is gone from here on.
    FreeDocument();
    // A refusal lasts until the path is loaded again.
    const auto refuse = [&](const std::string& why) {
        // Refusing keeps the path and the reason for SaveToPath, and the full sentence for Refusal
        // and GetErrorText.
        FreeDocument();
        m_refusedPath = path;
        m_refusedWhy = why;
        m_refusal = m_errorText = Reason(path, why);
        return false;
    };
    // Only a load of the same path lifts its refusal; loading another file successfully leaves it
    // in force.
    if (path == m_refusedPath) {
        m_refusedPath.clear();
        m_refusal.clear();
    }
    std::string bytes;
    std::string why;
    const ERead read = ReadConfigFile(path, bytes, why);
    if (read == ERead::Refused)
        return refuse(why);
    // Not a refusal: the error text stays empty and the path may still be saved to.
    if (read != ERead::Read)
        return false;
    // An XML declaration is valid only at the very start of a document, so leading blanks are
    // skipped here and left out of the parsed text.
    size_t start = 0;
    while (start < bytes.size() && IsXmlSpace(bytes[start]))
        ++start;
    // A file that is empty, blank or without a declaration counts as holding no configuration, and
    // no error text is set.
    if (start == bytes.size() || strncasecmp(bytes.c_str() + start, "<?xml", 5) != 0)
        return false;
    // Decoded by the declaration, so a Windows-1251 file reads back as UTF-8.
    EParse outcome;
    m_document = Parse(bytes.substr(start), nullptr, outcome);
    if (outcome == EParse::DeclaresEntities)
        return refuse(" declares entities");
    return m_document != nullptr;
}

bool CXmlConfig::LoadFromText(const std::string& text)
{
    m_errorText.clear();
    FreeDocument();
    EParse outcome;
    // The given encoding overrides the declaration; a text that declares Windows-1251 but is held
    // in UTF-8 would otherwise be decoded wrongly.
    xmlDocPtr document = Parse(text, "UTF-8", outcome);
    if (!document)
        return false;
    // The text is already decoded; saving still uses the declared encoding.
    if (document->encoding)
        xmlFree(const_cast<xmlChar*>(document->encoding));
    const std::string declared = DeclaredEncoding(text);
    // The document keeps its own copy, which is freed with it. With nothing declared the field is
    // null and SaveToPath writes UTF-8.
    document->encoding = declared.empty() ? nullptr : xmlStrdup(X(declared));
    m_document = document;
    return true;
}

bool CXmlConfig::SaveToFile(const std::string& name)
{
    const auto path = FilePath(name);
    if (path)
        return SaveToPath(*path);
    m_errorText = "Configuration not saved: no directory found for the file \"" + name + "\"";
    return false;
}

bool CXmlConfig::SaveToPath(const std::string& path)
{
    m_errorText.clear();
    if (path.empty() || !m_document)
        return false;
    // An empty m_refusedPath means no refusal and cannot match, as empty paths have already
    // returned.
    if (path == m_refusedPath) {
        m_errorText = "Configuration not saved: " + path + m_refusedWhy + "; it is not used and is not written over";
        return false;
    }
    const auto fail = [&](int error) {
        m_errorText = "Configuration not saved: " + path + ": " + strerror(error);
        return false;
    };
    if (!MakeParentDirectories(path))
        return fail(errno);
    xmlChar* bytes = nullptr;
    int size = 0;
    // The final 0 turns off indentation, so no blank text is added between elements.
    xmlDocDumpFormatMemoryEnc(m_document, &bytes, &size,
                              m_document->encoding ? reinterpret_cast<const char*>(m_document->encoding)
                                                   : "UTF-8",
                              0);
    if (!bytes)
        return fail(EILSEQ);
    // A writer that cannot hold the document in its declared encoding must
    // not leave a file the next start would refuse.
    if (!ReadsBack(m_document, bytes, size)) {
        xmlFree(bytes);
        m_errorText = "Configuration not saved: " + path + ": it would not read back in its declared encoding";
        return false;
    }
    // An empty result means success; otherwise it is the reason shown to the user.
    const std::string problem = ReplaceFile(path, bytes, static_cast<size_t>(size));
    xmlFree(bytes);
    if (problem.empty())
        return true;
    m_errorText = "Configuration not saved: " + path + ": " + problem;
    return false;
}

int32_t CXmlConfig::CountNodes(const std::string& path)
{
    if (path.empty() || !m_document)
        return 0;
    XPathResult result;
    // A path that cannot be evaluated counts as selecting nothing.
    if (!Select(m_document, path, result))
        return 0;
    return result.Count();
}

std::string CXmlConfig::GetValue(const std::string& path, const char* defaultValue)
{
    if (path.empty() || !m_document)
        return "";
    XPathResult result;
    // The default is not used here: it stands in only for a valid path that selects no node.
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
        // Only the first child is read: x followed by a child element gives "x", while a child
        // element followed by x gives "".
        const xmlNodePtr first = node->children;
        if (first && (first->type == XML_TEXT_NODE || first->type == XML_CDATA_SECTION_NODE))
            return Text(first->content);
        return "";
    }
    case XML_ATTRIBUTE_NODE: {
        // Returns an allocated copy, unlike the content pointers used in the other cases, so it
        // has to be freed.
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

// Works with CreateNodePath by mutual recursion, one step shorter each time. With only root
// present, root/login/user asks for root/login, which asks for root; then login and user are added
// on the way back.
xmlNodePtr CXmlConfig::FindOrCreateNode(const std::string& path)
{
    if (path.empty() || !m_document)
        return nullptr;
    const int32_t count = CountNodes(path);
    if (count == 0)
        CreateNodePath(path);
    // Two or more matches are ambiguous, so none is chosen.
    if (count >= 2)
        return nullptr;
    // Selecting again finds the node just created and checks that the full path, predicate
    // included, now picks exactly one. With one item present, root/item[2] adds a second and then
    // selects it.
    XPathResult result;
    if (!Select(m_document, path, result) || result.Count() != 1)
        return nullptr;
    // The node belongs to the document, so it stays valid after the result is freed here.
    return result.Nodes()->nodeTab[0];
}

bool CXmlConfig::CreateNodePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path of a single step has no parent to add to, so a root element is never created here.
    if (slash == std::string::npos)
        return false;
    const xmlNodePtr parent = FindOrCreateNode(path.substr(0, slash));
    if (!parent || parent->type != XML_ELEMENT_NODE)
        return false;
    const std::string step = path.substr(slash + 1);
    const size_t bracket = step.rfind('[');
    // Leaves out a trailing predicate: item[2] gives the name item.
    const std::string name = step.substr(0, bracket == std::string::npos ? step.size() : bracket);
    if (step.find('@') != std::string::npos) {
        // For @width the name is width; a lone @ gives an empty name, which the check below
        // rejects.
        const std::string attribute = name.size() > 1 ? name.substr(1) : "";
        // xmlValidateName returns 0 for a valid name. libxml2 does not check names when it builds
        // nodes, and a bad one would make a file that cannot be parsed.
        if (xmlValidateName(X(attribute), 0) != 0)
            return false;
        return xmlNewProp(parent, X(attribute), nullptr) != nullptr;
    }
    if (xmlValidateName(X(name), 0) != 0)
        return false;
    const xmlNodePtr element = xmlNewDocNode(m_document, nullptr, X(name), nullptr);
    if (!element)
        return false;
    // Until it is linked the element belongs to this function; afterwards it is freed with the
    // document.
    if (!xmlAddChild(parent, element)) {
        xmlFreeNode(element);
        return false;
    }
    return true;
}

bool CXmlConfig::CanHold(std::string_view text)
{
    // Blank text is kept in a CDATA section, where a carriage return would
    // read back as a line feed.
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    // Empty text counts as blank but has no carriage return, so it passes. "\r\n" is refused,
    // while "a\r\n" is accepted because libxml2 writes a carriage return in ordinary text as a
    // character reference.
    return IsXmlText(text) && !(blank && text.find('\r') != std::string_view::npos);
}

bool CXmlConfig::SetValue(const std::string& path, const std::string& text)
{
    // Checked before anything changes. It also rules out zero bytes, at which the C strings passed
    // to libxml2 below would end early.
    if (path.empty() || !CanHold(text))
        return false;
    if (!m_document) {
        // With no document yet, one is made whose root is the path's first step: root for
        // root/login/user.
        const std::string first = path.substr(0, path.find('/'));
        LoadFromText("<?xml version=\"1.0\" encoding=\"Windows-1251\"?><" + first + "></" + first + ">");
        if (!m_document)
            return false;
    }
    const xmlNodePtr node = FindOrCreateNode(path);
    if (!node)
        return false;
    // A path that ends in text() selects the text node itself, so its content is replaced in
    // place.
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        xmlNodeSetContent(node, X(text));
        return true;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        return false;
    // One text node holding the text as it is (no entity references parsed).
    // Blank text in an element goes into a CDATA section, which loading keeps.
    xmlNodeSetContent(node, nullptr);
    // Only elements need the CDATA form: loading drops blank text among child nodes but does not
    // touch attributes.
    const bool blank = !text.empty() && IsBlank(X(text));
    const xmlNodePtr value = blank && node->type == XML_ELEMENT_NODE
                                 ? xmlNewCDataBlock(m_document, X(text), static_cast<int>(text.size()))
                                 : xmlNewDocText(m_document, X(text));
    if (!value)
        return false;
    // On success the tree owns the new node; on failure it is still ours to free.
    if (!xmlAddChild(node, value)) {
        xmlFreeNode(value);
        return false;
    }
    return true;
}

void CXmlConfig::SetIntValue(const std::string& path, int32_t value)
{
    // The longest value, -2147483648, takes 12 bytes with its terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetValue(path, text);
}
