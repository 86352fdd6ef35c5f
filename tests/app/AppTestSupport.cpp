/*
 * Drives a real main frame for tests. The fixture builds it on the default configuration, shows it
 * and lets the event loop settle before a test opens views as tabs. A view records the commands
 * run through it and what its first refresh saw, and its destructor adds its name to the fixture's
 * list, so a test can check order and lifetime afterwards.
 */
#include "tests/app/AppTestSupport.h"

#include "ui/CommandIds.h"
#include "ui/Prompter.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

CTestView::CTestView(CMainFrame& frame, std::set<uint16_t> enabled, bool modified)
    : m_frame(frame)
{
    for (const uint16_t id : enabled)
        m_table.Add({id, {}, [this, id] { m_commands.push_back(id); }});
    SetModified(modified);
}

CTestView::~CTestView()
{
    if (m_destroyed)
        m_destroyed->push_back(m_name);
    // The parent widget may have deleted the edit already; the QPointer is then null and this does
    // nothing.
    delete m_edit.data();
}

void CTestView::CreateView(QWidget* parent)
{
    m_edit = new QLineEdit(parent);
}

void CTestView::Refresh()
{
    // The post-increment yields 0 just once, so later refreshes are counted but leave the first
    // one's findings alone.
    if (m_nRefreshes++ == 0) {
        m_bRefreshedWhileCurrent = m_frame.GetActiveViewWindow() == m_edit;
        m_bListedAtRefresh = m_frame.Tabs().FindView(m_edit) != nullptr;
    }
}

bool CTestView::CanClose()
{
    ++m_nCanCloseCalls;
    if (!IsModified())
        return true;
    return Prompter().Message(m_edit, QStringLiteral("Do you want to save changes?"), QString(),
                              EButtons::YesNoCancel) == IDNO;
}

void RunUntilIdle()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

void FrameTest::SetUp()
{
    config.LoadFromText(CXmlConfig::DefaultContent);
    frame = std::make_unique<CMainFrame>(config, session);
    tabs = &frame->Tabs();
    opener = &frame->Opener();
    frame->resize(640, 480);
    frame->show();
    RunUntilIdle();
}

void FrameTest::TearDown()
{
    // Both point into the frame, so they are cleared before it goes.
    tabs = nullptr;
    opener = nullptr;
    frame.reset();
}

CTestView* FrameTest::Open(const std::string& name, std::set<uint16_t> enabled, bool modified)
{
    auto* view = new CTestView(*frame, std::move(enabled), modified);
    view->m_name = name;
    view->m_destroyed = &destroyed;
    tabs->OpenTab(view, name, IDI_TAB_QUERY);
    return view;
}

std::vector<std::string> FrameTest::Captions() const
{
    auto* host = frame->TabHost();
    std::vector<std::string> captions;
    for (int i = 0; i < host->count(); ++i)
        captions.push_back(host->tabText(i).toStdString());
    return captions;
}

std::string FrameTest::CurrentCaption() const
{
    auto* host = frame->TabHost();
    return host->currentIndex() < 0 ? std::string() : host->tabText(host->currentIndex()).toStdString();
}
