// Where the Load and Save dialogs of a query tab start, Save as, and the
// tab's title after Load, Save and typing.

#include "tests/sql/QueryTabFixture.h"

#include "sql/SQLQueryView.h"
#include "tests/config/TempHome.h"
#include "ui/CommandIds.h"

#include <QDir>
#include <QFileDialog>
#include <QTabWidget>
#include <QTest>

namespace {

class FileDialogTest : public QueryTabTest
{
protected:
    void SetUp() override
    {
        QueryTabTest::SetUp();
        m_home = QString::fromStdString(m_private.Dir().File("home"));
        QDir().mkpath(m_home);
        for (const char* folder : {"a", "b", "work"})
            QDir().mkpath(TempPath(QString::fromUtf8(folder)));
        // The working directory is never where a dialog starts.
        m_workingDirectory = QDir::currentPath();
        QDir::setCurrent(TempPath(QStringLiteral("work")));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_workingDirectory);
        QueryTabTest::TearDown();
    }

    // The next file dialog records the folder it opened in, then picks path
    // (relative to the temporary directory) and is accepted.
    void Pick(const QString& path)
    {
        prompter.OnDialog([this, path](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            m_started.push_back(files.directory().absolutePath());
            files.selectFile(TempPath(path));
            QMetaObject::invokeMethod(&files, "accept");
        });
    }
    QString Folder(const char* name) const { return TempPath(QString::fromUtf8(name)); }

    CPrivateHome m_private;
    QString m_home;
    QString m_workingDirectory;
    QStringList m_started;
};

std::pair<std::string, std::string> Title(CMainSQLView* view)
{
    const CTabTitle title = view->TabTitle();
    return {title.caption, title.toolTip};
}

} // namespace

TEST_F(FileDialogTest, StartInTheTabsFolderElseTheLastUsedElseHome)
{
    WriteBytes(TempPath(QStringLiteral("b/two.sql")), "SELECT 2;");

    CMainSQLView* first = Open("SELECT 1;");
    Pick(QStringLiteral("a/one.sql"));
    Command(ID_QUERY_SAVE);

    Open();
    Pick(QStringLiteral("b/two.sql"));
    Command(ID_QUERY_LOAD);

    // The first tab's file is in a, though b was used last.
    frame->TabHost()->setCurrentWidget(first->GetViewWindow());
    Pick(QStringLiteral("a/three.sql"));
    Command(ID_QUERY_SAVE_AS);

    Open();
    Pick(QStringLiteral("b/four.sql"));
    Command(ID_QUERY_SAVE);

    // A tab whose folder is gone starts in the last folder used.
    CMainSQLView* gone = Open("SELECT 5;");
    QDir().mkpath(Folder("gone"));
    Pick(QStringLiteral("gone/five.sql"));
    Command(ID_QUERY_SAVE);
    Open("SELECT 6;");
    Pick(QStringLiteral("b/six.sql"));
    Command(ID_QUERY_SAVE);
    QDir(Folder("gone")).removeRecursively();
    frame->TabHost()->setCurrentWidget(gone->GetViewWindow());
    Pick(QStringLiteral("a/seven.sql"));
    Command(ID_QUERY_SAVE_AS);
    EXPECT_EQ(gone->FileName(), TempPath(QStringLiteral("a/seven.sql")));

    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(m_started.join(QLatin1Char('\n')).toStdString(),
              QStringList({m_home, Folder("a"), Folder("a"), Folder("a"), Folder("b"), Folder("gone"), Folder("b")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    EXPECT_FALSE(m_started.contains(Folder("work")));
}

TEST_F(FileDialogTest, SaveAsAlwaysAsksAndTheNewFileBecomesTheTabs)
{
    CMainSQLView* view = Open("SELECT 1;");
    EXPECT_EQ(Title(view), std::make_pair(std::string("SQL*"), std::string()));

    Pick(QStringLiteral("a/first.sql"));
    Command(ID_QUERY_SAVE);
    EXPECT_EQ(Title(view), std::make_pair(std::string("first.sql"), TempPath("a/first.sql").toStdString()));

    QTest::keyClicks(view->Editor(), "x");
    EXPECT_EQ(Title(view).first, "first.sql*");

    Pick(QStringLiteral("b/second"));
    Command(ID_QUERY_SAVE_AS);
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(view->FileName(), TempPath(QStringLiteral("b/second.sql")));
    EXPECT_EQ(Title(view), std::make_pair(std::string("second.sql"), TempPath("b/second.sql").toStdString()));
    EXPECT_EQ(ReadBytes(TempPath(QStringLiteral("b/second.sql"))), "xSELECT 1;");
    EXPECT_EQ(ReadBytes(TempPath(QStringLiteral("a/first.sql"))), "SELECT 1;");

    // A cancelled Save as keeps the tab's file and its flag.
    QTest::keyClicks(view->Editor(), "y");
    prompter.OnDialog([](QDialog& dialog) { dialog.reject(); });
    Command(ID_QUERY_SAVE_AS);
    EXPECT_EQ(view->FileName(), TempPath(QStringLiteral("b/second.sql")));
    EXPECT_EQ(Title(view).first, "second.sql*");

    // Loading names the tab after the loaded file.
    CMainSQLView* loaded = Open();
    EXPECT_EQ(Title(loaded).first, "SQL");
    Pick(QStringLiteral("a/first.sql"));
    Command(ID_QUERY_LOAD);
    EXPECT_EQ(Title(loaded), std::make_pair(std::string("first.sql"), TempPath("a/first.sql").toStdString()));
}
