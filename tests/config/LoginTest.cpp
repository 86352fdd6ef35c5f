/*
 * Checks saving a login and reading it back, both through the library calls and through the
 * separate save-login tool. The cases that seal a password set up a private home first, since the
 * key is looked up below XDG_DATA_HOME. They write a login into a CXmlConfig, save it and read it
 * into a second store, so that the values compared come from disk. The tool cases start a child
 * process with RunTool, judge it by its exit code and open the file it wrote with the same reading
 * functions.
 */
#include "config/Login.h"

#include "config/PasswordProtector.h"
#include "config/XmlConfig.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>

namespace {

TEST(Login, PortTextReadAsAtoiKeepingTheLow16Bits)
{
    // A number that is too large is held at the integer limit before the cut. 70000 - 65536 gives
    // 4464, but 99999999999 gives 65535, the low 16 bits of 2147483647, where a plain cut of its
    // own bits would give 59391. The negative limit, -2147483648, has low bits 0. Reading stops at
    // the first character that is not a digit, so "0x10" is 0.
    const std::pair<const char*, uint16_t> cases[] = {
        {"3306", 3306},  {"0", 0},          {"65535", 65535},     {"65536", 0},
        {"70000", 4464}, {"-1", 65535},     {"+7", 7},            {" \t\n42abc", 42},
        {"12 34", 12},   {"abc", 0},        {"", 0},              {"- 5", 0},
        {"0x10", 0},     {"99999999999", 65535}, {"-99999999999", 0},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(PortFromText(text), port) << '"' << text << '"';
}

TEST(Login, WrittenInOrderWithTheSealedPasswordAndReadBack)
{
    CPrivateHome home;
    CTempDir dir;
    CXmlConfig config(dir.Path());
    config.LoadStartup();
    EXPECT_FALSE(HasSavedLogin(config));
    const CPasswordProtector protector;
    // The braces follow SLogin's field order, with host before port, while the saved elements have
    // port before host. The byte comparison below pins the order in the file.
    WriteLogin(config, protector,
               {"user", "pw-secret", "shop", "db.example", 65535, ETlsMode::Verify, "/etc/ca.pem", "/run/s.sock"});
    ASSERT_TRUE(config.SaveToFile("config"));

    const std::string bytes = dir.Read("config").value_or("");
    EXPECT_EQ(bytes.find("pw-secret"), std::string::npos);
    const std::string pass = config.GetValue("root/login/pass");
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<root><login><user>user</user>"
                     "<pass>" + pass + "</pass><db>shop</db><port>65535</port><host>db.example</host>"
                     "<tls>Verify</tls><ca>/etc/ca.pem</ca><socket>/run/s.sock</socket>"
                     "</login></root>\n");
    EXPECT_EQ(ModeOf(dir.File("config")), 0600);

    CXmlConfig reread(dir.Path());
    reread.LoadStartup();
    ASSERT_TRUE(HasSavedLogin(reread));
    const SLogin login = ReadSavedLogin(reread, protector);
    EXPECT_EQ(login.user, "user");
    EXPECT_EQ(login.password, "pw-secret");
    EXPECT_EQ(login.database, "shop");
    EXPECT_EQ(login.host, "db.example");
    EXPECT_EQ(login.port, 65535);
    EXPECT_EQ(login.tlsMode, ETlsMode::Verify);
    EXPECT_EQ(login.caFile, "/etc/ca.pem");
    EXPECT_EQ(login.socket, "/run/s.sock");
}

TEST(Login, TheTlsChoiceReadsAsPreferWhenAbsentOrUnknown)
{
    CPrivateHome home;
    for (const char* element : {"", "<tls>Sometimes</tls>", "<tls></tls>", "<tls>Off</tls>"}) {
        CXmlConfig config;
        ASSERT_TRUE(config.LoadFromText(std::string("<?xml version=\"1.0\"?><root><login><host>h</host>") +
                                        element + "</login></root>"));
        const SLogin login = ReadSavedLogin(config, CPasswordProtector());
        EXPECT_EQ(login.tlsMode, std::string(element) == "<tls>Off</tls>" ? ETlsMode::Off : ETlsMode::Prefer)
            << element;
        EXPECT_EQ(login.host, "h");
    }
}

TEST(Login, WithoutAKeyThePasswordIsNotKept)
{
    CPrivateHome home;
    home.Dir().Write("data-home/tabulant/login.key", "too short");
    CXmlConfig config;
    config.LoadFromText(CXmlConfig::DefaultContent);
    EXPECT_FALSE(WriteLogin(config, CPasswordProtector(), {"u", "pw-secret", "d", "h", 1, ETlsMode::Prefer, "", ""}));
    // The default "absent" would come back for a missing element, so the empty result shows that
    // pass was written, but empty. WriteLogin's false concerns the password: host is stored all
    // the same.
    EXPECT_EQ(config.GetValue("root/login/pass", "absent"), "");
    EXPECT_EQ(config.GetValue("root/login/host"), "h");
}

TEST(Login, MissingElementsReadEmpty)
{
    CXmlConfig config;
    ASSERT_TRUE(config.LoadFromText("<?xml version=\"1.0\"?><root><login><host>h</host></login></root>"));
    ASSERT_TRUE(HasSavedLogin(config));
    CPrivateHome home;
    const SLogin login = ReadSavedLogin(config, CPasswordProtector());
    EXPECT_EQ(login.user, "");
    EXPECT_EQ(login.password, "");
    EXPECT_EQ(login.host, "h");
    EXPECT_EQ(login.port, 0);
}

// Runs the save-login tool with the password on its standard input.
int RunTool(const std::string& arguments, const std::string& password)
{
    // A tool that ends before reading its input must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    // popen runs the line through the shell, so callers quote paths and empty arguments. The tool
    // inherits this process's environment, and with it the private home.
    FILE* pipe = popen((std::string(SAVE_LOGIN_TOOL) + " " + arguments).c_str(), "w");
    if (!pipe)
        return -1;
    fputs(password.c_str(), pipe);
    // pclose sends what fputs left in the buffer, closes the tool's input and waits for it. An end
    // by signal gives -1, which no exit code can equal.
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SaveLoginTool, SavesAsTheDialogDoesKeepingOtherContent)
{
    CPrivateHome home;
    CTempDir dir;
    dir.Write("app/config", "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><root><other a=\"1\"/></root>");
    const std::string path = dir.File("app/config");
    ASSERT_EQ(RunTool("'" + path + "' tabulant_admin shop 127.0.0.1 70000", "admin-pw\n"), 0);

    const std::string bytes = dir.Read("app/config").value_or("");
    EXPECT_EQ(bytes.find("admin-pw"), std::string::npos);
    EXPECT_EQ(ModeOf(path), 0600);
    CXmlConfig config(dir.File("app"));
    ASSERT_TRUE(config.LoadFromFile("config"));
    EXPECT_EQ(config.CountNodes("root/other[@a='1']"), 1);
    const SLogin login = ReadSavedLogin(config, CPasswordProtector());
    EXPECT_EQ(login.user, "tabulant_admin");
    EXPECT_EQ(login.password, "admin-pw");
    EXPECT_EQ(login.database, "shop");
    EXPECT_EQ(login.host, "127.0.0.1");
    EXPECT_EQ(login.port, 4464);

    // A new file in a directory that does not exist yet.
    ASSERT_EQ(RunTool("'" + dir.File("new/dir/config") + "' u '' '' ''", ""), 0);
    CXmlConfig created(dir.File("new/dir"));
    ASSERT_TRUE(created.LoadFromFile("config"));
    EXPECT_EQ(created.GetValue("root/login/user"), "u");
    EXPECT_EQ(created.GetValue("root/login/port"), "0");
    EXPECT_EQ(created.GetValue("root/login/socket"), "");

    // The local server through its socket.
    ASSERT_EQ(RunTool("'" + path + "' demo shop localhost 0 /tmp/demo.sock", "pw\n"), 0);
    CXmlConfig local(dir.File("app"));
    ASSERT_TRUE(local.LoadFromFile("config"));
    EXPECT_EQ(ReadSavedLogin(local, CPasswordProtector()).socket, "/tmp/demo.sock");

    // After the path come user, database, host and port, then optionally a socket. Two or six
    // arguments are a usage error with exit code 2; a refused value or an unusable key gives 1.
    EXPECT_EQ(RunTool("'" + path + "' too few", "x\n"), 2);
    EXPECT_EQ(RunTool("'" + path + "' u db h 1 s extra", "x\n"), 2);

    // A control character is refused before anything is written.
    const std::string before = dir.Read("app/config").value_or("");
    EXPECT_EQ(RunTool("'" + path + "' \"$(printf 'u\\033[0m')\" shop 127.0.0.1 1", "pw\n"), 1);
    EXPECT_EQ(RunTool("'" + path + "' u \"$(printf '\\377')\" 127.0.0.1 1", "pw\n"), 1);
    EXPECT_EQ(dir.Read("app/config"), before);
}

TEST(Login, TextOfASavedBoxHasNoControlCharacter)
{
    // U+00A0 lies just above the C1 controls, U+0080 to U+009F, and is allowed while U+0085 and
    // U+009F are not. The last two entries are not valid UTF-8: a lone 0xFF and an encoded
    // surrogate.
    const std::pair<std::string, bool> cases[] = {
        {"", true},           {"tabulant_admin", true},  {"db.example", true}, {"\xD0\x96 \xF0\x9F\x98\x80", true},
        {" a ", true},        {"\xC2\xA0", true},         {"a\x1b[0m", false},  {"a\tb", false},
        {"a\n", false},       {std::string(1, '\0'), false}, {"\x7F", false},     {"\xC2\x85", false},
        {"\xC2\x9F", false},   {"\xFF", false},             {"\xED\xA0\x80", false}};
    for (const auto& [text, allowed] : cases)
        EXPECT_EQ(IsLoginText(text), allowed) << testing::PrintToString(text);
}

TEST(SaveLoginTool, RefusesWithoutAUsableKey)
{
    CPrivateHome home;
    CTempDir dir;
    dir.Write("data-home/tabulant/login.key", "short");
    // Points the tool at the short key in dir instead of the directory below home. CPrivateHome
    // keeps only the first value it saved for a name, so the real XDG_DATA_HOME still comes back
    // at the end.
    home.Set("XDG_DATA_HOME", dir.File("data-home"));
    EXPECT_EQ(RunTool("'" + dir.File("config") + "' u db h 1", "pw\n"), 1);
    EXPECT_EQ(dir.Read("config"), std::nullopt);
}

} // namespace
