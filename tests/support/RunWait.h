#pragma once
// Waiting for a query tab's run to end, by its signal.

#include "sql/MainSQLView.h"

#include <QSignalSpy>

// True once the run has ended (at once when none runs); false after the timeout.
inline bool WaitForRun(CMainSQLView* view, int timeoutMs = 30000)
{
    if (!view || !view->IsRunning())
        return true;
    QSignalSpy finished(view, &CMainSQLView::RunFinished);
    return finished.wait(timeoutMs);
}
