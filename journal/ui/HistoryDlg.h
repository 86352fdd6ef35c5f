#pragma once
// The History dialog: a search box over the statements run (newest first)
// and the closed tabs of the last seven days. Enter or a double-click picks
// the current row; while a search is under way Enter waits for its rows.

#include "journal/TabJournal.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CHistoryModel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTableWidget;

class CHistoryDlg : public QDialog
{
public:
    // The statements come from the state database at statePath (none for an empty path).
    CHistoryDlg(QWidget* parent, const std::string& statePath, std::vector<CClosedTab> closedTabs);
    ~CHistoryDlg() override;

    // What was picked, once accepted: a statement, or a closed tab's text.
    bool PickedClosedTab() const { return m_pickedClosedTab; }
    const std::string& PickedText() const { return m_picked; }
    // The closed tab's file, when it had one.
    const std::string& PickedFile() const { return m_pickedFile; }

    QLineEdit* SearchBox() const { return m_search; }
    QTableView* Statements() const { return m_statements; }
    QTableWidget* Closed() const { return m_closed; }
    QTabWidget* Pages() const { return m_pages; }
    // The rows of the text searched last have not come yet.
    bool IsSearching() const;

    // Takes the current row of the page shown; nothing happens without one.
    void accept() override;

private:
    void Search(const QString& text);

    std::vector<CClosedTab> m_closedTabs;
    CHistoryModel* m_model = nullptr;
    QLineEdit* m_search = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableView* m_statements = nullptr;
    QTableWidget* m_closed = nullptr;
    bool m_acceptWhenShown = false;
    bool m_pickedClosedTab = false;
    std::string m_picked;
    std::string m_pickedFile;
};
