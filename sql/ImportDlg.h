#pragma once
// Imports a CSV file into a table: the file and how it is written (encoding,
// separator, quote, a header row, a NULL marker), a preview of its first
// rows under the table columns each field goes into (by header name or by
// place; any field can be skipped), one transaction or a commit every so
// many rows; then the import with its progress and Cancel. The table's
// columns, the preview and the import are read and run on threads of their
// own.

#include "db/CsvImport.h"
#include "sql/WorkerThreads.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class CImportDlg : public QDialog
{
    Q_OBJECT
public:
    // Rows the preview shows.
    static constexpr size_t kPreviewRows = 100;

    // login.database is the table's.
    CImportDlg(const CConnectParams& login, const std::string& table, QWidget* parent = nullptr);
    ~CImportDlg() override;

    // The request the choices make (the file's fields mapped as the preview shows).
    CCsvImportRequest Request() const;
    bool IsImporting() const { return m_job != nullptr; }

    QLineEdit* FileBox() const { return m_file; }
    QComboBox* EncodingBox() const { return m_encoding; }
    QComboBox* SeparatorBox() const { return m_separator; }
    QLineEdit* OtherSeparatorBox() const { return m_otherSeparator; }
    QLineEdit* QuoteBox() const { return m_quote; }
    QCheckBox* HeaderBox() const { return m_header; }
    QCheckBox* NullMarkerCheck() const { return m_nullCheck; }
    QLineEdit* NullMarkerBox() const { return m_nullMarker; }
    QRadioButton* CommitEveryButton() const { return m_commitEvery; }
    QSpinBox* CommitRowsBox() const { return m_commitRows; }
    // Row 0 holds a box per field choosing its column; the file's rows follow.
    QTableWidget* Preview() const { return m_preview; }
    // The column box of a field.
    QComboBox* ColumnBox(int field) const;
    QLabel* StatusLine() const { return m_status; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* ImportButton() const { return m_import; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* CloseButton() const { return m_close; }

    void reject() override;

signals:
    // The table's columns arrived (or could not be read: the status line says why).
    void ColumnsRead();
    // The preview of the file as the choices read it is shown.
    void PreviewShown();
    void ImportFinished(const CCsvImportOutcome& outcome);

private:
    CCsvFormat Format() const;
    void Browse();
    void ReadColumns();
    // Reads the file's first rows again (the last read asked for wins).
    void StartPreview();
    void ShowPreview();
    void StartImport();
    void OnProgress(const CCsvImportProgress& progress);
    void OnFinished(const CCsvImportOutcome& outcome);
    void UpdateButtons();
    void SetInputsEnabled(bool enabled);

    CConnectParams m_login;
    std::string m_table;
    std::vector<std::string> m_columns;
    bool m_columnsRead = false;
    // The records of the last preview read, or the reason it failed.
    std::vector<CCsvRecord> m_records;
    std::string m_previewError;
    uint64_t m_previewAsked = 0;
    std::unique_ptr<CCsvImport> m_job;

    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_encoding = nullptr;
    QComboBox* m_separator = nullptr;
    QLineEdit* m_otherSeparator = nullptr;
    QLineEdit* m_quote = nullptr;
    QCheckBox* m_header = nullptr;
    QCheckBox* m_nullCheck = nullptr;
    QLineEdit* m_nullMarker = nullptr;
    QRadioButton* m_oneTransaction = nullptr;
    QRadioButton* m_commitEvery = nullptr;
    QSpinBox* m_commitRows = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    // Last: its threads are joined before the rest goes.
    CWorkerThreads m_workers{this};
};
