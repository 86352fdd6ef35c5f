#pragma once
// Where a query tab reports what the journal of open tabs keeps: its text
// changed or its cursor moved (written shortly after typing stops), it ran,
// was saved or loaded (written at once), it closes (its last text is kept).

class CMainSQLView;

class IQueryTabJournal
{
public:
    virtual ~IQueryTabJournal() = default;
    virtual void TabChanged(CMainSQLView& tab) = 0;
    virtual void TabCursorMoved(CMainSQLView& tab) = 0;
    virtual void TabWriteNow(CMainSQLView& tab) = 0;
    // Called while the tab's widgets still exist.
    virtual void TabClosed(CMainSQLView& tab) = 0;
};
