// The keep-tabs setting: an element after the login, off when absent.

#include "config/Settings.h"
#include "config/XmlConfig.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, KeepTabsReadsWithItsDefault)
{
    struct Case
    {
        const char* content;
        bool keep;
    };
    // Within this table only root/settings/keep_tabs holding 1 turns the setting on. A missing
    // element, the text 0 and an empty element all read as false, and so does "yes" in an element
    // of another name directly under root.
    for (const Case& c : {Case{"<root/>", false},
                          Case{"<root><login><user>u</user></login></root>", false},
                          Case{"<root><settings><keep_tabs>1</keep_tabs></settings></root>", true},
                          Case{"<root><settings><keep_tabs>0</keep_tabs></settings></root>", false},
                          Case{"<root><keeptabs>yes</keeptabs></root>", false},
                          Case{"<root><settings><keep_tabs/></settings></root>", false}}) {
        CXmlConfig config;
        ASSERT_TRUE(config.LoadFromText(c.content)) << c.content;
        EXPECT_EQ(ReadKeepTabs(config), c.keep) << c.content;
    }
}

TEST(Settings, KeepTabsIsWrittenAfterTheLogin)
{
    CTempDir dir;
    CXmlConfig config(dir.Path());
    ASSERT_TRUE(config.LoadFromText("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"
                                    "<root><login><user>u</user></login></root>"));
    WriteKeepTabs(config, true);
    ASSERT_TRUE(config.SaveToPath(dir.File("config")));
    // A missing file becomes an empty string here, so the search below fails with a message
    // instead of dereferencing an empty optional.
    const std::string saved = dir.Read("config").value_or("");
    EXPECT_NE(saved.find("<root><login><user>u</user></login><settings><keep_tabs>1</keep_tabs></settings></root>"), std::string::npos)
        << saved;
    // A second object takes its value from the disk, so true cannot come from what the first one
    // still holds in memory.
    CXmlConfig reread(dir.Path());
    ASSERT_TRUE(reread.LoadFromPath(dir.File("config")));
    EXPECT_TRUE(ReadKeepTabs(reread));
    WriteKeepTabs(reread, false);
    EXPECT_FALSE(ReadKeepTabs(reread));
}

} // namespace
