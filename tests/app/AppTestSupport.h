#pragma once
// Small views and a frame fixture for the shell tests.

#include "app/MainFrame.h"
#include "ui/TabManager.h"
#include "app/TabOpener.h"
#include "ui/IView.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "tests/support/ScriptedPrompter.h"
#include "ui/CommandEvent.h"

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A view of one line edit in a frame. It enables the ids it is given; when
// modified it asks the query tab's question and closes only on No.
class CTestView : public IView
{
public:
    CTestView(CMainFrame& frame, std::set<uint16_t> enabled = {}, bool modified = false);
    ~CTestView() override;

    void CreateView(QWidget* parent) override;
    QWidget* GetViewWindow() override { return m_edit; }
    void Refresh() override;
    const CViewCommands& Commands() override { return m_table; }
    bool CanClose() override;

    QLineEdit* Edit() const { return m_edit; }

    // What the first Refresh saw: the view was current, and not yet listed.
    bool m_bRefreshedWhileCurrent = false;
    bool m_bListedAtRefresh = true;
    int m_nRefreshes = 0;
    int m_nCanCloseCalls = 0;
    // The commands handed to the view, in order.
    std::vector<uint16_t> m_commands;
    // Tells the test which views are gone.
    std::vector<std::string>* m_destroyed = nullptr;
    std::string m_name;

private:
    CMainFrame& m_frame;
    // The enabled ids, each recording itself when run.
    CViewCommands m_table;
    QPointer<QLineEdit> m_edit;
};

// Runs the event loop until it has run out of events once (so the idle
// update has run), plus a short grace for posted work.
void RunUntilIdle();

// A shown main frame with its session, configuration and tab manager; the
// prompter answers the posted Connect by rejecting the dialog.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a named test view through the tab manager.
    CTestView* Open(const std::string& name, std::set<uint16_t> enabled = {},
                    bool modified = false);
    std::vector<std::string> Captions() const;
    std::string CurrentCaption() const;

    CScriptedPrompter prompter;
    CXmlConfig config;
    CDBSession session;
    std::unique_ptr<CMainFrame> frame;
    // The frame's.
    CTabManager* tabs = nullptr;
    CTabOpener* opener = nullptr;
    std::vector<std::string> destroyed;
};
