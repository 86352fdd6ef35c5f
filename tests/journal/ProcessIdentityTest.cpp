// Telling a running process from a gone one.

#include "journal/ProcessIdentity.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks that a process is known by its pid and start tick together, so the right pid with a tick
// one higher counts as gone. A forked child is kept alive by a pipe while its identity is taken,
// then released and reaped.
TEST(ProcessIdentity, ThisProcessRuns)
{
    const CProcessIdentity self = CProcessIdentity::Current();
    EXPECT_EQ(self.pid, getpid());
    EXPECT_GT(self.startTicks, 0);
    EXPECT_TRUE(self.IsRunning());
    EXPECT_FALSE((CProcessIdentity{self.pid, self.startTicks + 1}.IsRunning()));
}

TEST(ProcessIdentity, AnEndedProcessDoesNot)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Blocks until the parent writes its byte, so the child cannot end before its identity is
        // read.
        char byte;
        (void)read(ready[0], &byte, 1);
        // Leaves without running the exit handlers and buffers copied from the test process.
        _exit(0);
    }
    const CProcessIdentity identity = CProcessIdentity::Of(child);
    EXPECT_TRUE(identity.IsRunning());
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    close(ready[0]);
    close(ready[1]);
    int status = 0;
    // Until it is reaped, an ended child stays a zombie that still holds its pid.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(identity.IsRunning());
}

TEST(ProcessIdentity, SessionIdsDiffer)
{
    const std::string a = NewSessionId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, NewSessionId());
}

} // namespace
