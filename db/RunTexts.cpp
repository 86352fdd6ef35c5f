/*
 * Turns the recorded values of a script run into the sentences the user reads, without touching a
 * connection or keeping state. RunSummary tells where a run stopped and what ran. Its text then
 * goes to RunMessage, which sets it under the status lines, and to RunStatusText, which takes its
 * last line. So the order in which the summary's lines are added decides what the status bar
 * shows.
 */
#include "db/RunTexts.h"

#include <cstdio>

namespace {

std::string Statements(size_t count) { return std::to_string(count) + (count == 1 ? " statement" : " statements"); }

// The count with a comma between each three digits.
std::string Grouped(uint64_t count)
{
    std::string digits = std::to_string(count);
    // Goes from the right, so an insertion does not shift the places still to come: 1234567 gets a
    // comma at 4, then at 1, giving 1,234,567. Stopping at 3 keeps 123 from getting a leading
    // comma.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

} // namespace

std::string RunSummary(const CScriptRun& run, SRunPlace place)
{
    using EStop = CScriptOutcome::EStop;
    if (run.notConnected)
        return "Connection failed " + run.status;
    const CScriptOutcome& outcome = run.outcome;
    std::string summary;
    if (run.reconnected)
        summary += "The connection had broken: connected to the server again.\r\n";
    // A lone reconnection line loses its CR LF here; with it, RunStatusText would find nothing
    // after the last line feed.
    if (outcome.stop == EStop::None)
        return summary.empty() ? summary : summary.substr(0, summary.size() - 2);

    const std::string where = "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
    const std::string number = std::to_string(outcome.stoppedAt + 1);
    const std::string before = Statements(outcome.succeeded) + " before it succeeded";
    // The test is >= because a bad DELIMITER line stops the run at an index equal to the total.
    const bool last = run.total > 0 && outcome.stoppedAt + 1 >= run.total;
    const std::string rest = last ? "" : "; the statements after it did not run";
    switch (outcome.stop) {
    case EStop::Failed:
        summary += "Statement " + number + " (" + where + ") failed: " + outcome.error + ". " + before + rest + ".";
        break;
    case EStop::Cancelled:
        summary += "Statement " + number + " (" + where + ") was cancelled. " + before + rest + ".";
        break;
    case EStop::CancelledBefore:
        summary += "Cancelled before statement " + number + " (" + where + "): it and the statements after it "
                   "did not run. " + before + ".";
        break;
    case EStop::Lost:
        // True when the statement shared a packet with later ones, which the server may have run
        // too: stoppedAt 2 and sentThrough 6 read as "statements 3 to 7".
        if (outcome.sentThrough > outcome.stoppedAt)
            summary += "The connection was lost while statements " + number + " to " +
                       std::to_string(outcome.sentThrough + 1) + " (from " + where + ") ran: they may or may not "
                       "have been applied. " + Statements(outcome.succeeded) + " before them succeeded" +
                       (run.total > outcome.sentThrough + 1 ? "; the statements after them did not run" : "") +
                       ". The next run connects again.";
        else
            summary += "The connection was lost while statement " + number + " (" + where + ") ran: it may or may "
                       "not have been applied. " + before + rest + ". The next run connects again.";
        break;
    case EStop::None:
        break;
    }
    if (run.cutOff)
        summary += "\r\nThe server did not answer the cancel in time: the connection was cut.";
    return summary;
}

std::string RunMessage(const std::string& status, const std::string& summary)
{
    std::string text = status;
    if (!summary.empty()) {
        // Status ends in CR LF after a success but not after an error, so one or two breaks are
        // added to leave one blank line either way.
        if (!text.empty())
            text += text.ends_with("\r\n") ? "\r\n" : "\r\n\r\n";
        text += summary;
    }
    return text;
}

std::string RunStatusText(const CScriptRun& run, const std::string& summary)
{
    // For a one-line summary rfind gives npos, and npos + 1 wraps to 0: the whole text is
    // returned.
    if (!summary.empty())
        return summary.substr(summary.rfind('\n') + 1);
    char done[64];
    std::snprintf(done, sizeof done, "Ran %zu statement%s in %.2f sec.", run.outcome.succeeded,
                  run.outcome.succeeded == 1 ? "" : "s", run.seconds);
    return done;
}

std::string RunProgressText(size_t current, size_t total, double seconds)
{
    std::string text = "Running";
    if (total > 0) {
        text += " statement " + std::to_string(current + 1);
        if (total > 1)
            text += " of " + std::to_string(total);
    }
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, " \u00b7 %.1f s", seconds);
    return text + elapsed;
}

std::string FetchText(const CScriptRun& run)
{
    using EStop = CScriptOutcome::EStop;
    if (run.succeeded && run.result.HasColumns())
        return "Fetched " + Grouped(run.result.rows.size()) + " rows";
    if (run.outcome.stop == EStop::Cancelled || run.outcome.stop == EStop::CancelledBefore)
        return "Fetch cancelled: the rows shown are kept";
    // Without a connection no statement ran to fill outcome.error; the reason is in status.
    return "Fetch failed: " + (run.notConnected ? run.status : run.outcome.error);
}
