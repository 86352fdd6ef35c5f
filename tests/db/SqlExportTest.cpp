// SQL scripts of tables, views and results: loaded into an empty database by
// the command-line client they give the same rows byte for byte, under
// either backslash mode; INSERTs within a megabyte; an order that loads; a
// failed or cancelled export leaves no file.

#include "db/SqlExport.h"
#include "db/SqlScript.h"
#include "db/SqlText.h"
#include "db/StatementSplitter.h"
#include "tests/db/DBFixture.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads in binary so that every byte of a script arrives unchanged. A file that cannot be opened
// gives an empty string and no error, so a missing script shows up in the caller's checks of its
// content.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every byte from 0 to 255.
std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// A table of every column type, with values that test their writing: quotes,
// backslashes, NUL, CR, LF, Ctrl-Z, tabs, non-ASCII text, every byte in a
// blob, an auto-increment 0, extremes of the number types, zero dates,
// geometry, a latin1 column, a generated and an invisible column.
const char kEveryType[] = R"sql(
SET NAMES utf8mb4;
SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO';
CREATE TABLE every (
  id INT AUTO_INCREMENT PRIMARY KEY,
  ti TINYINT, si SMALLINT UNSIGNED, mi MEDIUMINT ZEROFILL, bi BIGINT, ub BIGINT UNSIGNED,
  de DECIMAL(30,10), fl FLOAT, db DOUBLE, bt BIT(12), b1 BIT(1), bo BOOLEAN,
  d DATE, dt DATETIME(6), ts TIMESTAMP(3) NULL DEFAULT NULL, tm TIME(2), yr YEAR,
  c CHAR(5), vc VARCHAR(100), tx TEXT, l1 VARCHAR(50) CHARACTER SET latin1, lt LONGTEXT,
  bn BINARY(4), vb VARBINARY(300), bl BLOB,
  en ENUM('a','b c'), st SET('x','y','z'), js JSON, g GEOMETRY, pt POINT,
  gen INT AS (ti * 2) VIRTUAL, sto VARCHAR(10) AS (LEFT(vc, 3)) STORED,
  hid INT INVISIBLE DEFAULT 7, u UUID, ip INET6
) DEFAULT CHARSET utf8mb4;
INSERT INTO every (id, ti, si, mi, bi, ub, de, fl, db, bt, b1, bo, d, dt, ts, tm, yr, c, vc, tx, l1, lt,
                   bn, vb, bl, en, st, js, g, pt, hid, u, ip) VALUES
 (0, -128, 65535, 42, -9223372036854775808, 18446744073709551615, -12345678901234567890.0123456789,
  3.14159, 2.2250738585072014e-308, b'101010101010', b'1', TRUE,
  '2024-02-29', '2024-01-02 03:04:05.123456', '2038-01-19 03:14:07.999', '-838:59:59', 2155,
  'ab', 'it''s a \\ back\\slash "quoted"', CONCAT('nul', CHAR(0), 'cr', CHAR(13), 'lf', CHAR(10), 'crlf',
  CHAR(13, 10), 'z', CHAR(26), 'tab', CHAR(9), ' é 😀 ж'), 'café ÿ', REPEAT('long; ', 3000),
  X'00FF0A0D', X'000102275C0A0D1A2225FF', UNHEX(REPEAT('00FF5C27', 64)), 'b c', 'x,z', '{"k": "v\\"q"}',
  ST_GeomFromText('POLYGON((0 0,1 0,1 1,0 0))'), POINT(1.5, -2.25), 9,
  '123e4567-e89b-12d3-a456-426614174000', '::ffff:1.2.3.4'),
 (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0000-00-00', '0000-00-00 00:00:00', NULL,
  NULL, NULL, NULL, '', '', '', '', NULL, '', '', NULL, '', NULL, NULL, NULL, NULL, NULL, NULL),
 (2, 1, 0, 0, 0, 0, 0, -0.5, 1e300, b'0', b'0', FALSE, NULL, NULL, '1970-01-01 00:00:01', '00:00:00', 1901,
  'NULL', 'NULL', '\\N', '\\', 'null', NULL, NULL, NULL, 'a', 'x,y,z', '[]', NULL, NULL, NULL, NULL, NULL)
)sql";

// The blob of every byte goes in by its hex form: 256 bytes as a literal of
// the fixture would meet the very escaping under test.
const std::string kEveryByteRow =
    "INSERT INTO every (id, bl, vb) VALUES (3, X'" + [] {
        std::string hex;
        const char digits[] = "0123456789ABCDEF";
        for (const char c : AllBytes()) {
            // The cast comes before the shift because char may be signed: byte 0xFF would
            // otherwise be -1, and shifting it would index before the digits. Byte 0x5C gives 5
            // from the high half and C from the low one, so the 256 bytes become 512 digits.
            hex += digits[static_cast<unsigned char>(c) >> 4];
            hex += digits[static_cast<unsigned char>(c) & 15];
        }
        return hex;
    }() + "', X'" + std::string("5C27005C") + "')";

} // namespace

// Gives each test a database from DBFixture, a temporary directory for the scripts and the name of
// a second database to load them into. A test fills the source through Run, passes Request to a
// job, then looks at Files and the script's text or calls Load and compares the two databases. The
// second database is created by Load, so tests that only expect a refusal do without it.
class SqlExportTest : public DBFixture
{
protected:
    SqlExportTest() : DBFixture("sqlexport") {}

    void SetUp() override
    {
        DBFixture::SetUp();
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tabulant-sqlexport-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_target = Database() + "_to";
    }

    // The files go first because rmdir removes only an empty directory. Files lists hidden names
    // too, so a temporary file left by a failed export is cleared along with the script.
    void TearDown() override
    {
        for (const std::string& name : Files())
            std::remove((m_dir + "/" + name).c_str());
        rmdir(m_dir.c_str());
        test_server::DropDatabase(m_target);
        DBFixture::TearDown();
    }

    CConnectParams Login() const
    {
        const TestLogin admin = test_server::Admin();
        CConnectParams login;
        login.user = admin.user;
        login.password = admin.password;
        login.host = admin.host;
        login.port = admin.port;
        login.database = Database();
        return login;
    }

    // Keeps the names in the order given and passes them on unsorted; the test of the loading
    // order depends on that.
    CSqlExportRequest Request(std::vector<std::string> objects, const std::string& file = "out.sql") const
    {
        CSqlExportRequest request;
        request.login = Login();
        request.path = m_dir + "/" + file;
        request.objects = std::move(objects);
        return request;
    }

    // The file names in the test's directory, hidden ones included.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        // A directory that cannot be opened looks like an empty one here. readdir promises no
        // order, so a comparison with a list of several names would need sorting first; the tests
        // here expect one name or none.
        if (DIR* dir = opendir(m_dir.c_str())) {
            while (const dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }

    // Loads the script into a fresh target database with the command-line client.
    void Load(const std::string& path, const std::string& options = {})
    {
        // Starting afresh on each call lets one test load the same script several times, with
        // nothing of an earlier load left to hide a missing row.
        test_server::FreshDatabase(m_target);
        std::string output;
        // A failing client ends Load with its output as the message. ASSERT_EQ returns from this
        // method only, so the calling test still goes on to its comparisons.
        ASSERT_EQ(test_server::RunClient(m_target, path, options, &output), 0) << output;
    }

    std::string Path(const std::string& file) const { return m_dir + "/" + file; }

    std::string m_dir;
    std::string m_target;
};

TEST_F(SqlExportTest, EveryColumnTypeLoadsBackByteForByteUnderEitherBackslashMode)
{
    // The script sets the session's sql_mode before it inserts. NO_AUTO_VALUE_ON_ZERO keeps id 0
    // as 0 where the server would otherwise assign the next number, and as it replaces the whole
    // mode, strict checks do not reject the zero dates.
    Run(kEveryType);
    Run(kEveryByteRow);
    CSqlExport job;
    const CExportOutcome outcome = job.Run(Request({"every"}));
    ASSERT_EQ(outcome.end, CExportOutcome::EEnd::Done) << outcome.error;
    // Three rows come from kEveryType and the fourth from kEveryByteRow.
    EXPECT_EQ(outcome.rows, 4u);
    // The finished script is the only file, so no temporary one stays beside it.
    EXPECT_EQ(Files(), std::vector<std::string>{"out.sql"});

    // The target's own modes: its default, then backslashes as plain bytes
    // and double quotes for names.
    const char* const targets[] = {
        "",
        "--init-command=\"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES,ANSI_QUOTES')\"",
    };
    // An invisible column is left out of *, so hid has to be named for its values to be compared.
    const std::string columns = "*, hid";
    for (const char* options : targets) {
        Load(Path("out.sql"), options);
        const auto rows = [&](const std::string& database) {
            return test_server::AdminCells("SELECT " + columns + " FROM `" + database + "`.every ORDER BY id");
        };
        const std::vector<test_server::Cells> source = rows(Database());
        // Without this count two empty answers would compare as equal and the test would pass with
        // nothing checked.
        ASSERT_EQ(source.size(), 4u);
        EXPECT_EQ(rows(m_target), source) << options;
        // Equal rows do not prove equal definitions: a generated column loaded as a plain one
        // could hold the same values. The two CREATE TABLE texts show such a difference.
        EXPECT_EQ(test_server::AdminRows("SHOW CREATE TABLE `" + m_target + "`.every"),
                  test_server::AdminRows("SHOW CREATE TABLE `" + Database() + "`.every"))
            << options;
    }
}

// Literals of every byte read back the same under either mode.
TEST_F(SqlExportTest, StringLiteralsReadBackAsTheirBytes)
{
    // The last text is built with its length because a constructor from a C string would stop at
    // the leading NUL. "a\\0b" holds a backslash and the digit 0, two characters that must not
    // come back as one NUL.
    const std::string texts[] = {AllBytes(), "", "''", "\\", "\\'", "a\\0b", std::string("\0\r\n\x1A", 4)};
    for (const bool noBackslashEscapes : {false, true}) {
        // With binary names the server takes the literal as plain bytes; all 256 of them together
        // are not valid UTF-8. Each pass sets the whole sql_mode, so the first has the backslash
        // as the escape character and the second has it as an ordinary one.
        Run(std::string("SET NAMES binary; SET SESSION sql_mode = '") +
            (noBackslashEscapes ? "NO_BACKSLASH_ESCAPES" : "") + "'");
        for (const std::string& text : texts) {
            // The mode has to be passed in, as no single quoted form of a lone backslash suits
            // both: undoubled it would escape the closing quote in the first mode, and doubled it
            // would read back as two in the second.
            const std::string literal = SqlStringLiteral(text, noBackslashEscapes);
            ASSERT_TRUE(session.Query("SELECT " + literal) && session.UseResult()) << session.GetErrorText();
            CResultRow row;
            ASSERT_TRUE(session.ReadRow(&row));
            EXPECT_EQ(row[0].bytes, text) << literal;
            // The result is ended before the next pass sends another query on the same session.
            session.EndResult();
        }
    }
}

TEST_F(SqlExportTest, InsertsStayWithinAMegabyteAndARowBeyondItStandsAlone)
{
    // 3000 rows of 1000 letters make about 3 MB, which must be spread over several INSERTs. The
    // last row repeats the two characters x' 800000 times, 1.6 million bytes before any quote is
    // escaped, so it cannot fit under the limit even by itself.
    Run("CREATE TABLE big (id INT PRIMARY KEY, v LONGTEXT);"
        "INSERT INTO big SELECT seq, REPEAT(CHAR(65 + seq % 26), 1000) FROM seq_1_to_3000;"
        "INSERT INTO big VALUES (5000, REPEAT('x''', 800000))");
    CSqlExport job;
    ASSERT_EQ(job.Run(Request({"big"})).end, CExportOutcome::EEnd::Done);
    const std::string script = ReadFile(Path("out.sql"));
    size_t inserts = 0, rows = 0;
    for (const std::string& statement : SplitStatements(script)) {
        // rfind with position 0 matches only at the start of the statement, so the word inside
        // other text does not count.
        if (statement.rfind("INSERT", 0) != 0)
            continue;
        ++inserts;
        // A line break follows VALUES and another follows each row's comma, so a statement of n
        // rows holds n of them: two rows give one after VALUES and one between the rows. This
        // works because no value in this table contains a line break.
        const size_t statementRows = std::count(statement.begin(), statement.end(), '\n');
        rows += statementRows;
        // The statement's text and its ";".
        if (statementRows > 1)
            EXPECT_LE(statement.size() + 1, CSqlScript::kMaxInsert);
        else
            EXPECT_GT(statement.size() + 1, CSqlScript::kMaxInsert) << "a row alone only when it must be";
    }
    // The 3000 small rows and the large one, none lost or written twice where one INSERT ends and
    // the next begins.
    EXPECT_EQ(rows, 3001u);
    // Over 3 million bytes of small rows need at least three statements of a megabyte, and the
    // large row needs its own.
    EXPECT_GE(inserts, 4u);
    Load(Path("out.sql"));
    // The count and the sum of checksums stand for the contents, so that a mismatch does not print
    // megabytes of text.
    EXPECT_EQ(test_server::AdminRows("SELECT COUNT(*), SUM(CRC32(v)) FROM `" + m_target + "`.big"),
              test_server::AdminRows("SELECT COUNT(*), SUM(CRC32(v)) FROM `" + Database() + "`.big"));
}

// Asked for in an order that would not load: a child before its parent,
// a view before the view it reads.
TEST_F(SqlExportTest, TablesAndViewsComeInAnOrderThatLoads)
{
    // Child 30 has no parent, which the foreign key allows but the join in v_mid leaves out. So
    // v_mid has two rows, and v_top, with id above 10, only the name 'two'. The last table has a
    // backquote and a double quote in its name and a backquote in its column's, to test the
    // quoting of identifiers.
    Run("CREATE TABLE parent (id INT PRIMARY KEY, name VARCHAR(20));"
        "CREATE TABLE child (id INT PRIMARY KEY, parent INT, FOREIGN KEY (parent) REFERENCES parent (id));"
        "INSERT INTO parent VALUES (1, 'one'), (2, 'two');"
        "INSERT INTO child VALUES (10, 1), (20, 2), (30, NULL);"
        "CREATE VIEW v_mid AS SELECT p.name, c.id FROM parent p JOIN child c ON c.parent = p.id;"
        "CREATE VIEW v_top AS SELECT name FROM v_mid WHERE id > 10;"
        "CREATE TABLE `we``\"ird` (`a``b` INT); INSERT INTO `we``\"ird` VALUES (1)");
    CSqlExport job;
    const CExportOutcome outcome = job.Run(Request({"v_top", "child", "we`\"ird", "v_mid", "parent"}));
    ASSERT_EQ(outcome.end, CExportOutcome::EEnd::Done) << outcome.error;
    const std::string script = ReadFile(Path("out.sql"));
    const size_t views = script.find("VIEW `v_mid`");
    ASSERT_NE(views, std::string::npos);
    EXPECT_LT(views, script.find("VIEW `v_top`"));
    // rfind gives the last INSERT, so the first view has to come after the rows of every table.
    EXPECT_GT(views, script.rfind("INSERT INTO")) << "views after every table";
    // The checks must be off before the first table is created, or a child that precedes its
    // parent would be refused.
    EXPECT_LT(script.find("FOREIGN_KEY_CHECKS=0"), script.find("CREATE TABLE"));

    Load(Path("out.sql"));
    const char* const queries[] = {"SELECT * FROM `%`.child ORDER BY id", "SELECT * FROM `%`.v_top",
                                   "SELECT * FROM `%`.`we``\"ird`", "SELECT * FROM `%`.v_mid ORDER BY id",
                                   "SELECT @@foreign_key_checks"};
    const auto in = [&](const char* query, const std::string& database) {
        std::string text = query;
        // The % marks where the database name goes. The last query has none and is sent as it
        // stands.
        if (const size_t at = text.find('%'); at != std::string::npos)
            text.replace(at, 1, database);
        return test_server::AdminRows(text);
    };
    // The source's answers are taken now, because its rows are deleted before the comparison. A
    // loaded view that still named the source database would then find no rows and differ.
    std::vector<Lines> source;
    for (const char* query : queries)
        source.push_back(in(query, Database()));
    // The loaded views read the loaded tables, not the source's.
    Run("DELETE FROM child; DELETE FROM parent");
    for (size_t i = 0; i < std::size(queries); ++i)
        EXPECT_EQ(in(queries[i], m_target), source[i]) << queries[i];
}

TEST_F(SqlExportTest, NamesThatAreNotThereOrNotTablesAreRefused)
{
    // A sequence shares its namespace with the tables, so `s` does exist and gets a reason of its
    // own, unlike the missing name.
    Run("CREATE TABLE t (a INT); CREATE SEQUENCE s");
    const struct
    {
        std::vector<std::string> objects;
        std::string reason;
    } cases[] = {
        {{"t", "gone"}, "there is no table or view `gone` in `" + Database() + "`"},
        {{"s"}, "`s` is neither a table nor a view"},
    };
    for (const auto& c : cases) {
        CSqlExport job;
        // The request is kept in a variable because the expected message quotes its path.
        const CSqlExportRequest request = Request(c.objects);
        const CExportOutcome outcome = job.Run(request);
        EXPECT_EQ(outcome.end, CExportOutcome::EEnd::Failed);
        EXPECT_EQ(outcome.error, "Could not export to \"" + request.path + "\": " + c.reason);
        EXPECT_EQ(Files(), std::vector<std::string>());
    }
}

// A file that can grow no more (the file size limit stands in for a full
// disk: the same failed write) leaves neither the file nor a temporary one.
TEST_F(SqlExportTest, AFullDiskLeavesNoFileUnderTheName)
{
    // 20000 rows of 500 bytes come to 10 million, well beyond the limit of 1 << 20 = 1048576 bytes
    // set below, so the write fails partway through the rows.
    Run("CREATE TABLE t (id INT PRIMARY KEY, v TEXT);"
        "INSERT INTO t SELECT seq, REPEAT('v', 500) FROM seq_1_to_20000");
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG instead, whose text is the "File too large" expected below.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again without privileges.
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    CSqlExport job;
    const CExportOutcome outcome = job.Run(Request({"t"}));
    // The limit applies to the whole process, so it is restored right after the run, before any
    // check, and the old signal handling after it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(outcome.end, CExportOutcome::EEnd::Failed);
    EXPECT_EQ(outcome.error, "Could not export to \"" + Path("out.sql") + "\": File too large");
    EXPECT_EQ(Files(), std::vector<std::string>());
}

TEST_F(SqlExportTest, ACancelLeavesNoFile)
{
    Run("CREATE TABLE t (id INT PRIMARY KEY); INSERT INTO t SELECT seq FROM seq_1_to_100000");
    CSqlExport job;
    // Holds the last count reported. The callback cancels the job from inside its own Run, so a
    // value still equal to kProgressRows means that no later report followed the first.
    uint64_t told = 0;
    const CExportOutcome outcome = job.Run(Request({"t"}), [&](uint64_t rows) {
        told = rows;
        job.Cancel();
    });
    EXPECT_EQ(outcome.end, CExportOutcome::EEnd::Cancelled);
    EXPECT_EQ(told, CExportStream::kProgressRows);
    EXPECT_EQ(Files(), std::vector<std::string>());
}

// A result's rows go into the table they come from, without its generated
// columns, after its CREATE TABLE when asked; rows of expressions into `result`.
TEST_F(SqlExportTest, AResultGoesIntoItsTableOrIntoResult)
{
    // The four backslashes are halved by C++ and again by the server, so row 3 holds c\d with one
    // backslash.
    Run("CREATE TABLE src (id INT PRIMARY KEY, name VARCHAR(20), twice INT AS (id * 2));"
        "INSERT INTO src (id, name) VALUES (1, 'a''b'), (2, NULL), (3, 'c\\\\d')");
    const auto exportResult = [&](const std::string& statement, bool createTable) {
        CExportRequest request;
        request.login = Login();
        request.statement = statement;
        request.path = Path("result.sql");
        request.format = EExportFormat::Sql;
        request.createTable = createTable;
        CResultExport job;
        const CExportOutcome outcome = job.Run(request);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return the script.
        EXPECT_EQ(outcome.end, CExportOutcome::EEnd::Done) << outcome.error;
        return ReadFile(request.path);
    };
    // The generated column is selected first and the others in reverse of the table's order. The
    // INSERT must drop `twice`, which takes no explicit values, and pair `name` and `id` with
    // their own values.
    const std::string withTable = exportResult("SELECT twice, name, id FROM src WHERE id > 1", true);
    EXPECT_NE(withTable.find("CREATE TABLE `src`"), std::string::npos);
    EXPECT_NE(withTable.find("INSERT INTO `src` (`name`, `id`) VALUES\n(NULL,2),\n('c\\\\d',3);\n"),
              std::string::npos)
        << withTable;
    Load(Path("result.sql"));
    // The target computes `twice` anew, 2 * 2 = 4 and 3 * 2 = 6, and SELECT * restores the table's
    // column order. Row 1 is absent because the query asked for id > 1.
    EXPECT_EQ(test_server::AdminRows("SELECT * FROM `" + m_target + "`.src"),
              (Lines{"2\tnull\t4", "3\tc\\d\t6"}));

    // A table definition is asked for here too, but expressions have no source table, so none is
    // written. The alias with a backquote has to be doubled in the column list.
    const std::string expressions = exportResult("SELECT 1 AS a, 'x' AS `b``c`, X'00' AS h, NULL AS n", true);
    EXPECT_EQ(expressions.find("CREATE TABLE"), std::string::npos);
    EXPECT_NE(expressions.find("INSERT INTO `result` (`a`, `b``c`, `h`, `n`) VALUES\n(1,'x',X'00',NULL);\n"),
              std::string::npos)
        << expressions;
}
