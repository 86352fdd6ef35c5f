#pragma once
// A window that hosts views as the main frame does, for the tests of the
// views: a tab host, a status line, the editor font and the real tab
// manager; commands go to the active view.

#include "ui/IFrame.h"
#include "ui/TabManager.h"

#include <QFont>
#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QTabWidget;

class CTestFrame : public QWidget, public IFrame
{
public:
    CTestFrame();
    ~CTestFrame() override;

    CTabManager& Tabs() { return *m_tabs; }
    // Runs the command of the active view's table.
    void OnCommand(uint16_t id);
    QString StatusText() const;
    QString TabCaption() const;
    QTabWidget* TabHost() const { return m_host; }

    QWidget* GetFrameWindow() override { return this; }
    QWidget* GetActiveViewWindow() override;
    void SetStatusText(const std::string& text, const std::string& detail = {}) override;
    void SetMark(const std::string& key, const std::string& text) override;
    void AddTab(IView& view, const std::string& caption, uint16_t iconId) override;
    void RemoveTab(IView& view) override;
    void ActivateView(IView& view) override;
    int ViewIndex(IView& view) override;
    // The menus of the main frame are not here; the tabs keep the captions they were opened with.
    void CommandsChanged(IView&) override {}
    void TitleChanged(IView&) override {}
    void SetTitle(const std::string& text) override;
    const QFont& GetEditorFont() override { return m_font; }
    void SetViewBusy(IView* view, bool busy) override;
    void ObjectsChanged(EObjectKind kind) override { changed.push_back(kind); }

    // The views marked busy now, and every kind reported changed, in order.
    std::set<IView*> busy;
    std::vector<EObjectKind> changed;
    // The lasting warnings set now, by key.
    std::map<std::string, std::string> marks;
    std::string GetLastFolder() override { return m_lastFolder; }
    void SetLastFolder(const std::string& folder) override { m_lastFolder = folder; }

protected:
    // Commands sent to the window (context menus) go to the active view.
    bool event(QEvent* event) override;

private:
    QTabWidget* m_host;
    QLabel* m_status;
    QFont m_font;
    std::unique_ptr<CTabManager> m_tabs;
    std::string m_lastFolder;
};
