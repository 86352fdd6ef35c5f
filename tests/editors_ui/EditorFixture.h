#pragma once
// The editor tabs under test live in the real main frame and tab manager, on a
// session connected to a fresh database of the private server. The tab
// manager also records every script handed to OpenQuery.

#include "app/IView.h"
#include "app/MainFrame.h"
#include "app/TabManager.h"
#include "db/DBSession.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CRecordingTabManager : public CTabManager
{
public:
    void OpenQuery(const std::string& text) override
    {
        m_opened.push_back(text);
        CTabManager::OpenQuery(text);
    }
    std::vector<std::string> m_opened;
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
    QTableWidget* List();
    // The texts of one row of the form's list.
    std::vector<std::string> RowTexts(int row);
    QString TabCaption();

    static std::string s_database;
    static std::unique_ptr<CDBSession> s_session;

    CScriptedPrompter m_prompter;
    std::unique_ptr<CRecordingTabManager> m_tabs;
    std::unique_ptr<CMainFrame> m_frame;
};

template <typename T>
T* Child(QObject* root, const char* name)
{
    T* child = root ? root->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Fills the field dialog's boxes and presses OK.
void FillFieldDialog(QDialog& dialog, const char* name, const char* type, const char* length,
                     bool allowNull, const char* defaultValue);
void PressOk(QDialog& dialog);
