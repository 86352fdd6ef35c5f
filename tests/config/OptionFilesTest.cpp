/*
 * Checks how login values and settings are gathered from several sources. Option files in the
 * my.cnf format are read into COptionFiles, whose values pile up over ReadFile calls with the
 * later one winning, and whose Problems list tells what was left out. MakeLoginPrefill then merges
 * the saved login, those files and the command line's overrides, and the fixture opens the sealed
 * password as a separate step. The last tests read a timeout and the result settings from the XML
 * configuration, where a number out of range gives the default.
 */
#include "config/OptionFiles.h"

#include "config/LoginPrefill.h"
#include "config/PasswordProtector.h"
#include "config/Settings.h"
#include "config/XmlConfig.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

TEST(OptionFiles, OurGroupsOfAMyCnfInHome)
{
    CPrivateHome home;
    // Only [client], [client-server] and [tabulant] count here, so user stays alice although
    // [mysqldump] comes later with dumper. Dashes and underscores in a name are the same, hence
    // ssl_ca is found under both spellings. An option without a value reads as an empty string,
    // which differs from std::nullopt for one that is not there.
    home.Dir().Write("home/.my.cnf",
                     "# comment\n"
                     "; another\n"
                     "[client]\n"
                     "host = db.example\n"
                     "port=3307\n"
                     "user=alice\n"
                     "password = \"secret # not a comment\"\n"
                     "unknown-option = kept and ignored\n"
                     "skip-bogus\n"
                     "[mysqldump]\n"
                     "user=dumper\n"
                     "[tabulant]\n"
                     "ssl_ca='/etc/ca.pem'\n"
                     "database=shop\n"
                     "[client-server]\n"
                     "socket=/run/private.sock\n");
    const COptionFiles files = COptionFiles::ReadDefault();
    EXPECT_EQ(files.Value("host"), "db.example");
    EXPECT_EQ(files.Value("port"), "3307");
    EXPECT_EQ(files.Value("user"), "alice");
    EXPECT_EQ(files.Value("password"), "secret # not a comment");
    EXPECT_EQ(files.Value("ssl-ca"), "/etc/ca.pem");
    EXPECT_EQ(files.Value("ssl_ca"), "/etc/ca.pem");
    EXPECT_EQ(files.Value("database"), "shop");
    EXPECT_EQ(files.Value("socket"), "/run/private.sock");
    EXPECT_EQ(files.Value("skip-bogus"), "");
    EXPECT_EQ(files.Value("ssl-mode"), std::nullopt);
}

TEST(OptionFiles, LaterFilesAndGroupsWinAndIncludesAreFollowed)
{
    CTempDir dir;
    // b.cnf is written before a.cnf so that the result cannot come from the order of creation: the
    // directory is read by name. user goes from first to from-a to from-b, while host stays
    // from-a, as b.cnf does not set it and the .txt file is passed over.
    dir.Write("conf.d/b.cnf", "[client]\nuser=from-b\n");
    dir.Write("conf.d/a.cnf", "[client]\nuser=from-a\nhost=from-a\n");
    dir.Write("conf.d/ignored.txt", "[client]\nhost=ignored\n");
    dir.Write("extra.cnf", "[tabulant]\ndatabase=extra\n");
    dir.Write("main.cnf", "[client]\nuser=first\n!includedir " + dir.File("conf.d") +
                              "\n!include " + dir.File("extra.cnf") + "\n!include /nonexistent.cnf\n[tabulant]\nport=1\n");
    COptionFiles files;
    files.ReadFile(dir.File("main.cnf"));
    EXPECT_EQ(files.Value("user"), "from-b");
    EXPECT_EQ(files.Value("host"), "from-a");
    EXPECT_EQ(files.Value("database"), "extra");
    EXPECT_EQ(files.Value("port"), "1");
}

TEST(OptionFiles, BadSyntaxStopsTheFileAsTheLibraryDoes)
{
    CTempDir dir;
    // A group header without its closing bracket, or an option before any group, ends the file
    // with what came before it. A line without a name, or one of garbage, is skipped and reading
    // goes on. After the empty header [] host is no longer taken.
    const struct
    {
        const char* text;
        std::optional<std::string> user, host;
    } cases[] = {
        {"[client]\nuser=u\n[broken\nhost=h\n", "u", std::nullopt},
        {"host=h\n[client]\nuser=u\n", std::nullopt, std::nullopt},
        {"[client]\n= x\nuser=u\n==\n[]\nhost=h\n", "u", std::nullopt},
        {"[client]\nuser=u\n\x01\xff\xfe garbage\nhost=h\n", "u", "h"},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        dir.Write("my.cnf", c.text);
        COptionFiles files;
        files.ReadFile(dir.File("my.cnf"));
        EXPECT_EQ(files.Value("user"), c.user) << c.text;
        EXPECT_EQ(files.Value("host"), c.host) << c.text;
    }
    // A file that includes itself ends.
    dir.Write("loop.cnf", "[client]\nuser=loop\n!include " + dir.File("loop.cnf") + "\n");
    COptionFiles loop;
    loop.ReadFile(dir.File("loop.cnf"));
    EXPECT_EQ(loop.Value("user"), "loop");

    COptionFiles files;
    files.ReadFile(dir.Path()); // a directory, not a file
    files.ReadFile(dir.File("missing.cnf"));
    EXPECT_EQ(files.Value("user"), std::nullopt);
}

// Each line inside [client], and the value the command-line client takes from it.
TEST(OptionFiles, CommentsQuotesAndEscapesAsTheClientReadsThem)
{
    // A # starts a comment unless it stands inside quotes, and needs no blank before it: bob#no
    // space gives bob. Known escapes are turned into their character, as \s into a blank, while \q
    // and a last backslash stay as written. Without its closing quote a value keeps the opening
    // one, and the # in it is text.
    const struct
    {
        const char* line;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"ssl-mode=REQUIRED # encrypt", "ssl-mode", "REQUIRED"},
        {"host = db.example    # the server", "host", "db.example"},
        {"user=bob#no space", "user", "bob"},
        {"password=#all comment", "password", ""},
        {"password = \"se#cret\" # quoted", "password", "se#cret"},
        {"password = 'it\\'s#1' # an escaped quote", "password", "it's#1"},
        {"password=\"a\\\\b\"", "password", "a\\b"},
        {"password=tab\\there\\sand\\nline", "password", "tab\there and\nline"},
        {"password=keep\\q\\", "password", "keep\\q\\"},
        {"password='unclosed # not a comment", "password", "'unclosed # not a comment"},
        {"password=\"", "password", "\""},
        {"skip-ssl # a flag", "skip-ssl", ""},
    };
    CTempDir dir;
    for (const auto& c : cases) {
        dir.Write("my.cnf", std::string("[client] # the group\n") + c.line + "\n");
        COptionFiles files;
        files.ReadFile(dir.File("my.cnf"));
        EXPECT_EQ(files.Value(c.name), c.value) << c.line;
        if (const SOptionValue* found = files.Find(c.name)) {
            EXPECT_EQ(found->file, dir.File("my.cnf"));
            EXPECT_EQ(found->line, 2u);
        }
    }
}

// A file that includes itself, two that include each other, a chain too
// deep, a huge file, a FIFO and too many files: each read ends at once with
// what came before.
TEST(OptionFiles, IncludesAndSizesAreBounded)
{
    CTempDir dir;
    // Six includes of itself would multiply at each level: held back by a nesting limit of 10
    // alone, that makes 6^10, about 60 million, reads. A file that is already being read is
    // expected to be passed over without a problem, and reading to go on to host=after.
    std::string self = "[client]\nuser=self\n";
    for (int i = 0; i < 6; ++i)
        self += "!include " + dir.File("self.cnf") + "\n";
    dir.Write("self.cnf", self + "host=after\n");
    COptionFiles selfIncluding;
    selfIncluding.ReadFile(dir.File("self.cnf"));
    EXPECT_EQ(selfIncluding.Value("user"), "self");
    EXPECT_EQ(selfIncluding.Value("host"), "after");
    EXPECT_EQ(selfIncluding.Problems(), std::vector<std::string>{});

    // Two files that include each other, once by the other's name and once
    // through a link: the same file by another name is the same file.
    std::filesystem::create_symlink(dir.File("a.cnf"), dir.File("link.cnf"));
    std::string a = "[client]\nuser=a\n", b = "[client]\nhost=b\n";
    // The link was made before a.cnf exists, which is allowed. b.cnf names a.cnf in turns through
    // the link and directly: i = 0 and 2 use the link, 1 and 3 the name.
    for (int i = 0; i < 4; ++i) {
        a += "!include " + dir.File("b.cnf") + "\n";
        b += "!include " + dir.File(i % 2 ? "a.cnf" : "link.cnf") + "\n";
    }
    dir.Write("a.cnf", a);
    dir.Write("b.cnf", b);
    COptionFiles mutual;
    mutual.ReadFile(dir.File("a.cnf"));
    EXPECT_EQ(mutual.Value("user"), "a");
    EXPECT_EQ(mutual.Value("host"), "b");

    for (int i = 0; i <= 11; ++i)
        dir.Write("deep" + std::to_string(i) + ".cnf", "[client]\nlevel" + std::to_string(i) + "=yes\n!include " +
                                                        dir.File("deep" + std::to_string(i + 1) + ".cnf") + "\n");
    COptionFiles deep;
    deep.ReadFile(dir.File("deep0.cnf"));
    EXPECT_EQ(deep.Value("level10"), "yes");
    EXPECT_EQ(deep.Value("level11"), std::nullopt);
    EXPECT_EQ(deep.Problems(), std::vector<std::string>{dir.File("deep10.cnf") + ", line 3: \"" +
                                                        dir.File("deep11.cnf") +
                                                        "\" was not read: includes nest more than 10 deep"});

    // 3 GiB without a line break, sparse: reading stops after the first MiB.
    {
        std::ofstream huge(dir.File("huge.cnf"));
        huge << "[client]\nuser=huge\n";
    }
    // The growth adds zero bytes without using disk space for them. They form one unfinished third
    // line, so the report below counts just the two lines before it.
    std::filesystem::resize_file(dir.File("huge.cnf"), 3ull << 30);
    std::string lines = "[client]\nhost=early\n";
    for (int i = 0; i < 2048; ++i)
        lines += std::string(1023, '#') + "\n"; // 2 MiB of comment lines
    dir.Write("lines.cnf", lines + "host=late\n");
    // Opening a FIFO for reading normally waits for a writer, and none exists here. It is expected
    // to add neither a value nor a problem.
    mkfifo(dir.File("fifo.cnf").c_str(), 0600);
    dir.Write("main.cnf", "[client]\n!include " + dir.File("huge.cnf") + "\n!include " + dir.File("lines.cnf") +
                              "\n!include " + dir.File("fifo.cnf") + "\n");
    COptionFiles large;
    large.ReadFile(dir.File("main.cnf"));
    EXPECT_EQ(large.Value("user"), "huge");
    EXPECT_EQ(large.Value("host"), "early");
    EXPECT_EQ(large.Problems(),
              (std::vector<std::string>{"\"" + dir.File("huge.cnf") + "\" is larger than 1 MiB: only its first 2 lines were read",
                                        "\"" + dir.File("lines.cnf") + "\" is larger than 1 MiB: only its first 1025 lines were read"}));

    // The names have equal length, so order by name is order by number. many.cnf itself counts as
    // one of the 256, which leaves room for 1000 to 1254; the other 45, 1255 to 1299, give one
    // problem each.
    for (int i = 0; i < 300; ++i)
        dir.Write("many/" + std::to_string(1000 + i) + ".cnf", "[client]\nuser=" + std::to_string(1000 + i) + "\n");
    dir.Write("many.cnf", "[client]\n!includedir " + dir.File("many") + "\n");
    COptionFiles many;
    many.ReadFile(dir.File("many.cnf"));
    EXPECT_EQ(many.Value("user"), "1254"); // this file and 255 of the directory's
    ASSERT_EQ(many.Problems().size(), 45u);
    EXPECT_EQ(many.Problems()[0], dir.File("many.cnf") + ", line 2: \"" + dir.File("many/1255.cnf") +
                                      "\" was not read: more than 256 files are included");
}

TEST(OptionFiles, DefaultFilesFollowTheEnvironment)
{
    CPrivateHome home;
    home.Set("MARIADB_HOME", "/opt/m");
    home.Set("MYSQL_HOME", "/opt/y");
    // Later files win, so the one in HOME goes last. MARIADB_HOME hides MYSQL_HOME while both are
    // set, and the two share one place in the list.
    EXPECT_EQ(COptionFiles::DefaultFiles(),
              (std::vector<std::string>{"/etc/my.cnf", "/etc/mysql/my.cnf", "/opt/m/my.cnf",
                                        home.Dir().File("home") + "/.my.cnf"}));
    home.Unset("MARIADB_HOME");
    EXPECT_EQ(COptionFiles::DefaultFiles()[2], "/opt/y/my.cnf");
}

// Fills five fields and leaves tlsMode, caFile and socket at SLogin's defaults, which the prefill
// tests below rely on.
SLogin Login(const char* user, const char* password, const char* database, const char* host, uint16_t port)
{
    SLogin login;
    login.user = user;
    login.password = password;
    login.database = database;
    login.host = host;
    login.port = port;
    return login;
}

class LoginPrefillTest : public ::testing::Test
{
protected:
    LoginPrefillTest() { m_config.LoadFromText(CXmlConfig::DefaultContent); }
    SLoginPrefill Prefill(const SLoginOverrides& overrides = {})
    {
        // The saved password comes sealed, to be opened apart.
        SLoginPrefill prefill = MakeLoginPrefill(m_config, m_files, overrides);
        EXPECT_EQ(prefill.login.password, "");
        // A new protector opens what another one sealed in WriteLogin, which works because both
        // use the key below m_home.
        prefill.login.password = CPasswordProtector().Unprotect(prefill.sealedPassword);
        return prefill;
    }
    // Reads the text on top of what m_files already holds, so a test that wants one text alone
    // resets m_files first.
    void Options(const std::string& text)
    {
        m_home.Dir().Write("opts.cnf", text);
        m_files.ReadFile(m_home.Dir().File("opts.cnf"));
    }

    // m_home stands first so that it is constructed before the other members and destroyed after
    // them: the environment is private for as long as they live.
    CPrivateHome m_home;
    CXmlConfig m_config;
    COptionFiles m_files;
};

TEST_F(LoginPrefillTest, WithoutASavedLoginTheOptionFilesFillIn)
{
    Options("[client]\nhost=db.example\nport=3307\nuser=alice\npassword=secret\nsocket=/run/s.sock\n"
            "ssl-ca=/etc/ca.pem\n[tabulant]\ndatabase=shop\nssl-mode=VERIFY_IDENTITY\n");
    const SLoginPrefill prefill = Prefill();
    EXPECT_FALSE(prefill.saved);
    EXPECT_EQ(prefill.login.host, "db.example");
    EXPECT_EQ(prefill.login.port, 3307);
    EXPECT_EQ(prefill.login.user, "alice");
    EXPECT_EQ(prefill.login.database, "shop");
    EXPECT_EQ(prefill.login.socket, "/run/s.sock");
    EXPECT_EQ(prefill.login.caFile, "/etc/ca.pem");
    EXPECT_EQ(prefill.login.tlsMode, ETlsMode::Verify);
    // The password is kept apart: never part of the login that can be saved.
    EXPECT_EQ(prefill.login.password, "");
    EXPECT_EQ(prefill.fallbackPassword, "secret");
}

TEST_F(LoginPrefillTest, ASavedLoginWinsOverTheOptionFiles)
{
    // The saved login names no socket, and the one in the option file must not slip in beside the
    // saved host.
    Options("[client]\nhost=other\nuser=bob\npassword=file-pw\nsocket=/run/s.sock\n");
    WriteLogin(m_config, CPasswordProtector(), Login("carol", "saved-pw", "db", "h", 5));
    const SLoginPrefill prefill = Prefill();
    EXPECT_TRUE(prefill.saved);
    EXPECT_EQ(prefill.login.user, "carol");
    EXPECT_EQ(prefill.login.password, "saved-pw");
    EXPECT_EQ(prefill.login.host, "h");
    EXPECT_EQ(prefill.login.port, 5);
    EXPECT_EQ(prefill.login.socket, ""); // none saved: the library's default
}

TEST_F(LoginPrefillTest, TheCommandLineReplacesWhatItNames)
{
    Options("[client]\nssl-ca=/etc/file-ca.pem\npassword=file-pw\n");
    WriteLogin(m_config, CPasswordProtector(), Login("carol", "saved-pw", "db", "h", 5));

    SLoginOverrides database;
    database.database = "other_db";
    database.tlsMode = ETlsMode::Verify;
    SLoginPrefill prefill = Prefill(database);
    EXPECT_EQ(prefill.login.database, "other_db");
    EXPECT_EQ(prefill.login.password, "saved-pw"); // same account
    EXPECT_EQ(prefill.login.tlsMode, ETlsMode::Verify);
    // The saved login has no CA file, so the one from the option files goes with the mode chosen
    // on the command line.
    EXPECT_EQ(prefill.login.caFile, "/etc/file-ca.pem");
    EXPECT_EQ(prefill.login.port, 5);

    SLoginOverrides host;
    host.host = "elsewhere";
    host.caFile = "/tmp/ca.pem";
    // A port and a password belong to the host they were saved for. Naming another host drops
    // both: port 5 becomes 0 and the saved password becomes empty, while the option files'
    // password stays apart as the fallback.
    prefill = Prefill(host);
    EXPECT_EQ(prefill.login.host, "elsewhere");
    EXPECT_EQ(prefill.login.port, 0);
    EXPECT_EQ(prefill.login.password, ""); // not this account's
    EXPECT_EQ(prefill.fallbackPassword, "file-pw");
    EXPECT_EQ(prefill.login.caFile, "/tmp/ca.pem");

    SLoginOverrides user;
    user.user = "dave";
    user.port = 3310;
    prefill = Prefill(user);
    EXPECT_EQ(prefill.login.user, "dave");
    EXPECT_EQ(prefill.login.port, 3310);
    EXPECT_EQ(prefill.login.password, "");
}

// The option files' ssl-mode, and what is refused: never a silent Prefer.
TEST_F(LoginPrefillTest, AnSslModeIsTakenOrRefused)
{
    // Matching ignores case and takes quoted values. A value that is not known, the empty one
    // included, starts the choice at Verify and is named in the problem text together with its
    // file and line.
    const struct
    {
        const char* line;
        ETlsMode mode;
        bool refused;
    } cases[] = {
        {"ssl-mode=VERIFY_CA", ETlsMode::VerifyCa, false},
        {"ssl-mode=REQUIRED # encrypt", ETlsMode::Require, false},
        {"ssl_mode = 'verify_identity'", ETlsMode::Verify, false},
        {"ssl-mode=DISABLED", ETlsMode::Off, false},
        {"ssl-mode=VERIFY_CERT", ETlsMode::Verify, true},
        {"ssl-mode=", ETlsMode::Verify, true},
    };
    for (const auto& c : cases) {
        m_files = COptionFiles();
        Options(std::string("[client]\n") + c.line + "\n");
        const SLoginPrefill prefill = Prefill();
        EXPECT_EQ(prefill.login.tlsMode, c.mode) << c.line;
        if (!c.refused) {
            EXPECT_EQ(prefill.problem, "") << c.line;
            continue;
        }
        const std::string value = m_files.Value("ssl-mode").value_or("?");
        EXPECT_EQ(prefill.problem, "\"" + value + "\" in " + m_home.Dir().File("opts.cnf") +
                                       ", line 2, is not an ssl-mode (DISABLED, PREFERRED, REQUIRED, "
                                       "VERIFY_CA or VERIFY_IDENTITY): the TLS choice starts at \"Verify\".");
        // The command line's choice settles it.
        SLoginOverrides chosen;
        chosen.tlsMode = ETlsMode::Prefer;
        EXPECT_EQ(Prefill(chosen).problem, "");
        EXPECT_EQ(Prefill(chosen).login.tlsMode, ETlsMode::Prefer);
    }
}

TEST(Settings, ConnectTimeoutWithItsDefault)
{
    // The whole text must be a number from 1 to 3600, unlike the port text, which is read up to
    // its first odd character: 5s gives 10, not 5.
    const std::pair<const char*, unsigned> cases[] = {
        {"", 10},   {"<connect_timeout>3</connect_timeout>", 3},
        {"<connect_timeout>3600</connect_timeout>", 3600},
        {"<connect_timeout>3601</connect_timeout>", 10},
        {"<connect_timeout>0</connect_timeout>", 10},
        {"<connect_timeout>-5</connect_timeout>", 10},
        {"<connect_timeout>5s</connect_timeout>", 10},
        {"<connect_timeout></connect_timeout>", 10},
    };
    for (const auto& [element, seconds] : cases) {
        CXmlConfig config;
        ASSERT_TRUE(config.LoadFromText(std::string("<?xml version=\"1.0\"?><root><settings>") + element +
                                        "</settings></root>"));
        EXPECT_EQ(ReadConnectTimeout(config), seconds) << element;
    }
}

TEST(Settings, ResultSettingsWithTheirDefaults)
{
    // 4294967295 is the largest uint32_t. One more would wrap to 0, so it is refused and gives
    // 200. A bad row_limit leaves null_copy alone, as the case with 12 rows shows.
    const struct
    {
        const char* elements;
        uint32_t rowLimit;
        const char* nullCopy;
        // A case that does not name batch expects true, which is also the default when
        // batch_statements is absent.
        bool batch = true;
    } cases[] = {
        {"", 200, ""},
        {"<row_limit>1000</row_limit><null_copy>NULL</null_copy>", 1000, "NULL"},
        {"<row_limit>1</row_limit>", 1, ""},
        {"<row_limit>4294967295</row_limit>", 4294967295u, ""},
        {"<row_limit>4294967296</row_limit>", 200, ""},
        {"<row_limit>0</row_limit>", 200, ""},
        {"<row_limit>-3</row_limit>", 200, ""},
        {"<row_limit>12 rows</row_limit><null_copy>\\N</null_copy>", 200, "\\N"},
        {"<batch_statements>0</batch_statements>", 200, "", false},
        {"<batch_statements>1</batch_statements>", 200, "", true},
    };
    for (const auto& c : cases) {
        CXmlConfig config;
        ASSERT_TRUE(config.LoadFromText(std::string("<?xml version=\"1.0\"?><root><login><user>u</user></login>"
                                                    "<settings>") + c.elements + "</settings></root>"));
        const SResultSettings settings = ReadResultSettings(config);
        EXPECT_EQ(settings.rowLimit, c.rowLimit) << c.elements;
        EXPECT_EQ(settings.nullCopy, c.nullCopy) << c.elements;
        EXPECT_EQ(settings.batchStatements, c.batch) << c.elements;
    }
}

} // namespace
