/*
 * Runs the export on a worker thread with its own copy of the request, and posts row counts and
 * the outcome back to this object.
 */
#include "sql/ExportJob.h"

#include "db/LibraryThread.h"
#include "ui/PostTo.h"

CExportJob::CExportJob(QObject* parent)
    : QObject(parent)
{
}

CExportJob::~CExportJob()
{
    if (m_export)
        m_export->Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void CExportJob::Start(const CExportRequest& request)
{
    m_export = std::make_unique<CResultExport>();
    m_running = true;
    m_thread = std::thread([this, request, job = m_export.get()] {
        CLibraryThread library;
        const CExportOutcome outcome =
            job->Run(request, [this](uint64_t rows) { PostTo(this, [this, rows] { emit Progress(rows); }); });
        PostTo(this, [this, outcome] {
            // Joined before Finished goes out, so a slot may call Start again: assigning over a
            // joinable std::thread ends the program.
            m_thread.join();
            m_running = false;
            emit Finished(outcome);
        });
    });
}

void CExportJob::Cancel()
{
    if (m_export)
        m_export->Cancel();
}
