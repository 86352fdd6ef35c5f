/*
 * Checks, without a server, which kinds of object DdlObjectKinds() finds in the text of a
 * statement. Each statement is paired with the kinds expected, and a loop compares the two. The
 * cases cover letter case, leading comments, the options between CREATE and the object's keyword,
 * and DDL words that stand only in strings or plain comments.
 */
#include "db/DdlKinds.h"

#include <gtest/gtest.h>

namespace {

using Kinds = std::vector<EObjectKind>;
constexpr EObjectKind T = EObjectKind::Table, V = EObjectKind::View, R = EObjectKind::Routine;

TEST(DdlKinds, NamesTheKindsAStatementChanges)
{
    // An empty list means that none of the three kinds changes, as for indexes, triggers and
    // databases. RENAME TABLE can rename views too, so it gives both kinds. The lists compare in
    // order: table comes before view.
    const std::pair<const char*, Kinds> cases[] = {
        {"CREATE TABLE t (a INT)", {T}},
        {"create temporary table if not exists t (a int)", {T}},
        {"  -- a comment\r\n/* and another */ ALTER TABLE t ADD b INT", {T}},
        {"DROP TABLE IF EXISTS a, b", {T}},
        {"RENAME TABLE a TO b", {T, V}},
        {"CREATE OR REPLACE ALGORITHM = MERGE DEFINER = 'u'@'%' SQL SECURITY INVOKER VIEW v AS SELECT 1", {V}},
        {"CREATE DEFINER=root@localhost VIEW v AS SELECT 1", {V}},
        {"DROP VIEW v", {V}},
        {"CREATE PROCEDURE p() BEGIN SELECT 1; END", {R}},
        {"CREATE DEFINER = CURRENT_USER AGGREGATE FUNCTION f(x INT) RETURNS INT RETURN 1", {R}},
        {"ALTER PROCEDURE p COMMENT 'x'", {R}},
        {"DROP FUNCTION IF EXISTS f", {R}},
        {"CREATE INDEX i ON t (a)", {}},
        {"CREATE UNIQUE INDEX table_i ON t (a)", {}},
        {"CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET @x = 1", {}},
        {"DROP DATABASE d", {}},
        {"SELECT 'CREATE TABLE t'", {}},
        {"INSERT INTO t VALUES ('DROP VIEW v')", {}},
        {"-- CREATE TABLE t\r\nSELECT 1", {}},
        // What a dump holds: the statements inside executable comments.
        {"/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 DEFINER=`root`@`localhost` SQL SECURITY DEFINER */\n"
         "/*!50001 VIEW `v` AS select 1 AS `1` */",
         {V}},
        {"/*!50001 DROP VIEW IF EXISTS `v`*/", {V}},
        {"/*M!100100 CREATE OR REPLACE PROCEDURE p() SELECT 1 */", {R}},
        {"/* CREATE VIEW v AS SELECT 1 */ SELECT 1", {}},
        {"", {}},
    };
    for (const auto& [statement, kinds] : cases)
        EXPECT_EQ(DdlObjectKinds(statement), kinds) << statement;
}

} // namespace
