// A kind made here, with an editor of its own, opens that editor through the
// browser's Create and Edit: the row is all a new kind needs (this program
// links the browsers, not the main frame).

#include "browsers/BrowserKind.h"
#include "browsers/MainBrowserView.h"
#include "db/DBSession.h"
#include "tests/support/TestFrame.h"
#include "ui/CommandIds.h"
#include "ui/ITabOpener.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The editor of the notes: shows the name it was opened on.
class CNoteEditor : public IView
{
public:
    explicit CNoteEditor(std::string name) : name(std::move(name)) {}
    ~CNoteEditor() override { delete m_label.data(); }
    void CreateView(QWidget* parent) override { m_label = new QLabel(QString::fromStdString(name), parent); }
    QWidget* GetViewWindow() override { return m_label; }
    void Refresh() override {}
    const CViewCommands& Commands() override { return m_commands; }
    bool CanClose() override { return true; }

    const std::string name;

private:
    QPointer<QLabel> m_label;
    CViewCommands m_commands;
};

// Opens the views it is given in the frame; nothing else is asked of it here.
class CViewOpener : public ITabOpener
{
public:
    explicit CViewOpener(CTestFrame& frame) : m_frame(frame) {}
    void OpenQuery(const std::string& text) override { queries.push_back(text); }
    void OpenBrowse(const std::string& name) override { queries.push_back(name); }
    void OpenView(std::unique_ptr<IView> view, const std::string& caption, uint16_t iconId) override
    {
        m_frame.Tabs().OpenTab(view.release(), caption, iconId);
    }

    std::vector<std::string> queries;

private:
    CTestFrame& m_frame;
};

constexpr const char* kNoteHeaders[] = {"Note"};

const CBrowserKind kNotes = {
    .kind = EObjectKind::Table,
    .showCommand = 0,
    .caption = "Notes",
    .noun = "notes",
    .tabIcon = IDI_TAB_TABLES,
    .rowIcon = IDI_ROW_TABLE,
    .names = [](CNamesHost host) -> std::unique_ptr<INamesSource> {
        return std::make_unique<CListedNames>(std::move(host), [](CCatalogue&, std::vector<std::string>& names) {
            names = {"kept", "gone"};
            return true;
        });
    },
    .detailHeaders = kNoteHeaders,
    .details = [](CCatalogue&, const std::string&, std::vector<CResultRow>&, std::string&) { return true; },
    // "gone" was dropped since it was listed: its editor opens nothing.
    .makeEditor = [](CBrowserContext&, const std::string& name) -> CEditorTab {
        if (name == "gone")
            return {};
        return {std::make_unique<CNoteEditor>(name), name.empty() ? "New note" : "Note " + name,
                IDI_TAB_TABLE_EDITOR};
    },
    .browse = nullptr,
    .create = CreateInEditor,
    .edit = EditInEditor,
    .drop = nullptr,
    .import = nullptr,
};

} // namespace

TEST(KindEditor, CreateAndEditOpenTheEditorTheRowMakes)
{
    CTestFrame frame;
    CViewOpener opener(frame);
    CDBSession session;
    auto* browser = new CMainBrowserView(kNotes, {frame, opener, session});
    frame.Tabs().OpenTab(browser, kNotes.caption, kNotes.tabIcon);
    ASSERT_EQ(frame.Tabs().Views().size(), 1u);

    struct Case
    {
        const char* selected;
        uint16_t command;
        // The editor's name and caption; null when no tab opens.
        const char* opened;
        const char* caption;
    };
    const Case cases[] = {
        {"kept", ID_ELEMENT_EDIT, "kept", "Note kept"},
        {"kept", ID_ELEMENT_CREATE, "", "New note"},
        {"gone", ID_ELEMENT_EDIT, nullptr, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.selected) + " " + std::to_string(test.command));
        frame.ActivateView(*browser);
        ASSERT_TRUE(browser->SelectName(test.selected));
        const size_t before = frame.Tabs().Views().size();
        frame.OnCommand(test.command);
        if (!test.opened) {
            EXPECT_EQ(frame.Tabs().Views().size(), before);
            continue;
        }
        ASSERT_EQ(frame.Tabs().Views().size(), before + 1);
        auto* editor = dynamic_cast<CNoteEditor*>(frame.Tabs().ActiveView());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->name, test.opened);
        EXPECT_EQ(frame.TabCaption().toStdString(), test.caption);
    }
    EXPECT_TRUE(opener.queries.empty());
}
