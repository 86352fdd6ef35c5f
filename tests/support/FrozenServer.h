#pragma once
// A test suite with a server of its own, stopped with SIGSTOP for each test
// (it takes connections and answers nothing) and continued after it. The
// login "frozen", password "frozen-pw", comes in over TCP. The test program
// defines TABULANT_TEST_WORK_DIR.

#include "tests/support/OwnServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

template <typename Base = ::testing::Test>
class TFrozenServer : public Base
{
public:
    static void SetUpTestSuite()
    {
        s_server = new COwnServer(std::string(TABULANT_TEST_WORK_DIR) + "/frozen-server-db");
        s_port = s_server->Start(true);
        if (s_port && !s_server->AddTcpLogin("frozen", "frozen-pw"))
            s_port = 0;
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_NE(s_port, 0) << "no server of the suite's own";
        s_server->Freeze();
    }
    void TearDown() override
    {
        s_server->Thaw();
        Base::TearDown();
    }

    static inline COwnServer* s_server = nullptr;
    static inline uint16_t s_port = 0;
};
