#pragma once
// The main window: menu bar, tool bar, status bar and the tab host in its
// pane. While a menu is open the status bar shows only the highlighted
// item's prompt. Every command reaches it as a CCommandEvent and runs in
// OnCommand; the view commands are enabled from the active view's command
// table whenever another tab becomes current or the view says they changed.

#include "config/LoginPrefill.h"
#include "ui/ElidedLabel.h"
#include "ui/IFrame.h"

#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <map>
#include <memory>

class CDBSession;
class CGreenPane;
class CJournalKeeper;
class CTabHost;
class CTabManager;
class CTabOpener;
class CXmlConfig;
class QAction;
class QLabel;
class QTabWidget;

class CMainFrame : public QMainWindow, public IFrame
{
    Q_OBJECT
public:
    // The frame works on the configuration and the session; it owns the tabs.
    // With a state database path, query tabs are journaled there and their
    // statements kept in its history.
    CMainFrame(CXmlConfig& config, CDBSession& session, const std::string& statePath = {},
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    QWidget* GetFrameWindow() override { return this; }
    QWidget* GetActiveViewWindow() override;
    void SetStatusText(const std::string& text, const std::string& detail = {}) override;
    void SetMark(const std::string& key, const std::string& text) override;
    void AddTab(IView& view, const std::string& caption, uint16_t iconId) override;
    void RemoveTab(IView& view) override;
    void ActivateView(IView& view) override;
    int ViewIndex(IView& view) override;
    void CommandsChanged(IView& view) override;
    void TitleChanged(IView& view) override;
    void SetTitle(const std::string& text) override;
    const QFont& GetEditorFont() override { return m_editorFont; }
    void SetViewBusy(IView* view, bool busy) override;
    void ObjectsChanged(EObjectKind kind) override;
    std::string GetLastFolder() override { return m_lastFolder; }
    void SetLastFolder(const std::string& folder) override { m_lastFolder = folder; }

    // Runs one command of the command table; the active view's when its table has it.
    void OnCommand(uint16_t id);
    // Enables the view commands the active view's table enables now.
    void UpdateCommandStates();

    CTabManager& Tabs() { return *m_tabs; }
    CTabOpener& Opener() { return *m_opener; }
    // Null without a state database path.
    CJournalKeeper* Journal() { return m_journal.get(); }
    CElidedLabel* StatusLabel() const { return m_statusLabel; }
    // Beside the status text: whether the connection is encrypted, and how.
    QLabel* EncryptionLabel() const { return m_encryptionLabel; }
    // The status bar's lasting warning of that key; null when there is none.
    QLabel* Mark(const std::string& key) const;
    // The command line's login, for the first Connect.
    void SetStartLogin(const SLoginOverrides& login) { m_startLogin = login; }
    CGreenPane* ClientPane() const { return m_pane; }
    // The tab host in the client pane.
    QTabWidget* TabHost() const;

signals:
    // The window accepted a close request: every tab is closed.
    void Closed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateShortcuts();
    void CreateTabHost();
    void CreateCloseButton();
    QAction* CommandAction(uint16_t id, const QString& text);

    void OnConnect();
    void ShowEncryption();
    void OnAbout();
    // Picks a statement or a closed tab from the History dialog.
    void OnHistory();
    void OnKeepTabs();
    void SendToFocusWidget(const char* slot);
    // Makes the tab step places to the right (left when negative) current, round the strip.
    void StepTab(int step);

    CXmlConfig& m_config;
    CDBSession& m_session;
    bool m_bKeepTabs = false;
    // Outlives the tabs, which report to it until they are gone.
    std::unique_ptr<CJournalKeeper> m_journal;
    // Declared before the widgets' pointers but destroyed before the window:
    // the views take their widgets with them while the tab host still exists.
    std::unique_ptr<CTabManager> m_tabs;
    std::unique_ptr<CTabOpener> m_opener;
    QFont m_editorFont;
    CGreenPane* m_pane = nullptr;
    CTabHost* m_tabHost = nullptr;
    CElidedLabel* m_statusLabel = nullptr;
    QLabel* m_encryptionLabel = nullptr;
    std::map<std::string, QLabel*> m_marks;
    SLoginOverrides m_startLogin;
    bool m_started = false;
    std::multimap<uint16_t, QAction*> m_actions;
    // The icons of the tabs marked busy, to put back when they are idle.
    std::map<QWidget*, QIcon> m_idleIcons;
    std::string m_lastFolder;
};

// Constructs the frame, shows it and runs the event loop until the window
// closes: 1 after a normal close, 0 when the window cannot be created. A
// status text, when given, replaces "Ready" once the window shows.
int RunMainFrame(CXmlConfig& config, CDBSession& session, const SLoginOverrides& startLogin = {},
                 const std::string& status = {});

// The start-up: the style whose standard icons are made when first drawn,
// the process-wide objects in their order, then the frame; returns the
// process exit code.
int RunTabulant(const SLoginOverrides& startLogin = {});
