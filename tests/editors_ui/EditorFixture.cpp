#include "tests/editors_ui/EditorFixture.h"

#include "app/App.h"
#include "editors/ui/EditorForm.h"
#include "tests/support/TestServer.h"
#include "ui/CommandEvent.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

std::string EditorTest::s_database;
std::unique_ptr<CDBSession> EditorTest::s_session;

void EditorTest::SetUpTestSuite()
{
    s_database = test_server::FreshDatabase(test_server::UniqueName("editors_ui"));
    s_session = std::make_unique<CDBSession>();
    const TestLogin login = test_server::Admin();
    ASSERT_TRUE(s_session->Connect(login.user, login.password, s_database, login.host, login.port))
        << s_session->GetErrorText();
    s_session->SetDatabase(s_database);
}

void EditorTest::TearDownTestSuite()
{
    s_session.reset();
    test_server::DropDatabase(s_database);
}

void EditorTest::SetUp()
{
    App().session = s_session.get();
    m_tabs = std::make_unique<CRecordingTabManager>();
    App().tabs = m_tabs.get();
    m_frame = std::make_unique<CMainFrame>();
    // The frame posts Connect to itself; the session here is already connected.
    QCoreApplication::removePostedEvents(m_frame.get(), CCommandEvent::EventType());
    m_frame->resize(900, 600);
    m_frame->show();
}

void EditorTest::TearDown()
{
    m_frame.reset();
    m_tabs.reset();
    App().tabs = nullptr;
    App().session = nullptr;
}

QWidget* EditorTest::ActiveForm()
{
    auto* pane = m_frame->GetActiveViewWindow();
    return pane ? pane->findChild<CEditorForm*>() : nullptr;
}

void EditorTest::Press(const char* button)
{
    if (auto* widget = Child<QPushButton>(ActiveForm(), button))
        widget->click();
}

QTableWidget* EditorTest::List()
{
    return ActiveForm() ? ActiveForm()->findChild<QTableWidget*>() : nullptr;
}

void EditorTest::SelectRow(int row)
{
    if (QTableWidget* list = List())
        list->selectRow(row);
}

std::vector<std::string> EditorTest::RowTexts(int row)
{
    std::vector<std::string> texts;
    QTableWidget* list = List();
    if (!list)
        return texts;
    for (int column = 0; column < list->columnCount(); ++column) {
        QTableWidgetItem* item = list->item(row, column);
        texts.push_back(item ? item->text().toStdString() : std::string("<none>"));
    }
    return texts;
}

QString EditorTest::TabCaption()
{
    auto* host = static_cast<QTabWidget*>(m_frame->GetTabHostWindow());
    return host->tabText(host->currentIndex());
}

void FillFieldDialog(QDialog& dialog, const char* name, const char* type, const char* length,
                     bool allowNull, const char* defaultValue)
{
    if (auto* box = Child<QLineEdit>(&dialog, "name"))
        box->setText(QString::fromUtf8(name));
    if (auto* box = Child<QComboBox>(&dialog, "type"))
        box->setCurrentIndex(box->findText(QString::fromUtf8(type)));
    if (auto* box = Child<QLineEdit>(&dialog, "length"))
        box->setText(QString::fromUtf8(length));
    if (auto* box = Child<QCheckBox>(&dialog, "allowNull"))
        box->setChecked(allowNull);
    if (auto* box = Child<QLineEdit>(&dialog, "default"))
        box->setText(QString::fromUtf8(defaultValue));
    PressOk(dialog);
}

void PressOk(QDialog& dialog)
{
    if (auto* ok = Child<QPushButton>(&dialog, "ok"))
        ok->click();
}
