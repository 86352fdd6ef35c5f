#pragma once
// Where a query tab reports what the journal of open tabs keeps: its text
// changed or its cursor moved (written shortly after typing stops), it ran,
// was saved or loaded (written at once), it closes (its last text is kept).
// The journal takes what it writes as a snapshot the tab gives.

#include "ui/IView.h"

#include <QString>

class QTextDocument;

#include <cstdint>
#include <string>

// A query tab as the journal keeps it, taken on the window's thread.
struct CQueryTabSnapshot
{
    std::string caption;
    std::string file;
    bool differs = false;
    bool modified = false;
    // No file, and nothing but the template or nothing at all: nothing to keep.
    bool holdsNoWork = false;
    int64_t cursor = 0;
    // The line end the tab writes.
    QString lineEnd;
    // Only when the text is asked for: the document's raw text (its bytes are
    // made on the journal's thread, see DocumentText.h).
    QString rawText;
};

// A tab the journal keeps.
class IJournalledTab : public IView
{
public:
    virtual CQueryTabSnapshot JournalSnapshot(bool withText) const = 0;
    // The document itself, for a text too big to take at once: the journal
    // reads it a slice at a time.
    virtual const QTextDocument& JournalDocument() const = 0;
};

class IQueryTabJournal
{
public:
    virtual ~IQueryTabJournal() = default;
    virtual void TabChanged(IJournalledTab& tab) = 0;
    virtual void TabCursorMoved(IJournalledTab& tab) = 0;
    virtual void TabWriteNow(IJournalledTab& tab) = 0;
    // Called while the tab can still give its snapshot.
    virtual void TabClosed(IJournalledTab& tab) = 0;
};
