// The state database file: where it lives, its rights, WAL mode, a damaged
// file moved aside, a place that cannot be written.

#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "journal/TabJournal.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string JournalMode(CStateStore& store)
{
    CSqliteDb::CStatement mode(store.Db(), "PRAGMA journal_mode");
    return mode.Step() ? mode.Text(0) : "";
}

// Names in the directory starting with the prefix.
std::vector<std::string> Names(const std::string& directory, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// An absolute XDG_STATE_HOME is the base; when it is unset or relative, .local/state under HOME
// takes its place.
TEST(StateStore, DefaultPathFollowsXdgStateHome)
{
    CPrivateHome home;
    home.Set("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(CStateStore::DefaultPath(), "/somewhere/state/tabulant/state.db");
    home.Unset("XDG_STATE_HOME");
    EXPECT_EQ(CStateStore::DefaultPath(), home.Dir().File("home") + "/.local/state/tabulant/state.db");
    // A relative value is not a base directory.
    home.Set("XDG_STATE_HOME", "relative");
    EXPECT_EQ(CStateStore::DefaultPath(), home.Dir().File("home") + "/.local/state/tabulant/state.db");
}

// Neither state nor state/tabulant exists at first, so Open has to make the whole path.
TEST(StateStore, MakesAPrivateDirectoryAndFileInWalMode)
{
    CTempDir dir;
    const std::string path = dir.File("state/tabulant/state.db");
    CStateStore store;
    ASSERT_TRUE(store.Open(path, true)) << store.Error();
    EXPECT_EQ(ModeOf(dir.File("state/tabulant")), 0700);
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(JournalMode(store), "wal");
    EXPECT_TRUE(store.MovedAside().empty());
    // Writes something, so that the log file is there to be checked. It holds the same data as the
    // database and needs the same private mode.
    ASSERT_TRUE(CTabJournal(store.Db()).BeginSession("s", CProcessIdentity::Current(), 1));
    EXPECT_EQ(ModeOf(path + "-wal"), 0600);
}

TEST(StateStore, AnExistingDirectoryIsMadePrivate)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.File("tabulant"));
    // Set by hand because the mode create_directories gives depends on the umask; the test needs a
    // directory that is open to others at the start.
    chmod(dir.File("tabulant").c_str(), 0755);
    CStateStore store;
    ASSERT_TRUE(store.Open(dir.File("tabulant/state.db"), true)) << store.Error();
    EXPECT_EQ(ModeOf(dir.File("tabulant")), 0700);
}

TEST(StateStore, ATruncatedFileLeftByASessionThatDidNotEndIsMovedAsideAndAFreshOneMade)
{
    CTempDir dir;
    const std::string path = dir.File("tabulant/state.db");
    {
        // The inner block closes this store before the file is cut, so no open connection works on
        // it. The session is begun and never ended.
        CStateStore store;
        ASSERT_TRUE(store.Open(path, true));
        ASSERT_TRUE(CTabJournal(store.Db()).BeginSession("crashed", CProcessIdentity{1, 1}, 1));
        CQueryHistory history(store.Db());
        CHistoryEntry entry;
        entry.statement = std::string(3000, 'x');
        // 200 statements of 3000 characters are about 600,000 bytes, well over the size asserted
        // below.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(history.Add(entry));
        // Brings the pages from the log into the main file, so that cutting that file really loses
        // data.
        ASSERT_TRUE(store.Db().Exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 100000u);
    // The cut keeps the front half, with the SQLite header at its start. The file still looks like
    // a database there, unlike the one filled with 'z' in the next test, and the damage lies
    // further on.
    std::filesystem::resize_file(path, size / 2);

    CStateStore store;
    ASSERT_TRUE(store.Open(path, true)) << store.Error();
    ASSERT_FALSE(store.MovedAside().empty());
    EXPECT_EQ(store.MovedAside().rfind(path + ".corrupt-", 0), 0u) << store.MovedAside();
    // What was moved aside is the damaged file just as it was cut, at half its size.
    EXPECT_EQ(std::filesystem::file_size(store.MovedAside()), size / 2);
    // The new database has none of the old entries, and the Add below shows that it takes new
    // ones.
    EXPECT_TRUE(CQueryHistory(store.Db()).Latest(1).empty());
    CHistoryEntry entry;
    entry.statement = "SELECT 1";
    EXPECT_TRUE(CQueryHistory(store.Db()).Add(entry));
    EXPECT_EQ(ModeOf(path), 0600);
}

// 8192 times 'z' has no SQLite header, so the file is refused from its first bytes. Exactly one
// file is set aside, its content unchanged.
TEST(StateStore, AFileThatIsNoDatabaseIsMovedAside)
{
    CTempDir dir;
    dir.Write("tabulant/state.db", std::string(8192, 'z'));
    CStateStore store;
    ASSERT_TRUE(store.Open(dir.File("tabulant/state.db"), true)) << store.Error();
    ASSERT_FALSE(store.MovedAside().empty());
    // MovedAside gives a full path, while Names returns bare file names, so the directory is cut
    // off.
    const std::string aside = store.MovedAside().substr(store.MovedAside().rfind('/') + 1);
    EXPECT_EQ(Names(dir.File("tabulant"), "state.db.corrupt-"), std::vector<std::string>{aside});
    EXPECT_EQ(dir.Read("tabulant/" + aside).value_or(""), std::string(8192, 'z'));
    EXPECT_TRUE(CTabJournal(store.Db()).BeginSession("s", CProcessIdentity::Current(), 1));
}

// The second argument of Open decides about repair: with false the same bytes give an error
// instead of a fresh database.
TEST(StateStore, WithoutRepairADamagedFileIsRefusedAndLeftAlone)
{
    CTempDir dir;
    dir.Write("tabulant/state.db", std::string(8192, 'z'));
    CStateStore store;
    EXPECT_FALSE(store.Open(dir.File("tabulant/state.db"), false));
    EXPECT_FALSE(store.Error().empty());
    // The prefix would also match a file moved aside or a log, so a list of one name shows that
    // nothing was added or renamed.
    EXPECT_EQ(Names(dir.File("tabulant"), "state.db"), std::vector<std::string>{"state.db"});
}

TEST(StateStore, APlaceThatCannotBeWrittenIsReported)
{
    CTempDir dir;
    // Something in the way of the directory: no one, root included, can make it.
    dir.Write("blocked/tabulant", "a file");
    CStateStore store;
    EXPECT_FALSE(store.Open(dir.File("blocked/tabulant/state.db"), true));
    EXPECT_NE(store.Error().find("cannot create the directory"), std::string::npos) << store.Error();
    EXPECT_FALSE(store.Db().IsOpen());
}

// Mode 0500 lets the owner list and enter the directory but create nothing in it. An open
// directory is narrowed to 0700 in an earlier test, but here the missing write right must not be
// added, or Open would succeed.
TEST(StateStore, AReadOnlyDirectoryIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    CTempDir dir;
    std::filesystem::create_directories(dir.File("tabulant"));
    chmod(dir.File("tabulant").c_str(), 0500);
    CStateStore store;
    EXPECT_FALSE(store.Open(dir.File("tabulant/state.db"), true));
    EXPECT_NE(store.Error().find("cannot open"), std::string::npos) << store.Error();
}

// A link, a FIFO or another user's file where the database, its log or its
// directory goes is refused by name, and whatever it points at is left as it
// was (as root, a link to /etc/passwd must not make it private).
TEST(StateStore, WhatIsNotOurOwnFileIsRefusedAndLeftAlone)
{
    // Each row puts one kind of obstacle in one place and gives the end of the message expected
    // for it.
    const struct
    {
        const char* name;
        const char* place; // under tabulant/, "" for the directory itself
        const char* kind;  // link, fifo, foreign
        const char* problem;
    } cases[] = {
        {"LinkedDatabase", "state.db", "link", "is a symbolic link"},
        {"LinkedLog", "state.db-wal", "link", "is a symbolic link"},
        {"LinkedSharedMemory", "state.db-shm", "link", "is a symbolic link"},
        {"LinkedDirectory", "", "link", "is a symbolic link"},
        {"FifoDatabase", "state.db", "fifo", "is not a regular file"},
        {"ForeignDatabase", "state.db", "foreign", "belongs to another user"},
        {"ForeignLog", "state.db-wal", "foreign", "belongs to another user"},
        {"ForeignDirectory", "", "foreign", "belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.kind) == "foreign" && geteuid() != 0)
            continue; // only root can give a file away
        // A new directory for each case, so nothing left by one row can decide the next.
        CTempDir dir;
        dir.Write("target/passwd", "root:x:0:0\n");
        chmod(dir.File("target/passwd").c_str(), 0644);
        chmod(dir.File("target").c_str(), 0755);
        std::filesystem::create_directories(dir.File("tabulant"));
        const std::string place = std::string(c.place).empty() ? dir.File("tabulant") : dir.File("tabulant/") + c.place;
        const std::string kind = c.kind;
        if (kind == "link") {
            // The directory has to go before a link can take its name; remove succeeds because it
            // is still empty.
            if (std::string(c.place).empty())
                std::filesystem::remove(place);
            // The link leads to the kind of thing expected in its place: a directory for the
            // directory, a file for the database and its side files.
            std::filesystem::create_symlink(dir.File(std::string(c.place).empty() ? "target" : "target/passwd"), place);
        } else if (kind == "fifo") {
            ASSERT_EQ(mkfifo(place.c_str(), 0644), 0);
        } else {
            // For the directory case the one made above is given away; the other cases first need
            // an empty file to give.
            if (!std::string(c.place).empty())
                dir.Write("tabulant/" + std::string(c.place), "");
            ASSERT_EQ(chown(place.c_str(), 65534, 65534), 0);
        }
        CStateStore store;
        EXPECT_FALSE(store.Open(dir.File("tabulant/state.db"), true));
        // The message names the very path at fault: for a linked log that is state.db-wal, not the
        // database that was asked for.
        EXPECT_EQ(store.Error(), "cannot use " + place + ": it " + c.problem);
        EXPECT_FALSE(store.Db().IsOpen());
        // chmod follows links, so a mode of 0700 here, or 0600 on the file, would show that Open
        // had changed the target.
        EXPECT_EQ(ModeOf(dir.File("target")), 0755);
        EXPECT_EQ(ModeOf(dir.File("target/passwd")), 0644);
        EXPECT_EQ(dir.Read("target/passwd"), "root:x:0:0\n");
        // The empty prefix lists every name, so this also shows that no database was created
        // through a linked directory.
        EXPECT_EQ(Names(dir.File("target"), ""), std::vector<std::string>{"passwd"});
    }
}

// With both variables unset there is no base directory. DefaultPath then returns an empty path,
// and Open has to refuse it with an error text.
TEST(StateStore, NoHomeNoStore)
{
    CPrivateHome home;
    home.Unset("XDG_STATE_HOME");
    home.Unset("HOME");
    EXPECT_EQ(CStateStore::DefaultPath(), "");
    CStateStore store;
    EXPECT_FALSE(store.Open(CStateStore::DefaultPath(), true));
    EXPECT_FALSE(store.Error().empty());
}

} // namespace
