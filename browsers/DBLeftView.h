#pragma once
// The object list of a browser tab: one column headed by the database name
// and the kind's noun, one row per object name with the kind's icon, sorted
// by name (case-insensitive, numbers by value) and narrowed by a filter. A
// selection change is signalled to the browser; Enter or a double click runs Edit; the tool tip of a row is its whole name; the context menu
// is the "Elements" menu, whose commands go to the frame.

#include "ui/ReportGrid.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class IFrame;

class CDBLeftView : public CReportGrid
{
    Q_OBJECT
public:
    // The header reads "<database>::<noun>".
    CDBLeftView(IFrame& frame, uint16_t iconId, const char* noun, QWidget* parent = nullptr);

    // Rebuilds the column and the rows, sorted, narrowed by the filter (the
    // same names as held keep their rows); no row is selected afterwards.
    void Fill(const std::string& database, const std::vector<std::string>& names);
    // The list holds these names of the database, in any order (the filter aside).
    bool HoldsNames(const std::string& database, const std::vector<std::string>& names) const;
    // Shows only the names holding the text (case-insensitive); empty shows
    // all. The row chosen last is selected again whenever it is shown.
    void SetFilter(const QString& text);
    const QString& Filter() const { return m_filter; }
    // The number of names, shown or not.
    int NameCount() const { return static_cast<int>(m_names.size()); }
    // The first column of the first selected row; false when no row is selected.
    bool GetSelectedName(std::string& name) const;

signals:
    // The user (or a program) selected another name, or none; not while the rows are rebuilt.
    void SelectedNameChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct CName
    {
        std::string name;
        // The name case-folded, for sorting and filtering.
        QString folded;
    };

    // Rebuilds the rows from the names the filter lets through and selects
    // the chosen name when it is among them.
    void ShowMatches();
    void OnSelectionChanged();
    void RunEdit();

    IFrame& m_frame;
    const char* m_noun;
    // Every name, in order; m_shown holds the indices of the rows' names.
    std::vector<CName> m_names;
    std::vector<size_t> m_shown;
    QString m_filter;
    // The index of the name the user selected last, or -1.
    ptrdiff_t m_chosen = -1;
    // The rows are being rebuilt: selection changes are not the user's.
    bool m_bRebuilding = false;
};
