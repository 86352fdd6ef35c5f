/*
 * Makes the fixture in three stages: one connection recreates the database, several threads create
 * the tables, and after they have joined one more connection adds the views. The DDL goes out in
 * batches of many statements, so these connections are opened with CLIENT_MULTI_STATEMENTS. Each
 * thread has a connection and a batch of its own.
 */
#pragma once
// A database of many small tables and some views over them, made by several
// connections at once: t00000, t00001, ... and v0000, v0001, ...

#include "bench/support/BareClient.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// Adds the statements to the batch, which is sent once it holds 8 KB, or at the end.
inline void AddToBatch(MYSQL* mysql, std::string& batch, const std::string& statements, bool end = false)
{
    // Pieces are joined as they are, so each must bring its own closing semicolon.
    batch += statements;
    // An empty batch is held back at the end, since the server answers an empty query with an
    // error.
    if (batch.size() > 8000 || (end && !batch.empty())) {
        RunBare(mysql, batch);
        batch.clear();
    }
}

// Needs views <= tables, because view i selects from table i.
inline void CreateManyTables(const std::string& database, int tables, int views, int creators = 8)
{
    MYSQL* admin = ConnectBare(BenchLogin(""), CLIENT_MULTI_STATEMENTS);
    RunBare(admin, "DROP DATABASE IF EXISTS `" + database + "`; CREATE DATABASE `" + database + "`");
    mysql_close(admin);

    std::vector<std::thread> threads;
    for (int creator = 0; creator < creators; ++creator) {
        threads.emplace_back([&database, creator, creators, tables] {
            MYSQL* mysql = ConnectBare(BenchLogin(database), CLIENT_MULTI_STATEMENTS);
            std::string batch;
            // Creators take turns by stride: with 8 of them, creator 2 makes t00002, t00010,
            // t00018 and so on.
            for (int i = creator; i < tables; i += creators) {
                char name[16];
                std::snprintf(name, sizeof name, "t%05d", i);
                AddToBatch(mysql, batch,
                           std::string("CREATE TABLE ") + name +
                               " (id int NOT NULL PRIMARY KEY, label varchar(40) NULL, qty int NOT NULL"
                               " DEFAULT 0);");
            }
            AddToBatch(mysql, batch, {}, true);
            mysql_close(mysql);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    MYSQL* mysql = ConnectBare(BenchLogin(database), CLIENT_MULTI_STATEMENTS);
    std::string batch;
    for (int i = 0; i < views; ++i) {
        char view[64];
        std::snprintf(view, sizeof view, "CREATE VIEW v%04d AS SELECT id, label FROM t%05d;", i, i);
        AddToBatch(mysql, batch, view);
    }
    AddToBatch(mysql, batch, {}, true);
    mysql_close(mysql);
}

inline void DropDatabase(const std::string& database)
{
    MYSQL* admin = ConnectBare(BenchLogin(""), CLIENT_MULTI_STATEMENTS);
    RunBare(admin, "DROP DATABASE `" + database + "`");
    mysql_close(admin);
}
