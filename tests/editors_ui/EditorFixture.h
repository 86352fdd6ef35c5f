#pragma once
// The editor tabs under test live in a test frame, on a session connected to
// a fresh database of the private server. The opener records every script
// handed to OpenQuery and opens it in a query tab, and opens the editors.

#include "db/DBSession.h"
#include "db/ObjectKind.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFrame.h"
#include "tests/support/Widgets.h"
#include "ui/ITabOpener.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CReportGrid;

class CRecordingOpener : public ITabOpener
{
public:
    CRecordingOpener(CTestFrame& frame, CDBSession& session) : m_frame(frame), m_session(session) {}

    void OpenQuery(const std::string& text) override;
    void OpenBrowse(const std::string& name) override { m_browsed.push_back(name); }
    void OpenView(std::unique_ptr<IView> view, const std::string& caption, uint16_t iconId) override;
    // The kind's editor, as its row makes it.
    void OpenEditor(EObjectKind kind, const std::string& name);

    std::vector<std::string> m_opened;
    std::vector<std::string> m_browsed;

private:
    CTestFrame& m_frame;
    CDBSession& m_session;
};

class EditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The form of the current tab's editor.
    QWidget* ActiveForm();
    // Presses the named button of the current tab's form.
    void Press(const char* button);
    // Selects a row of the form's list.
    void SelectRow(int row);
    CReportGrid* List();
    // The texts of one row of the form's list.
    std::vector<std::string> RowTexts(int row);
    QString TabCaption();

    static std::string s_database;
    static std::unique_ptr<CDBSession> s_session;

    CScriptedPrompter m_prompter;
    std::unique_ptr<CTestFrame> m_frame;
    std::unique_ptr<CRecordingOpener> m_opener;
    // The frame's.
    CTabManager* m_tabs = nullptr;
};
