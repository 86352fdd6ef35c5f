#pragma once
// Runs an export on a thread of its own; the window's thread hears of it only
// through queued signals. Destroying the job cancels a running export and
// waits for its thread.

#include "db/ResultExport.h"

#include <QObject>

#include <memory>
#include <thread>

class CExportJob : public QObject
{
    Q_OBJECT
public:
    explicit CExportJob(QObject* parent = nullptr);
    ~CExportJob() override;

    // Starts the export; the caller makes sure none is running.
    void Start(const CExportRequest& request);
    void Cancel();
    // From Start until Finished is emitted.
    bool IsRunning() const { return m_running; }

signals:
    void Progress(quint64 rows);
    // The thread has ended.
    void Finished(const CExportOutcome& outcome);

private:
    std::unique_ptr<CResultExport> m_export;
    std::thread m_thread;
    bool m_running = false;
};
