#pragma once
// Where a browser's object names come from. CListedNames reads them with one
// catalogue read; CQuickNames, for a kind whose exact read makes the server
// read every object's definition, shows the names of a quick read at once and
// corrects them by the exact read, which a worker runs beside it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CCatalogue;
class CDBSession;
class CQueryWorker;
struct CScriptRun;

// A catalogue read of object names; false when it failed (the reason in the
// session's last-error text).
using NamesRead = bool (*)(CCatalogue& catalogue, std::vector<std::string>& names);

// What a names source asks of its browser.
struct CNamesHost
{
    CDBSession& session;
    // Runs the read as the browser runs its catalogue reads (connecting again
    // once after a broken connection); false when it failed, the reason in
    // the status bar.
    std::function<bool(NamesRead read, std::vector<std::string>& names)> read;
    // The exact names, when a later read has them.
    std::function<void(const std::vector<std::string>& names)> corrected;
};

class INamesSource
{
public:
    virtual ~INamesSource() = default;
    // The names to show now.
    virtual void Fill(std::vector<std::string>& names) = 0;
    // A later read is still to correct the names shown.
    virtual bool IsReading() const { return false; }
    // Tells with Finished of every later read that ended; null until the first starts.
    virtual const CQueryWorker* Reader() const { return nullptr; }
};

class CListedNames : public INamesSource
{
public:
    CListedNames(CNamesHost host, NamesRead read) : m_host(std::move(host)), m_read(read) {}
    void Fill(std::vector<std::string>& names) override;

private:
    CNamesHost m_host;
    NamesRead m_read;
};

class CQuickNames : public INamesSource
{
public:
    // exact reads the names; quick reads them quickly, with objects of other
    // kinds perhaps among them; statement is exact's, for the worker.
    CQuickNames(CNamesHost host, NamesRead exact, NamesRead quick, std::string (*statement)(CCatalogue&));
    ~CQuickNames() override;

    // The quick names, less those the last exact read left out; the exact
    // read corrects them when it has ended.
    void Fill(std::vector<std::string>& names) override;
    bool IsReading() const override { return m_exactWanted; }
    const CQueryWorker* Reader() const override { return m_reader.get(); }

private:
    void StartExactRead();
    void ExactReadEnded(const CScriptRun& run);
    // The quick names that are not among the exact ones are left out from now on.
    void LeaveOut(const std::vector<std::string>& exactNames);
    // The connection (a new one at every connect) and database the names are read from.
    std::string Place() const;

    CNamesHost m_host;
    NamesRead m_exact;
    NamesRead m_quick;
    std::string (*m_statement)(CCatalogue&);
    std::unique_ptr<CQueryWorker> m_reader;
    // The names of the last quick read, and those of them the last exact read left out.
    std::vector<std::string> m_quickNames;
    std::unordered_set<std::string> m_leftOut;
    // The Place the left-out names were found for; until they are, a fill reads both lists itself.
    std::string m_leftOutOf;
    // Every fill counts; the running exact read serves the fill it was started for.
    uint64_t m_fill = 0;
    uint64_t m_readFill = 0;
    bool m_exactWanted = false;
};
