#pragma once
// The parts of a key as rows of boxes: one column per item of a part (the
// field, a prefix length, the order; or a field and the field it refers to),
// with buttons that add, remove and move rows.

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QTableWidget;

class CPartList : public QWidget
{
    Q_OBJECT
public:
    struct CColumn
    {
        QString header;
        // The box's list; an editable box takes other text too. An editable
        // column with no list and not listed later is a plain line.
        QStringList choices;
        bool editable = true;
        bool listed = false;
    };

    CPartList(std::vector<CColumn> columns, QWidget* parent = nullptr);

    // The rows' texts, column by column; rows left empty in their first box are skipped.
    std::vector<std::vector<std::string>> Rows() const;
    void SetRows(const std::vector<std::vector<std::string>>& rows);
    // A column's list, for the rows there and those added later; the texts stay.
    void SetChoices(int column, const QStringList& choices);
    void AddRow();

private:
    void Move(int step);

    std::vector<CColumn> m_columns;
    QTableWidget* m_table;
};
