/*
 * Checks how SQL scripts are cut into statements, working on plain strings with no database.
 * Tables of scripts and expected pieces feed one parameterized test through SplitStatements, and a
 * smaller table does the same for scripts that stop with an error. A further test drives
 * CStatementSplitter::Next step by step, because SplitStatements takes one set of modes for the
 * whole script while Next takes them per call. The last test asks HasNoInnerSemicolon, which
 * judges a text by its semicolons rather than by where statements end, so the two can disagree
 * about a procedure.
 */
#include "db/StatementSplitter.h"

#include <gtest/gtest.h>

namespace {

using Statements = std::vector<std::string>;

// One script with the pieces it must yield. The default ';' stays at the end of its statement,
// while a delimiter set by DELIMITER is cut off: "SELECT 1;" keeps its semicolon, but "SELECT 1//"
// under "//" yields "SELECT 1". After "DELIMITER ;" the semicolon is kept again, as "CALL p();"
// shows in the procedure case.
struct SplitCase
{
    // Becomes the last part of the GoogleTest name through the lambda that closes each table. It
    // must be unique within its table and hold just letters, digits and underscores, because
    // GoogleTest aborts at registration on a duplicate or invalid name.
    const char* name;
    // The C++ escapes come off before the splitter sees the text, so 'a\\' in a case is a quote,
    // an a, one backslash and a quote. Count backslashes after that step when adding a case.
    std::string script;
    // Compared byte for byte and in script order. Blanks in front of a statement are dropped, but
    // those inside it or before its delimiter stay, so "  SELECT 1 " yields "SELECT 1 ". A comment
    // is kept when its chunk also holds code, and a chunk of nothing but comments yields no entry.
    // An empty list means there was nothing to send, not that splitting failed.
    Statements expected;
    // Stands last so that cases for the default modes can leave it out. By default a backslash
    // escapes the next character inside single and double quotes, but is an ordinary character
    // inside backquotes.
    SqlModes modes = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Without it a parameter would be printed as a dump of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; it gives TEST_P its parameter type and lets several tables share one test body.
// The prefix of a table becomes part of the suite name, as in Blanks/Split, so two tables may use
// the same case name.
class Split : public ::testing::TestWithParam<SplitCase>
{
};

// Runs once for each SplitCase in the tables below. One rule there is easy to break when changing
// the block tracking: a block that is never closed must not swallow the rest of the script. In
// "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2;" the BEGIN finds no END, so the text falls back
// to a plain split at each semicolon and gives two pieces, whereas "BEGIN SELECT 1; END;" in a
// procedure stays whole.
TEST_P(Split, YieldsTheStatementsSent)
{
    const SplitCase& c = GetParam();
    // Starts empty, so the check at the end passes both when the splitter clears the text and when
    // it leaves it untouched.
    std::string error;
    // Not fatal on purpose of reporting: after a wrong list the error text is still compared, and
    // it can tell why the list came out short.
    EXPECT_EQ(SplitStatements(c.script, c.modes, &error), c.expected);
    EXPECT_EQ(error, "");
}

// The flags are positional, so their order must follow the members of SqlModes. With the first one
// set a backslash is an ordinary character: in SELECT 'a\'; SELECT 2; the quote closes right after
// the backslash and two statements result. Under the default modes the same quote would be escaped
// and the string would run on to the end of the script.
const SqlModes kNoBackslash{true, false};
// With the second flag set, double quotes enclose an identifier, in which a backslash is ordinary,
// so "a\" is complete. Single quotes are not affected: 'a\';b' still reads the inner quote as
// escaped and hides the semicolon.
const SqlModes kAnsiQuotes{false, true};

// Whitespace, the default delimiter, and text without one.
INSTANTIATE_TEST_SUITE_P(Blanks, Split, ::testing::Values(
    SplitCase{"empty", "", {}},
    SplitCase{"only_blanks", " \t\r\n \r\n", {}},
    SplitCase{"two_selects", "SELECT 1;\r\nSELECT 2", {"SELECT 1;", "SELECT 2"}},
    SplitCase{"no_semicolon", "  SELECT 1 ", {"SELECT 1 "}},
    SplitCase{"blanks_before_semicolon_kept", "\r\n\tSELECT 1 \r\n ;  SELECT 2;",
              {"SELECT 1 \r\n ;", "SELECT 2;"}},
    SplitCase{"empty_statements_not_sent", ";; SELECT 1;;\r\n;", {"SELECT 1;"}},
    SplitCase{"line_breaks_inside_kept", "SELECT\r\n1\r\n,\r\n2;", {"SELECT\r\n1\r\n,\r\n2;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Quotes hide semicolons; doubled quotes and backslashes stay inside.
INSTANTIATE_TEST_SUITE_P(Quotes, Split, ::testing::Values(
    SplitCase{"single", "SELECT 'a;b'; SELECT 2;", {"SELECT 'a;b';", "SELECT 2;"}},
    SplitCase{"double", "SELECT \"a;b\"; SELECT 2;", {"SELECT \"a;b\";", "SELECT 2;"}},
    SplitCase{"backquote", "SELECT 1 AS `a;b`; SELECT 2;", {"SELECT 1 AS `a;b`;", "SELECT 2;"}},
    SplitCase{"doubled_single", "SELECT 'it''s;'; SELECT 2;", {"SELECT 'it''s;';", "SELECT 2;"}},
    SplitCase{"doubled_backquote", "SELECT 1 AS `a``;`; SELECT 2;", {"SELECT 1 AS `a``;`;", "SELECT 2;"}},
    SplitCase{"backslash_escapes_quote", "SELECT 'a\\';b'; SELECT 2;", {"SELECT 'a\\';b';", "SELECT 2;"}},
    SplitCase{"backslash_in_double", "SELECT \"a\\\";b\"; SELECT 2;", {"SELECT \"a\\\";b\";", "SELECT 2;"}},
    SplitCase{"backslash_ordinary_in_backquote", "SELECT 1 AS `a\\`; SELECT 2;",
              {"SELECT 1 AS `a\\`;", "SELECT 2;"}},
    SplitCase{"no_backslash_escapes", "SELECT 'a\\'; SELECT 2;", {"SELECT 'a\\';", "SELECT 2;"}, kNoBackslash},
    SplitCase{"ansi_quotes_identifier", "SELECT 1 AS \"a\\\"; SELECT 2;",
              {"SELECT 1 AS \"a\\\";", "SELECT 2;"}, kAnsiQuotes},
    SplitCase{"ansi_quotes_leave_single_escapes", "SELECT 'a\\';b'; SELECT 2;",
              {"SELECT 'a\\';b';", "SELECT 2;"}, kAnsiQuotes},
    SplitCase{"quote_inside_other_quote", "SELECT '\"', \"'\"; SELECT 2;", {"SELECT '\"', \"'\";", "SELECT 2;"}},
    SplitCase{"unterminated_runs_to_end", "SELECT 'a; SELECT 2;", {"SELECT 'a; SELECT 2;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Comments hide semicolons; chunks of nothing but comments are not sent.
INSTANTIATE_TEST_SUITE_P(Comments, Split, ::testing::Values(
    SplitCase{"dash_to_line_end", "SELECT 1 -- x;\n, 2; SELECT 3;", {"SELECT 1 -- x;\n, 2;", "SELECT 3;"}},
    SplitCase{"dash_needs_blank", "SELECT 5--1; SELECT 2;", {"SELECT 5--1;", "SELECT 2;"}},
    SplitCase{"dash_tab", "SELECT 1 --\t;\n; SELECT 2;", {"SELECT 1 --\t;\n;", "SELECT 2;"}},
    SplitCase{"dash_at_text_end", "SELECT 1; --", {"SELECT 1;"}},
    SplitCase{"hash", "SELECT 1 # ;\n; SELECT 2;", {"SELECT 1 # ;\n;", "SELECT 2;"}},
    SplitCase{"block", "SELECT /* ; */ 1; SELECT 2;", {"SELECT /* ; */ 1;", "SELECT 2;"}},
    SplitCase{"block_does_not_nest", "SELECT /* /* */ 1; */ 2;", {"SELECT /* /* */ 1;", "*/ 2;"}},
    SplitCase{"quote_inside_comment", "SELECT 1 /* ' */; SELECT 2;", {"SELECT 1 /* ' */;", "SELECT 2;"}},
    SplitCase{"comment_before_code_sent", "-- head\r\nSELECT 1;", {"-- head\r\nSELECT 1;"}},
    SplitCase{"trailing_comment_not_sent", "SELECT 1;\r\n-- done\r\n", {"SELECT 1;"}},
    SplitCase{"only_comments_not_sent", "-- a\r\n# b\r\n/* c; */\r\n", {}},
    SplitCase{"comment_chunk_before_delimiter", "SELECT 1; /* x */ ; SELECT 2;", {"SELECT 1;", "SELECT 2;"}},
    SplitCase{"unclosed_block_comment", "SELECT 1; /* x; SELECT 2;", {"SELECT 1;"}},
    SplitCase{"executable_is_code", "/*!40101 SET @a = 1 */; SELECT 2;", {"/*!40101 SET @a = 1 */;", "SELECT 2;"}},
    SplitCase{"executable_quotes_count", "/*!40101 SELECT ';' */; SELECT 2;",
              {"/*!40101 SELECT ';' */;", "SELECT 2;"}},
    SplitCase{"mariadb_executable", "/*M!100100 SELECT 1 */; SELECT 2;", {"/*M!100100 SELECT 1 */;", "SELECT 2;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The DELIMITER command.
INSTANTIATE_TEST_SUITE_P(Delimiter, Split, ::testing::Values(
    SplitCase{"procedure",
              "DELIMITER //\nCREATE PROCEDURE p() BEGIN SELECT 1; END//\nDELIMITER ;\nCALL p();",
              {"CREATE PROCEDURE p() BEGIN SELECT 1; END", "CALL p();"}},
    SplitCase{"any_case_and_tab", "delimiter\t$$\r\nSELECT 1$$ SELECT 2 $$\r\nDeLiMiTeR ;\r\nSELECT 3;",
              {"SELECT 1", "SELECT 2 ", "SELECT 3;"}},
    SplitCase{"quoted_argument_rest_ignored", "DELIMITER '$ $' rest of line\nSELECT 1$ $SELECT 2",
              {"SELECT 1", "SELECT 2"}},
    SplitCase{"after_comments", "-- set up\nDELIMITER //\nSELECT 1//", {"SELECT 1"}},
    SplitCase{"semicolon_ordinary_text", "DELIMITER //\nSELECT 1; SELECT 2//", {"SELECT 1; SELECT 2"}},
    SplitCase{"matched_inside_words", "DELIMITER END\nSELECT 1 ENDSELECT 2", {"SELECT 1 ", "SELECT 2"}},
    SplitCase{"byte_for_byte", "DELIMITER $$\nSELECT 1 $ $; $$", {"SELECT 1 $ $; "}},
    SplitCase{"not_inside_quotes_or_comments", "DELIMITER //\nSELECT '//' -- //\n//", {"SELECT '//' -- //\n"}},
    SplitCase{"blocks_not_tracked", "DELIMITER //\nBEGIN NOT ATOMIC SELECT 1; //\n",
              {"BEGIN NOT ATOMIC SELECT 1; "}},
    SplitCase{"comment_only_chunk", "DELIMITER //\n/* x */ //SELECT 1//", {"SELECT 1"}},
    SplitCase{"not_first_word_of_line", "SELECT 1; DELIMITER //\nSELECT 2;", {"SELECT 1;", "DELIMITER //\nSELECT 2;"}},
    SplitCase{"not_while_code_pending", "SELECT 1\nDELIMITER //\n;", {"SELECT 1\nDELIMITER //\n;"}},
    SplitCase{"needs_blank_after_word", "DELIMITER;", {"DELIMITER;"}},
    SplitCase{"not_after_comment_on_line", "/* x */ DELIMITER //\n;", {"/* x */ DELIMITER //\n;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Compound statements end only at a ';' outside every block.
INSTANTIATE_TEST_SUITE_P(Compound, Split, ::testing::Values(
    SplitCase{"procedure_with_if",
              "CREATE PROCEDURE p(n INT) BEGIN IF n > 1 THEN SELECT 1; END IF; END; CALL p(2);",
              {"CREATE PROCEDURE p(n INT) BEGIN IF n > 1 THEN SELECT 1; END IF; END;", "CALL p(2);"}},
    SplitCase{"transaction", "BEGIN; INSERT INTO t VALUES (1); COMMIT;",
              {"BEGIN;", "INSERT INTO t VALUES (1);", "COMMIT;"}},
    SplitCase{"begin_work", "begin work; SELECT 1; BEGIN", {"begin work;", "SELECT 1;", "BEGIN"}},
    SplitCase{"or_replace_definer",
              "CREATE OR REPLACE DEFINER = `root`@`localhost` PROCEDURE p() BEGIN SELECT 1; END; SELECT 2;",
              {"CREATE OR REPLACE DEFINER = `root`@`localhost` PROCEDURE p() BEGIN SELECT 1; END;", "SELECT 2;"}},
    SplitCase{"definer_current_user",
              "create definer=current_user() function f() returns int begin return 1; end; SELECT 2;",
              {"create definer=current_user() function f() returns int begin return 1; end;", "SELECT 2;"}},
    SplitCase{"function_single_return", "CREATE FUNCTION f() RETURNS INT RETURN 1; SELECT f();",
              {"CREATE FUNCTION f() RETURNS INT RETURN 1;", "SELECT f();"}},
    SplitCase{"function_return_case",
              "CREATE FUNCTION f(a INT) RETURNS INT RETURN CASE WHEN a THEN 1 ELSE 2 END; SELECT 1;",
              {"CREATE FUNCTION f(a INT) RETURNS INT RETURN CASE WHEN a THEN 1 ELSE 2 END;", "SELECT 1;"}},
    SplitCase{"aggregate_function",
              "CREATE AGGREGATE FUNCTION g(x INT) RETURNS INT BEGIN DECLARE s INT DEFAULT 0; "
              "LOOP FETCH GROUP NEXT ROW; SET s = s + x; END LOOP; END; SELECT 1;",
              {"CREATE AGGREGATE FUNCTION g(x INT) RETURNS INT BEGIN DECLARE s INT DEFAULT 0; "
               "LOOP FETCH GROUP NEXT ROW; SET s = s + x; END LOOP; END;", "SELECT 1;"}},
    SplitCase{"trigger_for_each_row",
              "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.end = 2; END; SELECT 1;",
              {"CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.end = 2; END;",
               "SELECT 1;"}},
    SplitCase{"trigger_single_statement", "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.a = 1; SELECT 1;",
              {"CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.a = 1;", "SELECT 1;"}},
    SplitCase{"event", "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; DELETE FROM u; END; SELECT 1;",
              {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; DELETE FROM u; END;", "SELECT 1;"}},
    SplitCase{"alter_event", "ALTER EVENT e DO BEGIN DELETE FROM t; END; SELECT 1;",
              {"ALTER EVENT e DO BEGIN DELETE FROM t; END;", "SELECT 1;"}},
    SplitCase{"alter_procedure_is_plain", "ALTER PROCEDURE p COMMENT 'x'; SELECT 1;",
              {"ALTER PROCEDURE p COMMENT 'x';", "SELECT 1;"}},
    SplitCase{"package", "CREATE PACKAGE BODY pk PROCEDURE a() BEGIN SELECT 1; END; END; SELECT 1;",
              {"CREATE PACKAGE BODY pk PROCEDURE a() BEGIN SELECT 1; END; END;", "SELECT 1;"}},
    SplitCase{"if_not_exists_procedure",
              "CREATE PROCEDURE IF NOT EXISTS p() BEGIN DROP TABLE IF EXISTS t; SELECT 1; END; SELECT 2;",
              {"CREATE PROCEDURE IF NOT EXISTS p() BEGIN DROP TABLE IF EXISTS t; SELECT 1; END;", "SELECT 2;"}},
    SplitCase{"nested_blocks_and_labels",
              "CREATE PROCEDURE p() BEGIN lbl: LOOP BEGIN SELECT 1; END; LEAVE lbl; END LOOP lbl; "
              "WHILE 1 DO SELECT 2; END WHILE; REPEAT SELECT 3; UNTIL 1 END REPEAT; "
              "FOR i IN 1..3 DO SELECT i; END FOR; CASE 1 WHEN 1 THEN SELECT 4; ELSE SELECT 5; END CASE; END; SELECT 6;",
              {"CREATE PROCEDURE p() BEGIN lbl: LOOP BEGIN SELECT 1; END; LEAVE lbl; END LOOP lbl; "
               "WHILE 1 DO SELECT 2; END WHILE; REPEAT SELECT 3; UNTIL 1 END REPEAT; "
               "FOR i IN 1..3 DO SELECT i; END FOR; CASE 1 WHEN 1 THEN SELECT 4; ELSE SELECT 5; END CASE; END;",
               "SELECT 6;"}},
    SplitCase{"if_elseif_else_and_parenthesised_condition",
              "CREATE PROCEDURE p(a INT) BEGIN IF(a > 1) THEN SELECT 1; ELSEIF a < 0 THEN SELECT 2; "
              "ELSE SELECT 3; END IF; IF NOT EXISTS (SELECT 1) THEN SELECT 4; END IF; END; SELECT 5;",
              {"CREATE PROCEDURE p(a INT) BEGIN IF(a > 1) THEN SELECT 1; ELSEIF a < 0 THEN SELECT 2; "
               "ELSE SELECT 3; END IF; IF NOT EXISTS (SELECT 1) THEN SELECT 4; END IF; END;", "SELECT 5;"}},
    SplitCase{"words_as_names_and_functions",
              "CREATE PROCEDURE p() BEGIN SELECT begin, end FROM t; SELECT IF(a, b, c), REPEAT('x', 2) FROM t; "
              "SELECT CASE WHEN a THEN 1 END FROM t FOR UPDATE; SET @x = IF(1, 2, 3); END; SELECT 1;",
              {"CREATE PROCEDURE p() BEGIN SELECT begin, end FROM t; SELECT IF(a, b, c), REPEAT('x', 2) FROM t; "
               "SELECT CASE WHEN a THEN 1 END FROM t FOR UPDATE; SET @x = IF(1, 2, 3); END;", "SELECT 1;"}},
    SplitCase{"handler_body",
              "CREATE PROCEDURE p() BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END; "
              "SELECT 1; END; SELECT 2;",
              {"CREATE PROCEDURE p() BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END; "
               "SELECT 1; END;", "SELECT 2;"}},
    SplitCase{"words_in_quotes_and_comments_ignored",
              "CREATE PROCEDURE p() COMMENT 'end' BEGIN SELECT 'END;'; /* end; */ -- end;\n SELECT `end`; END; SELECT 1;",
              {"CREATE PROCEDURE p() COMMENT 'end' BEGIN SELECT 'END;'; /* end; */ -- end;\n SELECT `end`; END;",
               "SELECT 1;"}},
    SplitCase{"top_level_blocks",
              "BEGIN NOT ATOMIC SELECT 1; END; IF 1 THEN SELECT 2; END IF; "
              "FOR i IN 1..2 DO SELECT i; END FOR; WHILE 0 DO SELECT 3; END WHILE; SELECT 4;",
              {"BEGIN NOT ATOMIC SELECT 1; END;", "IF 1 THEN SELECT 2; END IF;", "FOR i IN 1..2 DO SELECT i; END FOR;",
               "WHILE 0 DO SELECT 3; END WHILE;", "SELECT 4;"}},
    SplitCase{"executable_comment_procedure",
              "/*!50003 CREATE*/ /*!50003 PROCEDURE p() BEGIN SELECT 1; END */; SELECT 2;",
              {"/*!50003 CREATE*/ /*!50003 PROCEDURE p() BEGIN SELECT 1; END */;", "SELECT 2;"}},
    SplitCase{"not_compound_statements",
              "CREATE TABLE t (begin INT, end INT); SELECT 1 FROM t FOR UPDATE; CREATE VIEW v AS SELECT 1;",
              {"CREATE TABLE t (begin INT, end INT);", "SELECT 1 FROM t FOR UPDATE;", "CREATE VIEW v AS SELECT 1;"}},
    SplitCase{"comment_before_compound", "-- make p\r\nCREATE PROCEDURE p() BEGIN SELECT 1; END; SELECT 2;",
              {"-- make p\r\nCREATE PROCEDURE p() BEGIN SELECT 1; END;", "SELECT 2;"}},
    SplitCase{"skeleton_with_characteristics",
              "CREATE PROCEDURE p( IN  a  int)\r\n  NOT DETERMINISTIC\r\n  BEGIN\r\n-- body; here\r\nEND;\r\n"
              "CREATE FUNCTION f()\r\n  RETURNS int\r\n  DETERMINISTIC\r\n  RETURN\r\n-- body\r\n;",
              {"CREATE PROCEDURE p( IN  a  int)\r\n  NOT DETERMINISTIC\r\n  BEGIN\r\n-- body; here\r\nEND;",
               "CREATE FUNCTION f()\r\n  RETURNS int\r\n  DETERMINISTIC\r\n  RETURN\r\n-- body\r\n;"}},
    SplitCase{"open_block_at_end_split_plainly",
              "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2;", {"CREATE PROCEDURE p() BEGIN SELECT 1;", "SELECT 2;"}},
    SplitCase{"open_blocks_one_after_another",
              "CREATE PROCEDURE a() BEGIN SELECT 1; CREATE PROCEDURE b() BEGIN IF 1 THEN SELECT 2; END IF; SELECT 3;",
              {"CREATE PROCEDURE a() BEGIN SELECT 1;", "CREATE PROCEDURE b() BEGIN IF 1 THEN SELECT 2;", "END IF;",
               "SELECT 3;"}},
    SplitCase{"closed_after_open",
              "CREATE PROCEDURE a() BEGIN SELECT 1; CREATE PROCEDURE b() BEGIN SELECT 2; END; SELECT 3;",
              {"CREATE PROCEDURE a() BEGIN SELECT 1;", "CREATE PROCEDURE b() BEGIN SELECT 2; END;", "SELECT 3;"}},
    SplitCase{"closed_after_open_with_a_parenthesis_left_open",
              "CREATE PROCEDURE a() BEGIN SELECT (1; CREATE PROCEDURE b() BEGIN SELECT 2; END; SELECT 3;",
              {"CREATE PROCEDURE a() BEGIN SELECT (1;", "CREATE PROCEDURE b() BEGIN SELECT 2; END;", "SELECT 3;"}},
    SplitCase{"open_blocks_with_parentheses_left_open",
              "CREATE PROCEDURE a() BEGIN SELECT (1; CREATE PROCEDURE b() BEGIN SELECT (2; SELECT 3;",
              {"CREATE PROCEDURE a() BEGIN SELECT (1;", "CREATE PROCEDURE b() BEGIN SELECT (2;", "SELECT 3;"}},
    SplitCase{"parentheses_closed_later_close_the_first",
              "CREATE PROCEDURE a() BEGIN SELECT (1; CREATE PROCEDURE b() BEGIN SELECT (2; ) ) END; SELECT 3;",
              {"CREATE PROCEDURE a() BEGIN SELECT (1; CREATE PROCEDURE b() BEGIN SELECT (2; ) ) END;", "SELECT 3;"}},
    SplitCase{"closed_after_open_in_an_executable_comment",
              "CREATE PROCEDURE a() BEGIN /*!50003 SELECT 1; CREATE PROCEDURE b() BEGIN SELECT 2; END; */ SELECT 3;",
              {"CREATE PROCEDURE a() BEGIN /*!50003 SELECT 1;", "CREATE PROCEDURE b() BEGIN SELECT 2; END;",
               "*/ SELECT 3;"}},
    SplitCase{"many_open_then_one_closed", [] {
                  // Scales up the closed_after_open case: fifty procedures whose BEGIN has no END,
                  // followed by one that is closed. The unclosed ones must each be split plainly
                  // without spoiling the block tracking of the last.
                  std::string script;
                  // Round 0 appends "CREATE PROCEDURE p0() BEGIN SELECT 0;" and a line break. The
                  // break belongs to no statement, since it is a leading blank of the next one.
                  for (int i = 0; i < 50; ++i)
                      script += "CREATE PROCEDURE p" + std::to_string(i) + "() BEGIN SELECT " + std::to_string(i) + ";\n";
                  // The first END closes the CASE and the second closes the BEGIN of q, so this
                  // procedure is whole despite its two inner semicolons. The END words count for
                  // the innermost open block, not for one left open by p0 to p49.
                  return script + "CREATE PROCEDURE q() BEGIN CASE 1 WHEN 1 THEN SELECT 1; END CASE; END; SELECT 2;";
              }(),
              [] {
                  // Ends up with 52 entries: the fifty openings, the closed procedure and the
                  // final SELECT.
                  Statements statements;
                  // The bound must equal that of the loop building the script. The entries keep
                  // their ';' but have no line break, because blanks before a statement are
                  // dropped.
                  for (int i = 0; i < 50; ++i)
                      statements.push_back("CREATE PROCEDURE p" + std::to_string(i) + "() BEGIN SELECT " +
                                           std::to_string(i) + ";");
                  // A single entry: splitting it at "SELECT 1;" or "END CASE;" would mean that the
                  // earlier open blocks had disturbed the tracking.
                  statements.push_back("CREATE PROCEDURE q() BEGIN CASE 1 WHEN 1 THEN SELECT 1; END CASE; END;");
                  // Shows that tracking is back outside every block after q, so that the next
                  // semicolon ends a statement.
                  statements.push_back("SELECT 2;");
                  return statements;
              }()}),
    [](const auto& info) { return std::string(info.param.name); });

// A script that the splitter gives up on, with what it had found until then and the message it
// reports.
struct ErrorCase
{
    const char* name;
    // Escapes count here too: the backslash case holds two backslashes and a line break after the
    // DELIMITER word.
    std::string script;
    // The statements ahead of the faulty DELIMITER command. Text after the command must not
    // appear: in the no_argument case "SELECT 1;" is listed and "SELECT 2;" is not. The list is
    // empty when the command comes first.
    Statements before;
    // The complete message, compared word for word, so a change of wording in the splitter has to
    // be made here as well.
    std::string error;
};

class SplitError : public ::testing::TestWithParam<ErrorCase>
{
};

// An error ends the splitting but does not discard the earlier results: the list and the message
// are both filled, so a caller has to look at the error even when statements came back.
TEST_P(SplitError, StopsTheScript)
{
    const ErrorCase& c = GetParam();
    std::string error;
    // The braces stand for the default modes.
    EXPECT_EQ(SplitStatements(c.script, {}, &error), c.before);
    EXPECT_EQ(error, c.error);
}

// Blanks after the word are no argument, and the search for one ends with the line, so "SELECT" on
// the next line is not taken as the delimiter. A quoted argument of length zero gives the same
// message as none at all.
INSTANTIATE_TEST_SUITE_P(Delimiter, SplitError, ::testing::Values(
    ErrorCase{"no_argument", "SELECT 1;\nDELIMITER  \nSELECT 2;", {"SELECT 1;"}, "DELIMITER error: no delimiter given"},
    ErrorCase{"empty_quoted", "DELIMITER ''\nSELECT 2;", {}, "DELIMITER error: no delimiter given"},
    ErrorCase{"backslash", "DELIMITER \\\\\nSELECT 2;", {}, "DELIMITER error: a delimiter may not contain a backslash"}),
    [](const auto& info) { return std::string(info.param.name); });

// Modes can change between statements, and the delimiter starts as ';' for each splitter.
TEST(Splitter, ReadsEachStatementWithTheModesOfItsTime)
{
    // In the script itself this reads SELECT 'a\'; SELECT 'b\'; SELECT 2; and where the strings
    // end depends on whether the backslash escapes the quote after it.
    const std::string script = "SELECT 'a\\'; SELECT 'b\\'; SELECT 2;";
    // The script is a named local declared first, so it outlives the splitter and any view into
    // it.
    CStatementSplitter splitter(script);
    // A view owns no characters, so its text is compared straight after the step that set it.
    std::string_view statement;
    std::string error;
    // Fatal, because the next step continues from where this one stopped and would say little
    // after a wrong result. The backslash is ordinary here, so the quote closes after it and the
    // statement ends at the first semicolon.
    ASSERT_EQ(splitter.Next(kNoBackslash, statement, error), CStatementSplitter::EStep::Statement);
    EXPECT_EQ(statement, "SELECT 'a\\';");
    // From here the backslash escapes the quote after b. The string never closes, so both
    // remaining semicolons lie inside it and the rest of the script is one statement.
    ASSERT_EQ(splitter.Next({}, statement, error), CStatementSplitter::EStep::Statement);
    EXPECT_EQ(statement, "SELECT 'b\\'; SELECT 2;");
    // The unclosed string took the text up to the end, so "SELECT 2;" does not come back as a
    // statement of its own.
    EXPECT_EQ(splitter.Next({}, statement, error), CStatementSplitter::EStep::End);

    CStatementSplitter custom("DELIMITER //\nSELECT 1//");
    // The DELIMITER command is not a step of its own: one call passes over it, adopts "//" and
    // returns the SELECT after it.
    ASSERT_EQ(custom.Next({}, statement, error), CStatementSplitter::EStep::Statement);
    EXPECT_EQ(custom.GetDelimiter(), "//");
    // The delimiter can be asked for before any call of Next. The temporary splitter lives until
    // the comparison is done, so the returned value can still be read.
    EXPECT_EQ(CStatementSplitter("SELECT 1").GetDelimiter(), ";");
}

} // namespace

// A semicolon counts when it lies outside quotes and comments, and the last one is allowed even
// with blanks after it. A plain TEST, so it is not repeated for the SplitCase tables, whose suites
// carry a prefix.
TEST(Split, WhichStatementsHoldNoSemicolonButTheirLast)
{
    // The procedure is the telling entry: the splitter keeps it as one statement, yet the answer
    // is false because of the semicolon after SELECT 1. A text without any semicolon counts as
    // true.
    const std::pair<const char*, bool> cases[] = {
        {"SELECT 1;", true},
        {"SELECT 1", true},
        {"INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`);", true},
        {"SELECT 1 -- a; comment\n;", true},
        {"SELECT 1 /* ; */ + 2;  \r\n", true},
        {"CREATE PROCEDURE p() BEGIN SELECT 1; END;", false},
        {"SELECT 'it\\'s;' ;", true},
    };
    // The statement is added to the failure message, since the line number is the same for every
    // entry.
    for (const auto& [statement, one] : cases)
        EXPECT_EQ(HasNoInnerSemicolon(statement, {}), one) << statement;
    // Without backslash escapes the quote ends at the backslash: the semicolon is outside.
    EXPECT_FALSE(HasNoInnerSemicolon("SELECT 'a\\'; SELECT 'b';", {true, false}));
}
