#pragma once
// The filter box above a browser's object list: Esc clears it, Down moves
// into the list (selecting its first row when none is selected).

#include <QLineEdit>
#include <QPointer>

class QTableView;

class CFilterBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit CFilterBox(QTableView* list, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QTableView> m_list;
};
