/*
 * Exercises CXmlConfig, an XML store read and written by path: loading, saving, and the choice of
 * where its file lies. Values are held in memory as UTF-8 and reach the disk only with a save, in
 * Windows-1251, so many tests write, save and then compare raw bytes or open the file with a
 * second store. Tables of cases drive the parameterised tests. Work that could block, needs its
 * own process limits or has to run as an ordinary user goes into a forked child through InChild or
 * AsOrdinaryUser, which hand back a text or a yes or no.
 */
#include "config/XmlConfig.h"

#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <ostream>

#include <chrono>
#include <climits>
#include <csignal>
#include <functional>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>";
// A save puts a line feed after the declaration, so the expected files start with this string. It
// stands after Declaration because such constants are initialised in the order they are written.
const std::string Saved = Declaration + "\n";

struct LoadCase
{
    const char* name;
    std::optional<std::string> file; // none: no file
    bool loads;
    const char* user; // root/login/user after the start-up load
};
// googletest finds this overload and prints the case's name in its messages instead of the raw
// bytes of the whole struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class XmlConfigLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(XmlConfigLoad, StartsFromTheFileOrTheDefaultContent)
{
    const LoadCase& c = GetParam();
    CPrivateHome home;
    CTempDir dir;
    if (c.file)
        dir.Write("config", *c.file);

    // Two stores look at the same directory. LoadFromFile alone may fail and leave no document,
    // while LoadStartup falls back to the default content and so has a document for each case.
    CXmlConfig config(dir.Path());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(config.LoadFromFile("config"), c.loads);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the store reports nothing";
    EXPECT_EQ(config.HasDocument(), c.loads);

    CXmlConfig startup(dir.Path());
    startup.LoadStartup();
    ASSERT_TRUE(startup.HasDocument());
    EXPECT_EQ(startup.GetValue("root/login/user"), c.user);
    // *c.user is the terminating zero for an empty name. In this table root/login exists exactly
    // where a user is expected: OtherDocumentElement has its login below other, not root, and so
    // counts 0.
    EXPECT_EQ(startup.CountNodes("root/login"), *c.user ? 1 : 0);
    EXPECT_EQ(startup.CountNodes("/*"), 1);
    // The start-up load never writes.
    EXPECT_EQ(dir.Read("config"), c.file);
    EXPECT_EQ(ModeOf(home.ConfigHomeFile()), -1);
}

const std::string LoginDoc = "<root><login><user>u1</user></login></root>";

// Blanks before the declaration are allowed, a byte order mark is not, and a text without a
// declaration is refused though it is well-formed. A document with another document element loads;
// it just has nothing at root. The lambda's results become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlConfigLoad,
    ::testing::Values(
        LoadCase{"Missing", std::nullopt, false, ""},
        LoadCase{"Empty", "", false, ""},
        LoadCase{"OnlyBlanks", " \r\n\t\n", false, ""},
        LoadCase{"Plain", Declaration + LoginDoc, true, "u1"},
        LoadCase{"BlankLinesFirst", "\r\n\n   \t" + Declaration + LoginDoc, true, "u1"},
        LoadCase{"DeclarationInCapitals", "<?XML version=\"1.0\"?>" + LoginDoc, false, ""},
        LoadCase{"ByteOrderMark", "\xEF\xBB\xBF" + Declaration + LoginDoc, false, ""},
        LoadCase{"NoDeclaration", LoginDoc, false, ""},
        LoadCase{"NotWellFormed", Declaration + "<root><login><user>u1</user></root>", false, ""},
        LoadCase{"OtherDocumentElement", Declaration + "<other><login/></other>", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlConfig, FirstSaveHoldsElementsInFirstWrittenOrderWithoutIndentation)
{
    CPrivateHome home;
    CTempDir dir;
    CXmlConfig config(dir.Path());
    config.LoadStartup();
    EXPECT_EQ(config.CountNodes("root/login"), 0);

    config.SetValue("root/login/user", "u");
    config.SetValue("root/login/pass", "p");
    config.SetIntValue("root/login/port", -5);
    config.SetIntValue("root/login/top", 2147483647);
    // user is written again after the others and must keep its first place, with the new text.
    config.SetValue("root/login/user", "second");
    EXPECT_EQ(dir.Read("config"), std::nullopt) << "writes alone do not save";

    ASSERT_TRUE(config.SaveToFile("config"));
    EXPECT_EQ(dir.Read("config"),
              Saved + "<root><login><user>second</user><pass>p</pass><port>-5</port>"
                      "<top>2147483647</top></login></root>\n");
    EXPECT_EQ(ModeOf(dir.File("config")), 0600);
}

TEST(XmlConfig, SaveKeepsOtherContentAndDropsIndentation)
{
    CPrivateHome home;
    CTempDir dir;
    dir.Write("config", "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n"
                        "<root>\n  <!-- kept -->\n  <login mode=\"a\">\n    <db>old</db>\n"
                        "    <user>x</user>\n  </login>\n  <other>text</other>\n</root>\n");
    ::chmod(dir.File("config").c_str(), 0644);
    CXmlConfig config(dir.Path());
    ASSERT_TRUE(config.LoadFromFile("config"));
    // user exists and is changed in place; host does not and goes to the end of login. The
    // attribute, the comment and the other elements stay, but text made of blanks only is lost on
    // the way, which is why the indentation is gone.
    config.SetValue("root/login/user", "new");
    config.SetValue("root/login/host", "h");
    ASSERT_TRUE(config.SaveToFile("config"));
    EXPECT_EQ(dir.Read("config"),
              Saved + "<root><!-- kept --><login mode=\"a\"><db>old</db><user>new</user>"
                      "<host>h</host></login><other>text</other></root>\n");
    EXPECT_EQ(ModeOf(dir.File("config")), 0600);
}

TEST(XmlConfig, TextRoundTripsThroughWindows1251)
{
    CPrivateHome home;
    CTempDir dir;
    const std::string cyrillic = "Привет, мир";
    const std::string outside = "smile \xF0\x9F\x98\x80 and \xE4\xB8\xAD"; // U+1F600, U+4E2D
    const std::string markup = "a < b & c > d \"q\" 'a' &amp;";
    {
        CXmlConfig config(dir.Path());
        config.LoadStartup();
        config.SetValue("root/login/user", cyrillic);
        config.SetValue("root/login/pass", outside);
        config.SetValue("root/login/db", markup);
        ASSERT_TRUE(config.SaveToFile("config"));
    }
    const std::string bytes = dir.Read("config").value_or("");
    // Windows-1251 bytes of the Cyrillic text, character references for the rest.
    EXPECT_NE(bytes.find("<user>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</user>"), std::string::npos) << bytes;
    // Characters outside Windows-1251 become decimal references: U+1F600 is 128512 and U+4E2D is
    // 20013. Loading turns them back, so the reread value equals the one written.
    EXPECT_NE(bytes.find("smile &#128512; and &#20013;"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("a &lt; b &amp; c &gt; d"), std::string::npos) << bytes;

    CXmlConfig reread(dir.Path());
    ASSERT_TRUE(reread.LoadFromFile("config"));
    EXPECT_EQ(reread.GetValue("root/login/user"), cyrillic);
    EXPECT_EQ(reread.GetValue("root/login/pass"), outside);
    EXPECT_EQ(reread.GetValue("root/login/db"), markup);
}

TEST(XmlConfig, HandWrittenWindows1251FileReadsAsUtf8)
{
    CTempDir dir;
    // The file has one byte for each letter where UTF-8 needs two, so these four bytes read back
    // as eight.
    dir.Write("config", Declaration + "<root><login><user>\xC8\xE2\xE0\xED</user></login></root>");
    CXmlConfig config(dir.Path());
    ASSERT_TRUE(config.LoadFromFile("config"));
    EXPECT_EQ(config.GetValue("root/login/user"), "Иван");
}

// The program's own converter against the C library's: every byte above 0x7F
// reads as iconv reads it and is written back as it was, across the parser's
// and the writer's chunk boundaries; the one byte without a character is refused.
TEST(XmlConfig, Windows1251AgreesWithIconvForEveryByte)
{
    std::string high;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        if (byte != 0x98)
            high += static_cast<char>(byte);
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // No Windows-1251 character takes more than three bytes in UTF-8, so 127 * 3 = 381 bytes are
    // enough. iconv lowers outLeft by what it wrote, and the resize further down cuts off the
    // unused rest.
    std::string expected(high.size() * 3, '\0');
    char* in = high.data();
    size_t inLeft = high.size();
    char* out = expected.data();
    size_t outLeft = expected.size();
    ASSERT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
    iconv_close(converter);
    expected.resize(expected.size() - outLeft);

    CPrivateHome home;
    CTempDir dir;
    std::string body;
    std::string text;
    // Each round adds 127 bytes and a plus sign, so body is 128 * 400 = 51200 bytes, long enough
    // to cross buffer limits and still below the 1 MB that a load accepts.
    for (int i = 0; i < 400; ++i) {
        body += high + "+";
        text += expected + "+";
    }
    dir.Write("config", Declaration + "<root><v>" + body + "</v></root>");
    {
        CXmlConfig config(dir.Path());
        ASSERT_TRUE(config.LoadFromFile("config"));
        EXPECT_EQ(config.GetValue("root/v"), text);
        ASSERT_TRUE(config.SaveToFile("config"));
    }
    EXPECT_EQ(dir.Read("config"), Saved + "<root><v>" + body + "</v></root>\n");

    dir.Write("config", Declaration + "<root><v>a\x98</v></root>");
    CXmlConfig refused(dir.Path());
    EXPECT_FALSE(refused.LoadFromFile("config"));
}

struct ReadCase
{
    const char* name;
    const char* body; // inside <root>
    const char* path;
    const char* defaultValue;
    const char* value;
    int count;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class XmlConfigRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(XmlConfigRead, ReadsTheFirstChildOfOneSelectedNode)
{
    const ReadCase& c = GetParam();
    CXmlConfig config;
    ASSERT_TRUE(config.LoadFromText(Declaration + "<root>" + c.body + "</root>"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(config.GetValue(c.path, c.defaultValue), c.value);
    EXPECT_EQ(config.CountNodes(c.path), c.count);
    // The write runs inside the capture as well, because a broken path or one that selects several
    // nodes must not print anything to stderr here either.
    config.SetValue(c.path, "x");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the store reports nothing";
}

// The default is given only when a valid path selects nothing. Two nodes, an empty element, a
// first child that is not text, a broken path and an expression that yields no node set give an
// empty string instead. BlankTextDropped gets the default because the blank text was removed at
// loading, so text() finds no node.
INSTANTIATE_TEST_SUITE_P(
    Paths, XmlConfigRead,
    ::testing::Values(
        ReadCase{"Text", "<a>v</a>", "root/a", "d", "v", 1},
        ReadCase{"MissingGivesDefault", "<a>v</a>", "root/b", "d", "d", 0},
        ReadCase{"MissingWithoutDefault", "<a>v</a>", "root/b", nullptr, "", 0},
        ReadCase{"TwoNodesIgnoreDefault", "<a>1</a><a>2</a>", "root/a", "d", "", 2},
        ReadCase{"FirstChildElement", "<a><b>x</b>tail</a>", "root/a", "d", "", 1},
        ReadCase{"FirstChildComment", "<a><!--c-->tail</a>", "root/a", "d", "", 1},
        ReadCase{"OnlyFirstTextPiece", "<a>one<b/>two</a>", "root/a", nullptr, "one", 1},
        ReadCase{"CData", "<a><![CDATA[<x>&]]></a>", "root/a", nullptr, "<x>&", 1},
        ReadCase{"EmptyElement", "<a/>", "root/a", "d", "", 1},
        ReadCase{"Attribute", "<a kind=\"k\"/>", "root/a/@kind", nullptr, "k", 1},
        ReadCase{"TextNode", "<a>t</a>", "root/a/text()", nullptr, "t", 1},
        ReadCase{"Predicate", "<a>1</a><a>2</a>", "root/a[2]", nullptr, "2", 1},
        ReadCase{"BlankTextDropped", "<a>  \n </a>", "root/a/text()", "d", "d", 0},
        ReadCase{"CommentNode", "<!--c-->", "root/comment()", "d", "", 1},
        ReadCase{"NotANodeSet", "<a>v</a>", "count(root/a)", "d", "", 0},
        ReadCase{"BrokenPath", "<a>v</a>", "root/[", "d", "", 0},
        ReadCase{"EmptyPath", "<a>v</a>", "", "d", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlConfig, NoDocumentReadsNothingAndFirstWriteCreatesOne)
{
    CXmlConfig config;
    EXPECT_FALSE(config.LoadFromText("<root><unclosed></root>"));
    EXPECT_FALSE(config.HasDocument());
    EXPECT_EQ(config.CountNodes("root"), 0);
    // Without a document even the default is withheld, unlike for a missing element in a loaded
    // one.
    EXPECT_EQ(config.GetValue("root/login/user", "d"), "");
    CTempDir dir;
    EXPECT_FALSE(config.SaveToPath(dir.File("config")));
    EXPECT_EQ(dir.Read("config"), std::nullopt);

    // The first write makes the document together with the root element that the path starts with.
    config.SetValue("root/login/user", "u");
    EXPECT_EQ(config.GetValue("root/login/user"), "u");
    ASSERT_TRUE(config.SaveToPath(dir.File("config")));
    EXPECT_EQ(dir.Read("config"), Saved + "<root><login><user>u</user></login></root>\n");
}

struct WriteCase
{
    const char* name;
    const char* body; // inside the document element
    const char* path;
    const char* text;
    const char* saved; // the document element after the write
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class XmlConfigWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(XmlConfigWrite, CreatesWhatIsMissingAndWritesOnlyOneNode)
{
    const WriteCase& c = GetParam();
    CTempDir dir;
    CXmlConfig config;
    ASSERT_TRUE(config.LoadFromText(Declaration + c.body));
    // The result of SetValue is not looked at: a write that was turned down shows in the saved
    // bytes, which then equal the body.
    config.SetValue(c.path, c.text);
    ASSERT_TRUE(config.SaveToPath(dir.File("config")));
    EXPECT_EQ(dir.Read("config"), Saved + c.saved + "\n");
}

// Replacing an element's value removes all its children, not just its text. Missing steps are
// made, also a[2] where one a exists, but a path that matches several nodes or several parents
// writes nothing. A second document element is not made: top leaves the root alone, and
// root/login/user leaves other alone. The text &amp; is taken literally, so its ampersand is
// escaped again.
INSTANTIATE_TEST_SUITE_P(
    Paths, XmlConfigWrite,
    ::testing::Values(
        WriteCase{"Replace", "<root><a>old<b/>x</a></root>", "root/a", "new", "<root><a>new</a></root>"},
        WriteCase{"Ancestors", "<root/>", "root/a/b/c", "v", "<root><a><b><c>v</c></b></a></root>"},
        WriteCase{"Attribute", "<root><a/></root>", "root/a/@kind", "k&<", "<root><a kind=\"k&amp;&lt;\"/></root>"},
        WriteCase{"AttributeReplaced", "<root><a kind=\"1\"/></root>", "root/a/@kind", "2",
                  "<root><a kind=\"2\"/></root>"},
        WriteCase{"PredicateStep", "<root><a>1</a></root>", "root/a[2]", "2", "<root><a>1</a><a>2</a></root>"},
        WriteCase{"TwoNodesWriteNothing", "<root><a>1</a><a>2</a></root>", "root/a", "x",
                  "<root><a>1</a><a>2</a></root>"},
        WriteCase{"TwoParentsWriteNothing", "<root><a/><a/></root>", "root/a/b", "x", "<root><a/><a/></root>"},
        WriteCase{"OtherDocumentElement", "<other/>", "root/login/user", "x", "<other/>"},
        WriteCase{"NoDocumentElementCreated", "<root/>", "top", "x", "<root/>"},
        WriteCase{"NotAName", "<root/>", "root/a b", "x", "<root/>"},
        WriteCase{"EntityTextKeptAsIs", "<root/>", "root/a", "&amp;", "<root><a>&amp;amp;</a></root>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlConfig, FileLocation)
{
    CPrivateHome home;
    CTempDir dir;
    const std::string missing = dir.File("no-such-directory");

    // Beside the executable when that directory can be written.
    EXPECT_EQ(CXmlConfig(dir.Path()).FilePath("config"), dir.File("config"));
    // Else under the user's configuration directory.
    EXPECT_EQ(CXmlConfig(missing).FilePath("config"), home.ConfigHomeFile());
    home.Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(CXmlConfig(missing).FilePath("config"), home.Dir().File("home/.config/tabulant/config"));
    // A relative XDG_CONFIG_HOME counts as not set, so the path below HOME stays in use.
    home.Set("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(CXmlConfig(missing).FilePath("config"), home.Dir().File("home/.config/tabulant/config"));

    // The running executable's directory by default, and no 260-character limit.
    char exe[PATH_MAX] = {};
    // readlink does not end its result with a zero. The buffer starts zeroed and its last byte is
    // left out of the size given, so exe is a proper string even for the longest result.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string exePath = exe;
    EXPECT_EQ(CXmlConfig().ModuleFilePath("config"), exePath.substr(0, exePath.rfind('/') + 1) + "config");
    // Two names of 200 characters make a path of more than 400, while each stays below the usual
    // limit of 255 for one name.
    const std::string deep = dir.File(std::string(200, 'd') + "/" + std::string(200, 'e'));
    std::filesystem::create_directories(deep);
    CXmlConfig config(deep);
    config.LoadStartup();
    config.SetValue("root/login/user", "long");
    ASSERT_TRUE(config.SaveToFile("config"));
    CXmlConfig reread(deep);
    ASSERT_TRUE(reread.LoadFromFile("config"));
    EXPECT_EQ(reread.GetValue("root/login/user"), "long");
}

TEST(XmlConfig, UnwritableExecutableDirectorySavesUnderConfigHome)
{
    CPrivateHome home;
    CTempDir dir;
    CXmlConfig config(dir.File("no-such-directory"));
    config.LoadStartup();
    config.SetValue("root/login/user", "u");
    // CPrivateHome only names config-home and does not create it, so the directories have to come
    // from the store.
    ASSERT_TRUE(config.SaveToFile("config"));
    EXPECT_EQ(home.Dir().Read("config-home/tabulant/config"),
              Saved + "<root><login><user>u</user></login></root>\n");
    EXPECT_EQ(ModeOf(home.ConfigHomeFile()), 0600);

    CXmlConfig next(dir.File("no-such-directory"));
    next.LoadStartup();
    EXPECT_EQ(next.GetValue("root/login/user"), "u");
}

// An installed executable keeps its configuration under the user's
// configuration directory, also where it could write beside itself (the
// superuser in /usr/bin) and where a file was left there before.
TEST(XmlConfig, AnInstalledExecutableUsesTheConfigHome)
{
    CPrivateHome home;
    CTempDir dir;
    const std::string bin = dir.File("usr/bin");
    std::filesystem::create_directories(bin);
    for (const bool leftOver : {false, true}) {
        // The first round saved user u in the configuration home. Left there, it would be read in
        // the second round, where an empty user is expected.
        std::filesystem::remove(home.ConfigHomeFile());
        if (leftOver)
            dir.Write("usr/bin/config", Declaration + "<root><login><user>left</user></login></root>");
        // beside is std::nullopt in the first round and the left file's text in the second, so one
        // comparison at the end covers both: nothing made and nothing changed.
        const std::optional<std::string> beside = dir.Read("usr/bin/config");
        // The second argument lists the directories that count as holding installed programs,
        // which lets the test treat a temporary one as such.
        CXmlConfig config(bin, {bin});
        EXPECT_EQ(config.FilePath("config"), home.ConfigHomeFile());
        config.LoadStartup();
        EXPECT_EQ(config.GetValue("root/login/user"), "") << "the file beside it is not read";
        config.SetValue("root/login/user", "u");
        ASSERT_TRUE(config.SaveToFile("config"));
        EXPECT_EQ(home.Dir().Read("config-home/tabulant/config"),
                  Saved + "<root><login><user>u</user></login></root>\n");
        EXPECT_EQ(dir.Read("usr/bin/config"), beside);
    }

    // The system's command directories, through symbolic links too, and the
    // user's own; a build tree keeps its file beside the executable.
    std::filesystem::create_directories(home.Dir().File("home/.local/bin"));
    const std::string installed[] = {"/usr/bin", "/bin", "/usr/local/bin", home.Dir().File("home/.local/bin")};
    for (const std::string& directory : installed) {
        // Not every system has each of these, so a missing one is passed over.
        if (std::filesystem::is_directory(directory))
            EXPECT_EQ(CXmlConfig(directory).FilePath("config"), home.ConfigHomeFile()) << directory;
    }
    EXPECT_EQ(CXmlConfig(dir.Path()).FilePath("config"), dir.File("config"));
    EXPECT_EQ(CXmlConfig().FilePath("config"), CXmlConfig().ModuleFilePath("config"));
}

TEST(XmlConfig, FailedSaveKeepsValuesInMemory)
{
    CPrivateHome home;
    CTempDir dir;
    // No directory can be made below a regular file, so the save fails for the superuser too, whom
    // permissions alone would not stop.
    dir.Write("file", "x");
    // Neither the executable's directory nor the configuration home can be made.
    home.Set("XDG_CONFIG_HOME", dir.File("file/below"));
    CXmlConfig config(dir.File("missing"));
    config.LoadStartup();
    config.SetValue("root/login/user", "kept");
    EXPECT_FALSE(config.SaveToFile("config"));
    EXPECT_EQ(config.GetValue("root/login/user"), "kept");
}

// Runs check as an ordinary user: in a child process as "nobody" when this
// one is the superuser, who may write anywhere. True when check held.
bool AsOrdinaryUser(const std::function<bool()>& check)
{
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    // The group goes first, since after setuid the process may no longer change it. _exit ends the
    // child on the spot: if it returned into the test, its copies of the temporary directories
    // would delete files the parent still uses. Only the exit code is carried back, so check has
    // to return its result; a failed EXPECT in the child would not count in the parent.
    if (child == 0)
        _exit(setgid(65534) == 0 && setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(XmlConfig, ReadOnlyExecutableDirectory)
{
    CPrivateHome home;
    // mkdtemp gives the directory mode 0700. It is opened to 0755 so that a child running as
    // nobody can pass through it to bin.
    CTempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string exeDir = dir.File("bin");
    std::filesystem::create_directories(exeDir);
    ::chmod(exeDir.c_str(), 0555);
    EXPECT_TRUE(AsOrdinaryUser([&] { return CXmlConfig(exeDir).FilePath("config") == home.ConfigHomeFile(); }));
    // A file already beside the executable stays the one in use.
    ::chmod(exeDir.c_str(), 0755);
    // The directory is made writable just to add the file and is closed again. FilePath must now
    // be led by the file that is there and not by whether the directory can be written.
    dir.Write("bin/config", Declaration + "<root/>");
    ::chmod(exeDir.c_str(), 0555);
    EXPECT_TRUE(AsOrdinaryUser([&] { return CXmlConfig(exeDir).FilePath("config") == exeDir + "/config"; }));
}

// Runs work in a child process (set up first by prepare) and returns what it
// wrote, what it threw, or how the child ended when it did not exit normally:
// a load that blocks is ended after 20 seconds.
std::string InChild(const std::function<std::string()>& work, const std::function<void()>& prepare = {})
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // SIGALRM ends a process by default, so a blocked load comes back as "ended by signal 14"
        // on Linux instead of hanging the run.
        alarm(20);
        // prepare runs after the fork, so the limits and signal settings it makes stay in the
        // child.
        if (prepare)
            prepare();
        // Nothing may leave the child but its report.
        std::string report;
        try {
            report = work();
        } catch (const std::exception& error) {
            report = std::string("threw ") + error.what();
        } catch (...) {
            report = "threw";
        }
        const bool written = write(out[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(written ? 0 : 1);
    }
    // The parent has to give up its own copy of the write end, otherwise read would never meet the
    // end of the data. Reading comes before waitpid, because a child with a report larger than the
    // pipe holds could not finish until someone reads.
    close(out[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "no child";
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return report;
}

// Text the saved file cannot give back is refused, so a save never makes the
// file unreadable and the value there before stays.
struct HoldCase
{
    const char* name;
    // A std::string and not a char pointer, since one of the values holds a zero byte in the
    // middle.
    std::string value;
    bool held;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class XmlConfigHold : public ::testing::TestWithParam<HoldCase>
{
};

TEST_P(XmlConfigHold, WritesOnlyTextTheSavedFileGivesBack)
{
    const HoldCase& c = GetParam();
    CPrivateHome home;
    CTempDir dir;
    CXmlConfig config(dir.Path());
    config.LoadStartup();
    // An old value goes first into an element and an attribute, so that a refusal can be told from
    // a write: after the reread, old must still be there.
    ASSERT_TRUE(config.SetValue("root/login/user", "old"));
    ASSERT_TRUE(config.SetValue("root/login/@note", "old"));
    EXPECT_EQ(config.SetValue("root/login/user", c.value), c.held);
    EXPECT_EQ(config.SetValue("root/login/@note", c.value), c.held);
    ASSERT_TRUE(config.SaveToFile("config"));

    CXmlConfig reread(dir.Path());
    EXPECT_EQ(reread.LoadStartup(), "");
    ASSERT_TRUE(reread.LoadFromFile("config")) << dir.Read("config").value_or("");
    const std::string expected = c.held ? c.value : "old";
    EXPECT_EQ(reread.GetValue("root/login/user"), expected);
    EXPECT_EQ(reread.GetValue("root/login/@note"), expected);
}

// The refused sequences include a lone continuation byte, an overlong form of the slash, the
// surrogate U+D800, a character cut after two of its three bytes, U+110000 beyond the last code
// point, and the non-character U+FFFE. DEL and U+0085 are held here although IsLoginText turns
// them down, so login text is limited more narrowly than the store. Carriage returns are held
// within other text but not in text of blanks only.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlConfigHold,
    ::testing::Values(
        HoldCase{"Escape", "\x1b[0mname", false},
        HoldCase{"Nul", std::string("a\0b", 3), false},
        HoldCase{"OtherC0Control", "a\x01", false},
        HoldCase{"LoneContinuationByte", "a\x80", false},
        HoldCase{"OverlongSlash", "\xC0\xAF", false},
        HoldCase{"Surrogate", "\xED\xA0\x80", false},
        HoldCase{"CutSequence", "\xE2\x82", false},
        HoldCase{"AboveUnicode", "\xF4\x90\x80\x80", false},
        HoldCase{"NonCharacter", "\xEF\xBF\xBE", false},
        HoldCase{"TabsAndLineBreaks", "a\tb\r\nc\rd\n", true},
        HoldCase{"OnlyBlanks", "  ", true},
        HoldCase{"OnlyALineFeed", "\n", true},
        HoldCase{"BlankWithACarriageReturn", " \r\n", false},
        HoldCase{"BlanksAround", " a ", true},
        HoldCase{"DeleteAndC1Control", "\x7F\xC2\x85", true},
        HoldCase{"CyrillicAndEmoji", "\xD0\x96 \xF0\x9F\x98\x80", true},
        HoldCase{"Markup", "]]> &amp; <x/>", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A save never goes through a link nor replaces what is not our own file:
// the link and its target, or the other user's file, stay as they were.
TEST(XmlConfig, ASaveOverALinkOrAnotherUsersFileIsRefused)
{
    CTempDir dir;
    const std::string theirs = Saved + "<root><login><user>theirs</user></login></root>\n";
    dir.Write("target", theirs);
    chmod(dir.File("target").c_str(), 0644);
    std::filesystem::create_symlink(dir.File("target"), dir.File("link"));
    CXmlConfig config;
    ASSERT_TRUE(config.LoadFromText(Saved + "<root><login><user>mine</user></login></root>"));
    EXPECT_FALSE(config.SaveToPath(dir.File("link")));
    EXPECT_EQ(config.GetErrorText(), "Configuration not saved: " + dir.File("link") + ": it is a symbolic link");
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("link")), dir.File("target"));
    EXPECT_EQ(dir.Read("target"), theirs);
    EXPECT_EQ(ModeOf(dir.File("target")), 0644);
    if (geteuid() != 0)
        return; // only root can give a file away
    ASSERT_EQ(chown(dir.File("target").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(config.LoadFromPath(dir.File("target")));
    EXPECT_EQ(config.GetErrorText(), "Configuration not used: " + dir.File("target") + " belongs to another user");
    // This store has tried to load target and remembers the refusal even after another text was
    // loaded, so its message says that the file is not used and not written over. The store named
    // fresh has not tried the path and finds the owner at the save, hence its shorter message.
    ASSERT_TRUE(config.LoadFromText(Saved + "<root/>"));
    EXPECT_FALSE(config.SaveToPath(dir.File("target")));
    EXPECT_EQ(config.GetErrorText(), "Configuration not saved: " + dir.File("target") +
                                         " belongs to another user; it is not used and is not written over");
    // Given away after it was read: the save still leaves it alone.
    CXmlConfig fresh;
    ASSERT_TRUE(fresh.LoadFromText(Saved + "<root/>"));
    EXPECT_FALSE(fresh.SaveToPath(dir.File("target")));
    EXPECT_EQ(fresh.GetErrorText(), "Configuration not saved: " + dir.File("target") + ": it belongs to another user");
    EXPECT_EQ(dir.Read("target"), theirs);
}

TEST(XmlConfig, SaveThatFailsHalfWayKeepsTheOldFile)
{
    CPrivateHome home;
    CTempDir dir;
    const std::string old = Saved + "<root><login><user>old</user></login></root>\n";
    dir.Write("config", old);
    // The limit cannot be taken back by an ordinary user and would break later tests, so the save
    // runs in a child. The value of 65536 bytes cannot fit into the 4096 allowed.
    const std::string report = InChild(
        [&] {
            CXmlConfig config(dir.Path());
            config.LoadStartup();
            config.SetValue("root/login/user", std::string(64 * 1024, 'x'));
            const bool saved = config.SaveToFile("config");
            return std::string(saved ? "saved" : "not saved") + ": " + config.GetErrorText();
        },
        [] {
            // The disk is full after 4 KB; the write fails instead of ending the process.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(report, "not saved: Configuration not saved: " + dir.File("config") + ": File too large");
    // The old text survives whole, so the new text cannot have been written straight over it.
    EXPECT_EQ(dir.Read("config"), old);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"config"}) << "no temporary file left behind";

    // A save that succeeds replaces the whole file, readable by its owner alone
    // whatever the umask.
    const mode_t umaskBefore = umask(0);
    CXmlConfig config(dir.Path());
    config.LoadStartup();
    config.SetValue("root/login/user", "new");
    EXPECT_TRUE(config.SaveToFile("config"));
    umask(umaskBefore);
    EXPECT_EQ(config.GetErrorText(), "");
    EXPECT_EQ(dir.Read("config"), Saved + "<root><login><user>new</user></login></root>\n");
    EXPECT_EQ(ModeOf(dir.File("config")), 0600);
}

// Only a regular file of at most 1 MB is read; anything else leaves the
// default content and a reason for the status bar.
struct OddFileCase
{
    const char* name;
    std::function<void(const CTempDir&)> make; // makes "config" in the directory
    const char* reason;                        // after the path
};
void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

class XmlConfigOddFile : public ::testing::TestWithParam<OddFileCase>
{
};

// What stands at the path: its kind, size and, for a regular file, its bytes.
std::string Fingerprint(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return "none";
    std::string bytes;
    // Bytes are read only from regular files below 4 MiB: opening a FIFO would block, and the 64
    // GiB sparse file would fill the memory. For those the kind and size have to do. lstat above
    // describes a link itself, so a link that was replaced by a file would show.
    if (S_ISREG(info.st_mode) && info.st_size < (4 << 20)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    return std::to_string(info.st_mode & S_IFMT) + "/" + std::to_string(info.st_size) + "/" + bytes;
}

TEST_P(XmlConfigOddFile, StartsWithTheDefaultContentAndSaysWhy)
{
    const OddFileCase& c = GetParam();
    CPrivateHome home;
    CTempDir dir;
    c.make(dir);
    const std::string before = Fingerprint(dir.File("config"));
    const std::string report = InChild([&] {
        CXmlConfig config(dir.Path());
        const std::string reason = config.LoadStartup();
        // The counts are taken before SetValue below: 1 and 0 stand for the default content, a
        // root without elements. The parts are joined with bars because InChild carries back a
        // single string.
        std::string outcome = reason + "|" + std::to_string(config.CountNodes("root")) + "|" +
                              std::to_string(config.CountNodes("root/*"));
        // The refused file is never written over, and the save says why.
        config.SetValue("root/settings/keep_tabs", "1");
        outcome += config.SaveToFile("config") ? "|saved" : "|" + config.GetErrorText();
        return outcome + "|" + config.Refusal();
    });
    const std::string path = dir.File("config");
    // The same reason turns up three times: from LoadStartup, in the failed save, and from Refusal
    // afterwards, so the refusal outlives the failed save.
    EXPECT_EQ(report, "Configuration not used: " + path + c.reason + "|1|0|Configuration not saved: " + path +
                          c.reason + "; it is not used and is not written over|Configuration not used: " + path +
                          c.reason);
    EXPECT_EQ(Fingerprint(path), before);
}

const std::string BigValue(2 * 1024 * 1024, 'v');

INSTANTIATE_TEST_SUITE_P(
    Files, XmlConfigOddFile,
    ::testing::Values(
        OddFileCase{"Fifo", [](const CTempDir& d) { mkfifo(d.File("config").c_str(), 0600); },
                    " is not a regular file"},
        OddFileCase{"Directory", [](const CTempDir& d) { std::filesystem::create_directory(d.File("config")); },
                    " is not a regular file"},
        OddFileCase{"SymbolicLink",
                    [](const CTempDir& d) {
                        // The target is a configuration that would load by itself, so the refusal
                        // can only rest on the link.
                        d.Write("elsewhere", Declaration + LoginDoc);
                        std::filesystem::create_symlink(d.File("elsewhere"), d.File("config"));
                    },
                    " is not a regular file"},
        OddFileCase{"TwoMegabytes",
                    [](const CTempDir& d) { d.Write("config", Declaration + "<root><a>" + BigValue + "</a></root>"); },
                    " is larger than 1 MB"},
        OddFileCase{"SparseSixtyFourGigabytes",
                    [](const CTempDir& d) {
                        d.Write("config", Declaration + LoginDoc);
                        std::filesystem::resize_file(d.File("config"), 64ull << 30);
                    },
                    " is larger than 1 MB"},
        OddFileCase{"DeclaresAnEntity",
                    [](const CTempDir& d) {
                        d.Write("config", Declaration + "<!DOCTYPE root [<!ENTITY e \"x\">]>"
                                                        "<root><login user=\"&e;\"><user>&e;</user></login></root>");
                    },
                    " declares entities"},
        OddFileCase{"EntityBomb",
                    [](const CTempDir& d) {
                        std::string bomb = Declaration + "<!DOCTYPE root [<!ENTITY a0 \"aaaaaaaaaa\">";
                        // Each level names the one before it ten times: a0 has 10 characters, a1
                        // has 100 and a9 has 10^10, about 10 GB from a file of less than a
                        // kilobyte. The refusal therefore has to come before the attribute is
                        // expanded.
                        for (int level = 1; level < 10; ++level) {
                            const std::string previous = "&a" + std::to_string(level - 1) + ";";
                            bomb += "<!ENTITY a" + std::to_string(level) + " \"";
                            for (int i = 0; i < 10; ++i)
                                bomb += previous;
                            bomb += "\">";
                        }
                        d.Write("config", bomb + "]><root><login user=\"&a9;\"/></root>");
                    },
                    " declares entities"},
        OddFileCase{"ExternalEntity",
                    [](const CTempDir& d) {
                        d.Write("secret", "secret");
                        d.Write("config", Declaration + "<!DOCTYPE root [<!ENTITY s SYSTEM \"" + d.File("secret") +
                                              "\">]><root><login><user>&s;</user></login></root>");
                    },
                    " declares entities"},
        OddFileCase{"ParameterEntity",
                    [](const CTempDir& d) {
                        // A parameter entity that is declared but not used is already enough for a
                        // refusal.
                        d.Write("config", Declaration + "<!DOCTYPE root [<!ENTITY % p \"\">]><root><login/></root>");
                    },
                    " declares entities"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlConfig, EntitiesAreRefusedInEveryLoadAndADoctypeAloneIsNot)
{
    const std::string declaring =
        Declaration + "<!DOCTYPE root [<!ENTITY e \"x\">]><root><login user=\"&e;\"/></root>";
    CXmlConfig config;
    EXPECT_FALSE(config.LoadFromText(declaring));
    EXPECT_FALSE(config.HasDocument());
    EXPECT_EQ(config.GetValue("root/login/@user", "d"), "");

    CTempDir dir;
    dir.Write("config", declaring);
    EXPECT_FALSE(config.LoadFromPath(dir.File("config")));
    EXPECT_EQ(config.GetErrorText(), "Configuration not used: " + dir.File("config") + " declares entities");

    // Nothing is read from outside the file: no external subset, no default attributes.
    dir.Write("outside.dtd", "<!ATTLIST login user CDATA \"from-outside\">");
    // Were the DTD read, login would get the attribute user with the value from-outside. The last
    // check gets its own default d instead, so the attribute is absent, although the document
    // itself loads.
    dir.Write("config", Declaration + "<!DOCTYPE root SYSTEM \"" + dir.File("outside.dtd") +
                            "\"><root><login/></root>");
    ASSERT_TRUE(config.LoadFromPath(dir.File("config")));
    EXPECT_EQ(config.GetErrorText(), "");
    EXPECT_EQ(config.CountNodes("root/login"), 1);
    EXPECT_EQ(config.GetValue("root/login/@user", "d"), "d");
}

} // namespace
