#pragma once
// A cell's whole value, read-only: as text (UTF-8 or Latin-1) or as a hex
// dump, with Copy and "Save to file" (the exact bytes). Binary values open as
// a hex dump, others as UTF-8 text. It shows the model's own bytes, and takes
// a copy only when the model is about to change; it closes with its grid.

#include "sql/BytesView.h"

#include <QDialog>

#include <string>

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QPushButton;

class CCellViewer : public QDialog
{
    Q_OBJECT
public:
    // title names the cell; a NULL cell shows nothing and says so. The bytes
    // stay the model's until it resets or reorders its rows.
    CCellViewer(const QString& title, const std::string& bytes, bool isNull, bool isBinary,
                const QAbstractItemModel& model, QWidget* parent);

    void SetMode(CBytesView::EMode mode);
    // The value as the view reads it, to the clipboard.
    void Copy();
    // Asks for a file and writes the exact bytes to it; false when nothing was written.
    bool SaveToFile();

    CBytesView* View() const { return m_view; }
    QComboBox* ModeBox() const { return m_mode; }
    QLabel* SizeLabel() const { return m_size; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* SaveButton() const { return m_save; }

private:
    CBytesView* m_view = nullptr;
    QComboBox* m_mode = nullptr;
    QLabel* m_size = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
};
