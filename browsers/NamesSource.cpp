#include "browsers/NamesSource.h"

#include "db/Catalogue.h"
#include "db/DBSession.h"
#include "sql/QueryWorker.h"

#include <limits>
#include <string_view>

void CListedNames::Fill(std::vector<std::string>& names) { m_host.read(m_read, names); }

CQuickNames::CQuickNames(CNamesHost host, NamesRead exact, NamesRead quick, std::string (*statement)(CCatalogue&))
    : m_host(std::move(host)), m_exact(exact), m_quick(quick), m_statement(statement)
{
}

CQuickNames::~CQuickNames() = default;

void CQuickNames::Fill(std::vector<std::string>& names)
{
    ++m_fill;
    m_exactWanted = false;
    const std::string place = Place();
    if (place != m_leftOutOf) {
        // Nothing is known yet of the other kinds among the quick names:
        // both reads here, so that the list never shows one of them.
        std::vector<std::string> quick;
        if (m_host.read(m_quick, quick) && m_host.read(m_exact, names)) {
            m_quickNames = std::move(quick);
            LeaveOut(names);
            m_leftOutOf = place;
        }
        return;
    }
    // On an open session the exact read starts first and runs beside the quick one.
    const bool connected = m_host.session.IsConnected();
    m_exactWanted = true;
    if (connected)
        StartExactRead();
    if (m_host.read(m_quick, names)) {
        m_quickNames = names;
        std::erase_if(names, [this](const std::string& name) { return m_leftOut.contains(name); });
        if (!connected)
            StartExactRead();
    } else {
        m_exactWanted = false;
    }
}

void CQuickNames::StartExactRead()
{
    if (!m_reader) {
        m_reader = std::make_unique<CQueryWorker>();
        QObject::connect(m_reader.get(), &CQueryWorker::Finished, m_reader.get(),
                         [this](const CScriptRun& run) { ExactReadEnded(run); });
    }
    // A read still running for an earlier fill is followed by one for this fill.
    if (m_reader->IsRunning())
        return;
    CCatalogue catalogue(m_host.session);
    CConnectParams params = m_host.session.GetConnectParams();
    params.database = m_host.session.GetDatabase();
    m_readFill = m_fill;
    m_reader->Start(m_statement(catalogue), params, std::numeric_limits<uint32_t>::max(), false);
}

void CQuickNames::ExactReadEnded(const CScriptRun& run)
{
    if (!m_exactWanted)
        return;
    if (m_readFill != m_fill) {
        StartExactRead();
        return;
    }
    m_exactWanted = false;
    std::vector<std::string> names;
    bool read = run.succeeded;
    if (read) {
        names.reserve(run.result.rows.size());
        for (const CResultRow& row : run.result.rows)
            names.push_back(row.empty() ? std::string() : row.front().bytes);
    } else {
        // The worker could not read (no second connection, say): the session reads, as without a worker.
        read = m_host.read(m_exact, names);
    }
    if (read)
        LeaveOut(names);
    m_host.corrected(names);
}

void CQuickNames::LeaveOut(const std::vector<std::string>& exactNames)
{
    const std::unordered_set<std::string_view> exact(exactNames.begin(), exactNames.end());
    m_leftOut.clear();
    for (const std::string& name : m_quickNames)
        if (!exact.contains(name))
            m_leftOut.insert(name);
}

std::string CQuickNames::Place() const
{
    const CConnectParams params = m_host.session.GetConnectParams();
    return params.user + '@' + params.host + ':' + std::to_string(params.port) + '#' +
           std::to_string(m_host.session.GetThreadId()) + '/' + m_host.session.GetDatabase();
}
