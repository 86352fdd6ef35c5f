/*
 * Hosts views in a tab widget above a status label and keeps the marks and busy views they report
 * in plain containers that a test can read back. Calls about tabs arrive with a view, whose window
 * is then looked up in the tab host. Command events go the other way, through the tab manager to
 * the active view. The tab manager is handed the frame itself, so it is built after the widgets
 * and released before them.
 */
#include "tests/support/TestFrame.h"

#include "ui/CommandEvent.h"
#include "ui/IView.h"
#include "ui/Icons.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

CTestFrame::CTestFrame()
    : m_host(new QTabWidget(this)),
      m_status(new QLabel(QStringLiteral("Ready"), this)),
      m_font(QStringLiteral("Courier New"), 10),
      m_tabs(std::make_unique<CTabManager>(*this))
{
    m_font.setStyleHint(QFont::TypeWriter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_host, 1);
    layout->addWidget(m_status);
}

// The views take their widgets with them while the tab host still exists.
CTestFrame::~CTestFrame() { m_tabs.reset(); }

void CTestFrame::OnCommand(uint16_t id)
{
    // With no active view the command is dropped, yet event() still accepts the event that carried
    // it.
    if (IView* view = m_tabs->ActiveView())
        view->RunCommand(id);
}

bool CTestFrame::event(QEvent* event)
{
    if (event->type() == CCommandEvent::EventType()) {
        OnCommand(static_cast<CCommandEvent*>(event)->Id());
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

QString CTestFrame::StatusText() const { return m_status->text(); }

QString CTestFrame::TabCaption() const { return m_host->tabText(m_host->currentIndex()); }

QWidget* CTestFrame::GetActiveViewWindow() { return m_host->currentWidget(); }

void CTestFrame::SetStatusText(const std::string& text, const std::string& detail)
{
    m_status->setText(QString::fromStdString(text + detail));
}

void CTestFrame::SetMark(const std::string& key, const std::string& text)
{
    // An empty text clears the mark, so the map holds only marks with something to say.
    if (text.empty())
        marks.erase(key);
    else
        marks[key] = text;
}

void CTestFrame::AddTab(IView& view, const std::string& caption, uint16_t iconId)
{
    // CreateView comes first because the next line asks the view for its window. addTab returns
    // the new index, which makes the new tab the current one.
    view.CreateView(m_host);
    m_host->setCurrentIndex(m_host->addTab(view.GetViewWindow(), LoadIcon(iconId), QString::fromStdString(caption)));
}

void CTestFrame::RemoveTab(IView& view) { m_host->removeTab(m_host->indexOf(view.GetViewWindow())); }

void CTestFrame::ActivateView(IView& view) { m_host->setCurrentWidget(view.GetViewWindow()); }

int CTestFrame::ViewIndex(IView& view) { return m_host->indexOf(view.GetViewWindow()); }

void CTestFrame::SetViewBusy(IView* view, bool isBusy)
{
    if (isBusy)
        busy.insert(view);
    else
        busy.erase(view);
}

void CTestFrame::SetTitle(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }
