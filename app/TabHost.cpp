/*
 * Keeps the tab strip and corner widget visible only while there are tabs, by rechecking the count
 * after each insertion and removal. It also filters the tab bar's mouse events to turn a middle
 * click into a close request; whoever handles that signal removes the tab.
 */
#include "app/TabHost.h"

#include <QMouseEvent>
#include <QTabBar>

CTabHost::CTabHost(QWidget* parent)
    : QTabWidget(parent)
{
    setUsesScrollButtons(true);
    setTabsClosable(true);
    tabBar()->installEventFilter(this);
    // No tab has been inserted yet, so the empty strip must be hidden here.
    UpdateStrip();
}

void CTabHost::tabInserted(int) { UpdateStrip(); }

void CTabHost::tabRemoved(int) { UpdateStrip(); }

void CTabHost::UpdateStrip()
{
    const bool any = count() > 0;
    tabBar()->setVisible(any);
    if (QWidget* corner = cornerWidget())
        corner->setVisible(any);
}

void CTabHost::SetTitle(QWidget* page, const QString& caption, const QString& toolTip)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    // Compared in escaped form, since that is what the tab stores.
    const QString text = TabText(caption);
    if (tabText(index) != text)
        setTabText(index, text);
    if (tabToolTip(index) != toolTip)
        setTabToolTip(index, toolTip);
}

bool CTabHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) {
            const int index = tabBar()->tabAt(mouse->position().toPoint());
            // tabAt gives -1 beside the tabs; such clicks take the normal path.
            if (index >= 0) {
                emit tabCloseRequested(index);
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

// Qt reads a single "&" as a shortcut mark, so "R&D" becomes "R&&D".
QString TabText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
