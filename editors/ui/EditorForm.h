#pragma once
// The form of an editor tab: a plain widget that hands the commands forwarded
// to it (through its pane) to the editor that owns it.

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class CEditorForm : public QWidget
{
    Q_OBJECT
public:
    // Returns true when the command was the editor's.
    using CommandHandler = std::function<bool(uint16_t id)>;

    explicit CEditorForm(QWidget* parent = nullptr);
    void SetCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }

protected:
    bool event(QEvent* event) override;

private:
    CommandHandler m_handler;
};

class QComboBox;
class QLineEdit;
class QTableWidget;

// The editor's name box: at most 255 characters.
QLineEdit* CreateNameBox(QWidget* form);

// The widget that owns the editor's modal dialogs: the active window, else the form.
QWidget* DialogOwner(QWidget* form);

// The editors' close question, asked only while modified is set: true lets the tab close.
bool CanCloseEditor(int32_t modified, QWidget* form);

// A report list: grid lines, single full-row selection, no editing, the given columns.
QTableWidget* CreateReportList(QWidget* parent, const QStringList& columns);
// Sizes every column to its contents and its header.
void FitColumns(QTableWidget& list);
// The first selected row, or -1.
int SelectedRow(const QTableWidget& list);

// Fills a drop-down list with the type names, nothing selected.
void AddTypeNames(QComboBox& box);
