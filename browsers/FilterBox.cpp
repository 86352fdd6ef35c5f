/*
 * Adds two keys to a line edit tied to a list: one empties the text, the other hands the keyboard
 * to the list.
 */
#include "browsers/FilterBox.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

CFilterBox::CFilterBox(QTableView* list, QWidget* parent)
    : QLineEdit(parent), m_list(list)
{
    setClearButtonEnabled(true);
}

bool CFilterBox::event(QEvent* event)
{
    // Esc clears the box before any shortcut of the window sees it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !text().isEmpty()) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press, which
        // keyPressEvent then handles.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CFilterBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    if (event->key() == Qt::Key_Down && m_list) {
        // An existing selection is kept, so moving down doesn't change the details.
        if (!m_list->selectionModel()->hasSelection() && m_list->model()->rowCount() > 0)
            m_list->selectRow(0);
        m_list->setFocus(Qt::TabFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
