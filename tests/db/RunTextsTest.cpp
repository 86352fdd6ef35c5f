// The texts of a run come from its value alone.

#include "db/RunTexts.h"

#include <gtest/gtest.h>

namespace {

using EStop = CScriptOutcome::EStop;

// A run of total statements that stopped as told at the statement stoppedAt
// (0-based) after succeeded ones.
CScriptRun Stopped(EStop stop, size_t stoppedAt, size_t succeeded, size_t total)
{
    // sentThrough equals stoppedAt, as for a statement sent alone; a case about a packet raises it
    // afterwards. The error text is set even for a run that did not fail, and the expected texts
    // show that only a failure prints it.
    CScriptRun run;
    run.outcome.stop = stop;
    run.outcome.stoppedAt = stoppedAt;
    run.outcome.sentThrough = stoppedAt;
    run.outcome.succeeded = succeeded;
    run.outcome.error = "Unknown column 'x' in 'field list'";
    run.total = total;
    run.succeeded = stop == EStop::None;
    return run;
}

} // namespace

TEST(RunTexts, TheSummarySaysWhereARunStoppedAndWhatRan)
{
    const SRunPlace place{4, 3};
    CScriptRun reconnected = Stopped(EStop::None, 0, 2, 2);
    reconnected.reconnected = true;
    // Indexes 1 to 3 were on their way when the connection broke, which the text counts from 1 as
    // statements 2 to 4.
    CScriptRun lostInPacket = Stopped(EStop::Lost, 1, 1, 5);
    lostInPacket.outcome.sentThrough = 3;
    // With 4 statements in total the packet reaches the end of the script, so the text must not
    // speak of statements after it.
    CScriptRun lostPacketAtEnd = lostInPacket;
    lostPacketAtEnd.total = 4;
    CScriptRun cut = Stopped(EStop::Cancelled, 0, 0, 1);
    cut.cutOff = true;
    CScriptRun reconnectedFailed = Stopped(EStop::Failed, 0, 0, 1);
    reconnectedFailed.reconnected = true;
    // No statement was sent here, so the reason is in status and not in outcome.error.
    CScriptRun notConnected;
    notConnected.notConnected = true;
    notConnected.status = "Can't connect to server on 'h' (111)";
    const struct
    {
        const char* name;
        CScriptRun run;
        const char* summary;
        // Null means that the status bar shows the summary unchanged. Where a summary has two
        // lines, the status bar gets the second one only, for example the failure without the note
        // on reconnecting.
        const char* statusBar;
    } cases[] = {
        {"all ran", Stopped(EStop::None, 0, 3, 3), "", "Ran 3 statements in 0.00 sec."},
        {"one ran", Stopped(EStop::None, 0, 1, 1), "", "Ran 1 statement in 0.00 sec."},
        {"reconnected", reconnected, "The connection had broken: connected to the server again.",
         "The connection had broken: connected to the server again."},
        {"failed in the middle", Stopped(EStop::Failed, 2, 2, 5),
         "Statement 3 (line 4, column 3) failed: Unknown column 'x' in 'field list'. 2 statements before it "
         "succeeded; the statements after it did not run.",
         nullptr},
        {"failed last", Stopped(EStop::Failed, 1, 1, 2),
         "Statement 2 (line 4, column 3) failed: Unknown column 'x' in 'field list'. 1 statement before it "
         "succeeded.",
         nullptr},
        {"failed after reconnecting", reconnectedFailed,
         "The connection had broken: connected to the server again.\r\nStatement 1 (line 4, column 3) failed: "
         "Unknown column 'x' in 'field list'. 0 statements before it succeeded.",
         "Statement 1 (line 4, column 3) failed: Unknown column 'x' in 'field list'. 0 statements before it "
         "succeeded."},
        {"cancelled", Stopped(EStop::Cancelled, 0, 0, 3),
         "Statement 1 (line 4, column 3) was cancelled. 0 statements before it succeeded; the statements after it "
         "did not run.",
         nullptr},
        {"cancelled before", Stopped(EStop::CancelledBefore, 1, 1, 3),
         "Cancelled before statement 2 (line 4, column 3): it and the statements after it did not run. 1 statement "
         "before it succeeded.",
         nullptr},
        {"lost alone", Stopped(EStop::Lost, 0, 0, 2),
         "The connection was lost while statement 1 (line 4, column 3) ran: it may or may not have been applied. 0 "
         "statements before it succeeded; the statements after it did not run. The next run connects again.",
         nullptr},
        {"lost in a packet", lostInPacket,
         "The connection was lost while statements 2 to 4 (from line 4, column 3) ran: they may or may not have "
         "been applied. 1 statement before them succeeded; the statements after them did not run. The next run "
         "connects again.",
         nullptr},
        {"lost in the last packet", lostPacketAtEnd,
         "The connection was lost while statements 2 to 4 (from line 4, column 3) ran: they may or may not have "
         "been applied. 1 statement before them succeeded. The next run connects again.",
         nullptr},
        {"cut off", cut,
         "Statement 1 (line 4, column 3) was cancelled. 0 statements before it succeeded.\r\nThe server did not "
         "answer the cancel in time: the connection was cut.",
         "The server did not answer the cancel in time: the connection was cut."},
        {"not connected", notConnected, "Connection failed Can't connect to server on 'h' (111)",
         "Connection failed Can't connect to server on 'h' (111)"},
    };
    for (const auto& c : cases) {
        const std::string summary = RunSummary(c.run, place);
        EXPECT_EQ(summary, c.summary) << c.name;
        // RunStatusText() takes the summary already made. If that is empty, it tells the number of
        // statements and the time, which is 0.00 because these runs have no durations.
        EXPECT_EQ(RunStatusText(c.run, summary), c.statusBar ? c.statusBar : c.summary) << c.name;
    }
}

TEST(RunTexts, TheMessageIsTheStatusLinesThenTheSummary)
{
    EXPECT_EQ(RunMessage("Successfull on 0.00 sec.\r\n", ""), "Successfull on 0.00 sec.\r\n");
    // One blank line separates the two parts: a status that ends in a line break gets one more,
    // and one without gets two. An empty part adds no line breaks.
    EXPECT_EQ(RunMessage("Successfull on 0.00 sec.\r\n", "S"), "Successfull on 0.00 sec.\r\n\r\nS");
    EXPECT_EQ(RunMessage("Table 't' doesn't exist", "S"), "Table 't' doesn't exist\r\n\r\nS");
    EXPECT_EQ(RunMessage("", "S"), "S");
}

TEST(RunTexts, ProgressAndFetch)
{
    // A total of 0 gives no statement number, and a total of 1 leaves out the "of". The first
    // argument counts finished statements, so 2 means that the third is running. Time stays in
    // seconds past a minute, and 1.25 shows as 1.2.
    EXPECT_EQ(RunProgressText(0, 0, 0.04), "Running \u00b7 0.0 s");
    EXPECT_EQ(RunProgressText(0, 1, 1.25), "Running statement 1 \u00b7 1.2 s");
    EXPECT_EQ(RunProgressText(2, 10, 61), "Running statement 3 of 10 \u00b7 61.0 s");

    CScriptRun fetched = Stopped(EStop::None, 0, 1, 1);
    fetched.result.columns = {{"a"}};
    // Only the number of rows matters here, so they stay empty. The sizes test the thousands
    // separator: two of them in 1,234,567, none in 999, and the first at 1,000.
    fetched.result.rows.resize(1234567);
    EXPECT_EQ(FetchText(fetched), "Fetched 1,234,567 rows");
    fetched.result.rows.resize(999);
    EXPECT_EQ(FetchText(fetched), "Fetched 999 rows");
    fetched.result.rows.resize(1000);
    EXPECT_EQ(FetchText(fetched), "Fetched 1,000 rows");
    EXPECT_EQ(FetchText(Stopped(EStop::Cancelled, 0, 0, 1)), "Fetch cancelled: the rows shown are kept");
    // Cancelling before the statement or during it reads the same to the user: the rows already
    // shown stay.
    EXPECT_EQ(FetchText(Stopped(EStop::CancelledBefore, 0, 0, 1)), "Fetch cancelled: the rows shown are kept");
    EXPECT_EQ(FetchText(Stopped(EStop::Failed, 0, 0, 1)), "Fetch failed: Unknown column 'x' in 'field list'");
    CScriptRun notConnected;
    notConnected.notConnected = true;
    notConnected.status = "Lost connection";
    // Without a connection the reason comes from status, whereas a failed statement takes it from
    // outcome.error.
    EXPECT_EQ(FetchText(notConnected), "Fetch failed: Lost connection");
}
