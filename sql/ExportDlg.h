#pragma once
// Asks where and how to export a result: the file, CSV (with its separator),
// JSON lines or SQL INSERT statements (after the table's CREATE TABLE when asked).

#include "db/ResultExport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

class CExportDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CExportDlg(QWidget* parent = nullptr);

    // The file, format and separator chosen (the rest of the request is the caller's).
    void FillRequest(CExportRequest& request) const;

    QLineEdit* FileBox() const { return m_file; }
    QPushButton* BrowseButton() const { return m_browse; }
    QComboBox* FormatBox() const { return m_format; }
    QComboBox* SeparatorBox() const { return m_separator; }
    QCheckBox* CreateTableBox() const { return m_createTable; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    void Browse();
    void UpdateButtons();

    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_separator = nullptr;
    QCheckBox* m_createTable = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
