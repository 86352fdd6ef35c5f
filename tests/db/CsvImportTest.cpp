// CSV files into tables on the real server: every RFC 4180 corner, encodings,
// NULL markers; every fault stops the import with its line and leaves the
// table as it was (or as last committed); a cancel applies nothing.

#include "db/CsvImport.h"
#include "tests/db/DBFixture.h"

#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

// Gives each test its own database from DBFixture and its own temporary directory with a single
// input file, in.csv. The import is handed a login and is not run on the fixture's session, which
// only sets up tables; the checks read the table back with admin queries.
class CsvImportTest : public DBFixture
{
protected:
    CsvImportTest() : DBFixture("csvimport") {}

    void SetUp() override
    {
        DBFixture::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tabulant-csv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        // rmdir removes only an empty directory, so the file goes first. The result of the removal
        // is not checked.
        std::remove(Path().c_str());
        rmdir(m_dir.c_str());
        DBFixture::TearDown();
    }

    std::string Path() const { return m_dir + "/in.csv"; }

    void Write(const std::string& bytes) const
    {
        // Binary mode keeps CR, LF and invalid bytes exactly as the case spells them, and trunc
        // drops the file of the case before. The stream closes on return, so the bytes are in the
        // file before an import opens it.
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // columns names the target column of each field in file order, and an empty name skips the
    // field. The format, NULL marker and commit interval keep their defaults until a test sets
    // them; with the default interval the tests expect all rows or none.
    CCsvImportRequest Request(std::vector<std::string> columns, bool header = false) const
    {
        const TestLogin admin = test_server::Admin();
        CCsvImportRequest request;
        request.login.user = admin.user;
        request.login.password = admin.password;
        request.login.host = admin.host;
        request.login.port = admin.port;
        request.login.database = Database();
        request.table = "t";
        request.path = Path();
        request.headerRow = header;
        request.columns = std::move(columns);
        return request;
    }

    // The rows of t as hex, so that every byte shows; NULL as "null".
    Lines Rows(const std::string& columns = "HEX(a), HEX(b)", const std::string& order = "ORDER BY id")
    {
        // The expected texts here join cells with one tab and have none at the end, unlike
        // RowTexts(), which ends each cell with a tab.
        return test_server::AdminRows("SELECT " + columns + " FROM `" + Database() + "`.t " + order);
    }

    std::string m_dir;
};

namespace {

// Upper-case digits match what the server's HEX() returns, so both sides compare as plain strings.
std::string Hex(const std::string& text)
{
    std::string hex;
    const char digits[] = "0123456789ABCDEF";
    // The unsigned type matters: as a negative char, a byte from 0x80 up would give a negative
    // index. 0xE9 gives digits[14] and digits[9], so "E9".
    for (const unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

} // namespace

TEST_F(CsvImportTest, EveryCornerOfTheFormatReadsAsWritten)
{
    // The server numbers the rows as they arrive, so ORDER BY id gives the file's order. utf8mb4
    // makes HEX() show the UTF-8 bytes, whatever encoding the file had.
    Run("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, a TEXT, b TEXT) DEFAULT CHARSET utf8mb4");
    const struct
    {
        const char* what;
        std::string file;
        CCsvFormat format;
        // Unset means that no text reads as NULL. An empty marker turns unquoted empty fields into
        // NULL, while a quoted "" stays an empty string.
        std::optional<std::string> nullMarker;
        std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> rows;
    } cases[] = {
        {"quoted separators, doubled quotes, line breaks inside quotes, spaces kept",
         "\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",\"cr\r\nlf\"\n  pad ,\"\"\n", {}, {},
         {{"x,y", "say \"hi\""}, {"two\nlines", "cr\r\nlf"}, {"  pad ", ""}}},
        {"CRLF, blank lines, a last line without a line break", "a,b\r\n\r\nc,d\r\n\ne,f", {}, {},
         {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"a byte order mark", "\xEF\xBB\xBFz\xC3\xA9,1\n", {}, {}, {{"z\xC3\xA9", "1"}}},
        {"semicolons and a quote of its own", "'a;b';'it''s'\n", {ETextEncoding::Utf8, ';', '\''}, {},
         {{"a;b", "it's"}}},
        {"tabs", "a\tb c\n", {ETextEncoding::Utf8, '\t', '"'}, {}, {{"a", "b c"}}},
        {"Latin-1", "caf\xE9,\xFF\n", {ETextEncoding::Latin1, ',', '"'}, {}, {{"caf\xC3\xA9", "\xC3\xBF"}}},
        {"Windows-1251", "\xCF\xF0\xE8,\xE2\xE5\xF2\n", {ETextEncoding::Windows1251, ',', '"'}, {},
         {{"\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\xB2\xD0\xB5\xD1\x82"}}},
        {"a NULL marker", "\\N,x\nNULL,\n", {}, "\\N", {{std::nullopt, "x"}, {"NULL", ""}}},
        {"empty fields without quotes as NULL", ",\"\"\n", {}, "", {{std::nullopt, ""}}},
    };
    for (const auto& c : cases) {
        // TRUNCATE also restarts the AUTO_INCREMENT counter, so each case starts from an empty
        // table.
        Run("TRUNCATE t");
        Write(c.file);
        CCsvImportRequest request = Request({"a", "b"});
        request.format = c.format;
        request.nullMarker = c.nullMarker;
        CCsvImport job;
        const CCsvImportOutcome outcome = job.Run(request);
        // A failure here leaves the test, so the cases after it do not run; c.what tells which one
        // it was.
        ASSERT_EQ(outcome.end, CCsvImportOutcome::EEnd::Done) << c.what << ": " << outcome.error;
        // Blank lines are no records: the CRLF case has five lines, two of them blank, and counts
        // 3 rows.
        EXPECT_EQ(outcome.rows, c.rows.size()) << c.what;
        Lines expected;
        // A row of NULL and "x" is expected as "null", a tab and "78".
        for (const auto& [a, b] : c.rows)
            expected.push_back((a ? Hex(*a) : "null") + "\t" + (b ? Hex(*b) : "null"));
        EXPECT_EQ(Rows(), expected) << c.what;
    }
}

// Each fault names its line (and where the server names one, the column);
// in one transaction nothing is applied, even after earlier statements ran.
TEST_F(CsvImportTest, AFaultStopsTheImportAndAppliesNothing)
{
    // INT NOT NULL makes the server refuse 'zz' and the empty string, so the first two cases fail
    // in the server and the others in reading the file.
    Run("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, a TEXT, b INT NOT NULL)");
    // Rows enough for several statements before the bad one.
    std::string many;
    for (int i = 0; i < 30000; ++i)
        many += "\"" + std::string(60, 'v') + std::to_string(i) + "\"," + std::to_string(i) + "\n";
    const struct
    {
        std::string file;
        CCsvFormat format;
        std::string error;
    } cases[] = {
        {"a,b\nx,1\ny,zz\n", {}, "Line 3, column `b`: Incorrect integer value: 'zz' for column `" + Database() +
                                     "`.`t`.`b` at row 1"},
        {many + "x,\n", {}, "Line 30001, column `b`: Incorrect integer value: '' for column `" + Database() +
                                "`.`t`.`b` at row 1"},
        {"x,1\ny,2,3\n", {}, "Line 2 has 3 fields, not 2"},
        {"x,1\n\"two\nlines\",2\nz\n", {}, "Line 4 has 1 fields, not 2"},
        {"x,1\ny\xC3(,2\n", {}, "Line 2, byte offset 5: the file is not valid UTF-8"},
        {"x,1\ny,\xD0", {}, "Line 2, byte offset 6: the file is not valid UTF-8"},
        {"x,1\n\x98,2\n", {ETextEncoding::Windows1251, ',', '"'}, "Line 2, byte offset 4: the file is not valid Windows-1251"},
        {"x,1\na\"b,2\n", {}, "Line 2: a quote out of place"},
        {"x,1\n\"open,2\n", {}, "Line 2: the file ends inside a quoted field"},
    };
    for (const auto& c : cases) {
        Write(c.file);
        // rfind with position 0 asks whether the file starts with a,b, which holds for the first
        // case only: that one has a header row.
        CCsvImportRequest request = Request({"a", "b"}, c.file.rfind("a,b", 0) == 0);
        request.format = c.format;
        CCsvImport job;
        const CCsvImportOutcome outcome = job.Run(request);
        EXPECT_EQ(outcome.end, CCsvImportOutcome::EEnd::Failed) << c.error;
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.rows, 0u);
        // The table is not emptied between cases, because each fault has to leave it empty. Rows
        // left by one case would also show in the cases after it.
        EXPECT_EQ(Rows("COUNT(*)", ""), Lines{"0"}) << c.error;
    }
}

// Committed every so many rows, a fault keeps what was committed and says how much.
TEST_F(CsvImportTest, CommitsEveryNRowsKeepWhatWasCommitted)
{
    Run("CREATE TABLE t (id INT PRIMARY KEY, a TEXT, b TEXT)");
    std::string file;
    // Row 23 repeats id 5, which breaks the primary key in the third group of ten.
    for (int i = 1; i <= 25; ++i)
        file += std::to_string(i == 23 ? 5 : i) + ",a,b\n";
    Write(file);
    CCsvImportRequest request = Request({"id", "a", "b"});
    request.commitEvery = 10;
    CCsvImport job;
    const CCsvImportOutcome outcome = job.Run(request);
    EXPECT_EQ(outcome.end, CCsvImportOutcome::EEnd::Failed);
    EXPECT_EQ(outcome.error, "Line 23: Duplicate entry '5' for key 'PRIMARY'");
    // Rows 1 to 10 and 11 to 20 were committed; 21 and 22 went in before the fault but are undone
    // with their group. Count and highest id are therefore both 20.
    EXPECT_EQ(outcome.rows, 20u);
    EXPECT_EQ(Rows("COUNT(*), MAX(id)", ""), Lines{"20\t20"});
}

// Header names pick the columns whatever their case and order; a field with
// no column of its name, or mapped to none, is skipped.
TEST_F(CsvImportTest, FieldsMapByHeaderNameOrPlace)
{
    const std::vector<std::string> columns{"id", "Name", "price"};
    // The result has one entry per field, in the file's order and with the table's spelling:
    // "name" finds "Name", and "other" gives an empty string. Without header names the place
    // decides, so a fourth field has no column left.
    EXPECT_EQ(MapCsvFields({"PRICE", "other", "name"}, 3, columns), (std::vector<std::string>{"price", "", "Name"}));
    EXPECT_EQ(MapCsvFields({}, 4, columns), (std::vector<std::string>{"id", "Name", "price", ""}));

    Run("CREATE TABLE t (id INT PRIMARY KEY, name TEXT, price DECIMAL(6,2), twice INT AS (id * 2))");
    std::vector<std::string> insertable;
    std::string error;
    // The generated column twice cannot be inserted into, so the list leaves it out. Request({})
    // serves only for its login.
    ASSERT_TRUE(CCsvImport::TableColumns(Request({}).login, "t", insertable, error)) << error;
    EXPECT_EQ(insertable, (std::vector<std::string>{"id", "name", "price"}));
    Write("price,junk,ID\n1.50,x,7\n");
    const CCsvImportRequest request = Request(MapCsvFields({"price", "junk", "ID"}, 3, insertable), true);
    CCsvImport job;
    EXPECT_EQ(job.Run(request).end, CCsvImportOutcome::EEnd::Done);
    // The file has no field for name, which stays NULL, and junk was skipped. The server works out
    // twice as 7 * 2 = 14.
    EXPECT_EQ(Rows("*", ""), Lines{"7\tnull\t1.50\t14"});
}

// A cancel from another thread mid-file: nothing applied, and the outcome says cancelled.
TEST_F(CsvImportTest, ACancelMidFileAppliesNothing)
{
    Run("CREATE TABLE t (id INT PRIMARY KEY, a TEXT, b TEXT)");
    std::string file;
    // The file needs more than kProgressRows rows, or the import could end without a progress
    // report to cancel from.
    for (int i = 0; i < 200000; ++i)
        file += std::to_string(i) + ",a,b\n";
    Write(file);
    CCsvImport job;
    uint64_t told = 0;
    const CCsvImportOutcome outcome = job.Run(Request({"id", "a", "b"}), [&](const CCsvImportProgress& progress) {
        told = progress.rows;
        EXPECT_GT(progress.bytes, 0u);
        EXPECT_EQ(progress.size, file.size());
        // The join lets Cancel() return before the import goes on, so the request is in place when
        // the callback ends. Cancel() must not wait for Run() to finish, or the two would block
        // each other.
        std::thread([&job] { job.Cancel(); }).join();
    });
    EXPECT_EQ(outcome.end, CCsvImportOutcome::EEnd::Cancelled);
    // Equal to one interval, this shows that no second report came after the cancel.
    EXPECT_EQ(told, CCsvImport::kProgressRows);
    EXPECT_EQ(outcome.rows, 0u);
    EXPECT_EQ(Rows("COUNT(*)", ""), Lines{"0"});
}

// The preview holds the records before a fault, and the fault.
TEST_F(CsvImportTest, APreviewShowsTheRowsBeforeAFault)
{
    Write("a;b\n1;2\nx\"y;3\n");
    std::vector<CCsvRecord> records;
    std::string error;
    EXPECT_FALSE(ReadCsvPreview(Path(), {}, 100, records, error));
    EXPECT_EQ(error, "Line 3: a quote out of place");
    // An assertion, because records[1] is read next.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].line, 2u);
    EXPECT_EQ(records[1].fields, (std::vector<CCsvField>{{"1;2", false}}));

    records.clear();
    // A file that cannot be opened is reported with its path and the system's reason, without a
    // line number.
    EXPECT_FALSE(ReadCsvPreview(m_dir + "/none.csv", {}, 100, records, error));
    EXPECT_EQ(error, "Could not read \"" + m_dir + "/none.csv\": No such file or directory");
}
