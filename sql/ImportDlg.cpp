/*
 * Lets the user choose a CSV file, see its first rows, map its fields to the table's columns and
 * run the import. Reading the columns, reading the preview and importing are each started through
 * m_workers, with a second function that takes the result back to the widgets. Columns and preview
 * may arrive in either order, so ShowPreview is run after each and combines what is there. The
 * mapping lives in the combo boxes of the preview's first row, from which Request reads it. While
 * m_job is set an import is running: the inputs are disabled and the dialog refuses to close.
 */
#include "sql/ImportDlg.h"

#include "db/SqlText.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const struct
{
    const char* caption;
    ETextEncoding encoding;
} kEncodings[] = {
    {"UTF-8", ETextEncoding::Utf8},
    {"Latin-1", ETextEncoding::Latin1},
    {"Windows-1251", ETextEncoding::Windows1251},
};

// The last, "Other", takes the separator typed beside it.
const struct
{
    const char* caption;
    // Zero marks the row whose separator is typed by the user; Format and the enabling of the box
    // beside it both test for it.
    char separator;
} kSeparators[] = {
    {"Comma", ','},
    {"Semicolon", ';'},
    {"Tab", '\t'},
    {"Other", 0},
};

// The first entry of every column box, so index 0 means that the field is not imported and a table
// column begins at index 1.
const QString kSkip = QStringLiteral("(skip)");

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The one character of a box (its first byte), or the fallback.
char OneCharacter(const QLineEdit* box, char fallback)
{
    // Counted in UTF-8 bytes: ";" is one byte and is taken, while an empty box (none) or "é" (two)
    // gives the fallback.
    const QByteArray text = box->text().toUtf8();
    return text.size() == 1 ? text[0] : fallback;
}

} // namespace

// Fills and sets the widgets before connecting their signals, so that building the form starts no
// preview. The table's columns are asked for at the end, before any file is chosen.
CImportDlg::CImportDlg(const CConnectParams& login, const std::string& table, QWidget* parent)
    : QDialog(parent), m_login(login), m_table(table)
{
    setWindowTitle(QStringLiteral("Import into %1").arg(FromUtf8(table)));
    m_file = new QLineEdit(this);
    m_file->setAccessibleName(QStringLiteral("File"));
    m_file->setMinimumWidth(360);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_encoding = new QComboBox(this);
    m_encoding->setAccessibleName(QStringLiteral("Encoding"));
    for (const auto& encoding : kEncodings)
        m_encoding->addItem(QString::fromUtf8(encoding.caption));
    m_separator = new QComboBox(this);
    m_separator->setAccessibleName(QStringLiteral("Separator"));
    for (const auto& separator : kSeparators)
        m_separator->addItem(QString::fromUtf8(separator.caption));
    m_otherSeparator = new QLineEdit(this);
    m_otherSeparator->setAccessibleName(QStringLiteral("Other separator"));
    m_otherSeparator->setMaxLength(1);
    m_otherSeparator->setMaximumWidth(40);
    m_otherSeparator->setEnabled(false);
    m_quote = new QLineEdit(QStringLiteral("\""), this);
    m_quote->setAccessibleName(QStringLiteral("Quote"));
    m_quote->setMaxLength(1);
    m_quote->setMaximumWidth(40);
    m_header = new QCheckBox(QStringLiteral("The first row names the fields"), this);
    m_header->setChecked(true);
    m_nullCheck = new QCheckBox(QStringLiteral("NULL marker:"), this);
    m_nullCheck->setChecked(true);
    m_nullMarker = new QLineEdit(QStringLiteral("\\N"), this);
    m_nullMarker->setAccessibleName(QStringLiteral("NULL marker"));
    m_nullMarker->setToolTip(QStringLiteral("A field of this text is NULL; left empty, an empty field without quotes is."));
    m_oneTransaction = new QRadioButton(QStringLiteral("All rows in one transaction"), this);
    m_oneTransaction->setChecked(true);
    m_commitEvery = new QRadioButton(QStringLiteral("Commit every"), this);
    m_commitRows = new QSpinBox(this);
    m_commitRows->setAccessibleName(QStringLiteral("Rows per commit"));
    // Beginning at 1 keeps a chosen commit size from being zero.
    m_commitRows->setRange(1, 100000000);
    m_commitRows->setValue(10000);
    m_commitRows->setSuffix(QStringLiteral(" rows"));
    m_commitRows->setEnabled(false);
    m_preview = new QTableWidget(this);
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setMinimumSize(560, 220);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    // Thousandths of the file, not bytes, since a file's size may not fit the bar's int range;
    // OnProgress scales to it.
    m_progress->setRange(0, 1000);
    m_progress->hide();
    auto* buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel import"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QDialogButtonBox::Close);

    auto* file = new QHBoxLayout;
    file->addWidget(m_file, 1);
    file->addWidget(m_browse);
    auto* separator = new QHBoxLayout;
    separator->addWidget(m_separator);
    separator->addWidget(m_otherSeparator);
    separator->addStretch(1);
    separator->addWidget(new QLabel(QStringLiteral("Quote:"), this));
    separator->addWidget(m_quote);
    auto* marker = new QHBoxLayout;
    marker->addWidget(m_nullCheck);
    marker->addWidget(m_nullMarker, 1);
    auto* commit = new QHBoxLayout;
    commit->addWidget(m_oneTransaction);
    commit->addWidget(m_commitEvery);
    commit->addWidget(m_commitRows);
    commit->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), file);
    form->addRow(QStringLiteral("Encoding:"), m_encoding);
    form->addRow(QStringLiteral("Separator:"), separator);
    form->addRow(QString(), m_header);
    form->addRow(QString(), marker);
    form->addRow(QString(), commit);
    auto* note = new QLabel(QStringLiteral("Rows go in as multi-row INSERT statements on a connection of its own. "
                                           "The first row the server refuses stops the import; what was not "
                                           "committed is rolled back."),
                            this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 1);
    layout->addWidget(note);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);

    connect(m_browse, &QPushButton::clicked, this, &CImportDlg::Browse);
    // Waits for the end of editing, so a half-typed path is not opened at every key.
    connect(m_file, &QLineEdit::editingFinished, this, &CImportDlg::StartPreview);
    connect(m_encoding, &QComboBox::currentIndexChanged, this, &CImportDlg::StartPreview);
    connect(m_separator, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_otherSeparator->setEnabled(kSeparators[index].separator == 0);
        StartPreview();
    });
    connect(m_otherSeparator, &QLineEdit::textChanged, this, &CImportDlg::StartPreview);
    connect(m_quote, &QLineEdit::textChanged, this, &CImportDlg::StartPreview);
    // Only shows the records again: the preview reads one row more than it needs, so no new read
    // of the file is due.
    connect(m_header, &QCheckBox::toggled, this, &CImportDlg::ShowPreview);
    connect(m_nullCheck, &QCheckBox::toggled, m_nullMarker, &QWidget::setEnabled);
    connect(m_commitEvery, &QRadioButton::toggled, m_commitRows, &QWidget::setEnabled);
    connect(m_import, &QPushButton::clicked, this, &CImportDlg::StartImport);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_job)
            m_job->Cancel();
        // One request is enough; StartImport enables the button again for the next run.
        m_cancel->setEnabled(false);
    });
    connect(m_close, &QPushButton::clicked, this, &CImportDlg::reject);
    // Hidden once laid out: the button box shows what it is given.
    m_cancel->hide();
    // The preview has no fields yet, so this leaves Import disabled.
    UpdateButtons();
    ReadColumns();
}

CImportDlg::~CImportDlg()
{
    // A job still set here means that Run may be at work, so it is told to stop before the members
    // are destroyed.
    if (m_job)
        m_job->Cancel();
}

// Escape and closing the window also end up here, so this one test covers them along with the
// Close button.
void CImportDlg::reject()
{
    // Closing waits for the import to end: Cancel stops it.
    if (!m_job)
        QDialog::reject();
}

CCsvFormat CImportDlg::Format() const
{
    CCsvFormat format;
    format.encoding = kEncodings[std::max(0, m_encoding->currentIndex())].encoding;
    const char separator = kSeparators[std::max(0, m_separator->currentIndex())].separator;
    // "Other" with nothing usable typed falls back to a comma, and the quote below to a double
    // quote, so the format has a value for both even while the user is still typing.
    format.separator = separator != 0 ? separator : OneCharacter(m_otherSeparator, ',');
    format.quote = OneCharacter(m_quote, '"');
    return format;
}

QComboBox* CImportDlg::ColumnBox(int field) const
{
    // Null when the cell holds no combo box, which the callers test for.
    return qobject_cast<QComboBox*>(m_preview->cellWidget(0, field));
}

CCsvImportRequest CImportDlg::Request() const
{
    CCsvImportRequest request;
    request.login = m_login;
    request.table = m_table;
    request.path = QFileInfo(m_file->text().trimmed()).absoluteFilePath().toStdString();
    request.format = Format();
    request.headerRow = m_header->isChecked();
    // One entry for each field, in file order, with an empty string for a skipped one, so that
    // positions still match the file: boxes set to id, (skip) and name give "id", "" and "name".
    for (int field = 0; field < m_preview->columnCount(); ++field) {
        const QComboBox* box = ColumnBox(field);
        request.columns.push_back(box && box->currentIndex() > 0 ? box->currentText().toStdString() : std::string());
    }
    // Unticked, the request keeps its own default. Ticked with an empty box, the marker is the
    // empty text, which is a setting of its own and not the same as no marker.
    if (m_nullCheck->isChecked())
        request.nullMarker = m_nullMarker->text().toStdString();
    if (m_commitEvery->isChecked())
        request.commitEvery = static_cast<uint64_t>(m_commitRows->value());
    return request;
}

void CImportDlg::Browse()
{
    QFileDialog dialog(this, QStringLiteral("Import"), m_file->text(),
                       QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (Prompter().RunDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // Setting the text in code does not emit editingFinished, so the preview has to be started
        // by hand.
        m_file->setText(dialog.selectedFiles().constFirst());
        StartPreview();
    }
}

void CImportDlg::ReadColumns()
{
    struct SColumns
    {
        std::vector<std::string> names;
        std::string error;
    };
    // The first function works on copies of the login and the table name and touches no widget;
    // the second updates the dialog.
    m_workers.Start(
        [login = m_login, table = m_table] {
            SColumns columns;
            // A call that succeeds but finds no columns is taken to mean that the table does not
            // exist, and is given an error text so that it is treated as a failure below.
            if (CCsvImport::TableColumns(login, table, columns.names, columns.error) && columns.names.empty())
                columns.error = "There is no table " + QuoteIdentifier(table) + " in " +
                                QuoteIdentifier(login.database);
            return columns;
        },
        [this](const SColumns& columns) {
            m_columns = columns.names;
            m_columnsRead = columns.error.empty();
            if (!m_columnsRead)
                m_status->setText(QStringLiteral("Could not read the table's columns: %1").arg(FromUtf8(columns.error)));
            // A preview that came before the columns has nothing to map to; showing it again fills
            // its boxes. Without a preview asked for, this returns at once.
            ShowPreview();
            emit ColumnsRead();
        });
}

void CImportDlg::StartPreview()
{
    const std::string path = QFileInfo(m_file->text().trimmed()).absoluteFilePath().toStdString();
    if (m_file->text().trimmed().isEmpty())
        return;
    struct SPreview
    {
        std::vector<CCsvRecord> records;
        std::string error;
    };
    // Numbers the requests so that only the latest is shown. If request 4 ends after request 5 was
    // made, its number no longer equals m_previewAsked and its records are dropped, so a slow read
    // cannot replace newer settings.
    const uint64_t asked = ++m_previewAsked;
    m_workers.Start(
        [path, format = Format()] {
            SPreview preview;
            // One row more for a header.
            ReadCsvPreview(path, format, kPreviewRows + 1, preview.records, preview.error);
            return preview;
        },
        [this, asked](SPreview preview) {
            if (asked != m_previewAsked)
                return;
            m_records = std::move(preview.records);
            m_previewError = std::move(preview.error);
            ShowPreview();
        });
}

// Builds the preview anew from the kept records, the columns and the header setting. The column
// boxes are made again as well, so a mapping chosen by hand gives way to the one MapCsvFields
// proposes.
void CImportDlg::ShowPreview()
{
    if (m_previewAsked == 0)
        return;
    const bool header = m_header->isChecked();
    // The first record sets the number of fields; what a later record has beyond that is not
    // shown.
    const size_t fields = m_records.empty() ? 0 : m_records.front().fields.size();
    std::vector<std::string> names;
    if (header && !m_records.empty())
        for (const CCsvField& field : m_records.front().fields)
            names.push_back(field.text);
    // Without a header row the names are empty and only the number of fields tells about the file.
    // The result has an entry for each field, empty where no column was found.
    const std::vector<std::string> mapped = MapCsvFields(names, fields, m_columns);
    const size_t first = header ? 1 : 0;
    // The comparison comes first because the sizes are unsigned: no records with a header would
    // give 0 - 1. Three records with a header leave two rows, and without one the extra record
    // read is cut off by kPreviewRows.
    const size_t rows = m_records.size() > first ? std::min(m_records.size() - first, kPreviewRows) : 0;

    m_preview->clear();
    m_preview->setColumnCount(static_cast<int>(fields));
    // Row 0 holds the column boxes, so the record shown as row n of the data is in table row n +
    // 1.
    m_preview->setRowCount(static_cast<int>(rows + 1));
    QStringList labels;
    for (size_t i = 0; i < fields; ++i)
        labels << (header ? FromUtf8(names[i]) : QStringLiteral("Field %1").arg(i + 1));
    m_preview->setHorizontalHeaderLabels(labels);
    QStringList rowLabels{QStringLiteral("Column")};
    // The record's own line in the file, which helps to find it there, and not its place in the
    // preview.
    for (size_t row = 0; row < rows; ++row)
        rowLabels << QString::number(m_records[first + row].line);
    m_preview->setVerticalHeaderLabels(rowLabels);
    for (size_t field = 0; field < fields; ++field) {
        auto* box = new QComboBox(m_preview);
        box->setAccessibleName(QStringLiteral("Column of %1").arg(labels[static_cast<int>(field)]));
        box->addItem(kSkip);
        for (const std::string& column : m_columns)
            box->addItem(FromUtf8(column));
        // Set before the signal is connected, so UpdateButtons runs once at the end and not for
        // each box.
        box->setCurrentIndex(mapped[field].empty() ? 0 : box->findText(FromUtf8(mapped[field])));
        connect(box, &QComboBox::currentIndexChanged, this, &CImportDlg::UpdateButtons);
        m_preview->setCellWidget(0, static_cast<int>(field), box);
        for (size_t row = 0; row < rows; ++row) {
            const CCsvRecord& record = m_records[first + row];
            // A record shorter than the first leaves its last cells empty.
            if (field < record.fields.size())
                m_preview->setItem(static_cast<int>(row + 1), static_cast<int>(field),
                                   new QTableWidgetItem(FromUtf8(record.fields[field].text)));
        }
    }
    m_preview->resizeColumnsToContents();
    // Without the columns the status is left alone, so that a message about why they could not be
    // read is not covered. Otherwise there are three cases: no error, an error before the first
    // record, and an error after some records, which are still shown.
    if (m_columnsRead)
        m_status->setText(m_previewError.empty()
                              ? QStringLiteral("The first %1 rows of the file:").arg(rows)
                          : m_records.empty() ? FromUtf8(m_previewError)
                                              : QStringLiteral("%1. The rows before it are shown.")
                                                    .arg(FromUtf8(m_previewError)));
    UpdateButtons();
    emit PreviewShown();
}

// Import needs no job running, the table's columns, and at least one field mapped to a column; a
// preview whose boxes all say skip leaves it disabled.
void CImportDlg::UpdateButtons()
{
    bool mapped = false;
    for (int field = 0; field < m_preview->columnCount(); ++field)
        if (const QComboBox* box = ColumnBox(field); box && box->currentIndex() > 0)
            mapped = true;
    m_import->setEnabled(!m_job && m_columnsRead && mapped);
}

void CImportDlg::SetInputsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_file, m_browse, m_encoding, m_separator, m_quote, m_header,
                                                            m_nullCheck, m_oneTransaction, m_commitEvery, m_preview})
        widget->setEnabled(enabled);
    // These three depend on another choice as well, so they are not in the list above: enabling
    // them along with the rest would open a separator box that "Comma" does not use.
    m_otherSeparator->setEnabled(enabled && kSeparators[std::max(0, m_separator->currentIndex())].separator == 0);
    m_nullMarker->setEnabled(enabled && m_nullCheck->isChecked());
    m_commitRows->setEnabled(enabled && m_commitEvery->isChecked());
}

void CImportDlg::StartImport()
{
    if (m_job)
        return;
    // Everything is taken from the widgets before the worker starts, which then works on its own
    // copy of the request.
    const CCsvImportRequest request = Request();
    // Set before UpdateButtons below, which reads it to disable Import.
    m_job = std::make_unique<CCsvImport>();
    SetInputsEnabled(false);
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->setEnabled(true);
    m_cancel->show();
    m_close->setEnabled(false);
    m_status->setText(QStringLiteral("Importing..."));
    UpdateButtons();
    // The plain pointer stays good during the run because m_job is reset only in OnFinished, which
    // is given the outcome of Run. Progress is posted to the dialog, since Run calls back from the
    // worker and the widgets belong to the window's thread.
    m_workers.Start(
        [this, request, job = m_job.get()] {
            return job->Run(request, [this](const CCsvImportProgress& progress) {
                PostTo(this, [this, progress] { OnProgress(progress); });
            });
        },
        [this](const CCsvImportOutcome& outcome) { OnFinished(outcome); });
}

void CImportDlg::OnProgress(const CCsvImportProgress& progress)
{
    // A progress report posted earlier may be handled after the end; it must not write over the
    // final status.
    if (!m_job)
        return;
    // An unknown or empty size would divide by zero. 3,000,000 bytes of 12,000,000 give 250, a
    // quarter of the bar; the cap keeps the value in range if more bytes are counted than the size
    // says.
    if (progress.size > 0)
        m_progress->setValue(static_cast<int>(std::min<uint64_t>(1000, progress.bytes * 1000 / progress.size)));
    m_status->setText(QStringLiteral("Importing... %1 rows").arg(progress.rows));
}

void CImportDlg::OnFinished(const CCsvImportOutcome& outcome)
{
    // Cleared before the buttons are updated, as both UpdateButtons and reject take a set m_job
    // for a running import.
    m_job.reset();
    m_progress->hide();
    m_cancel->hide();
    m_close->setEnabled(true);
    SetInputsEnabled(true);
    const QString table = FromUtf8(QuoteIdentifier(m_table));
    switch (outcome.end) {
    case CCsvImportOutcome::EEnd::Done:
        m_status->setText(QStringLiteral("Imported %1 %2 into %3 with multi-row INSERT statements.")
                              .arg(outcome.rows)
                              .arg(outcome.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), table));
        break;
    case CCsvImportOutcome::EEnd::Cancelled:
        m_status->setText(outcome.rows == 0
                              ? QStringLiteral("Import cancelled: nothing was imported.")
                              : QStringLiteral("Import cancelled: %1 rows committed before it stay in %2.")
                                    .arg(outcome.rows)
                                    .arg(table));
        break;
    case CCsvImportOutcome::EEnd::Failed:
        // The table and the error go into one arg call, so a "%3" within the table's name is not
        // taken for the place of the error.
        m_status->setText(outcome.rows == 0 ? QStringLiteral("Nothing was imported. %1").arg(FromUtf8(outcome.error))
                                            : QStringLiteral("%1 rows committed before it stay in %2. %3")
                                                  .arg(outcome.rows)
                                                  .arg(table, FromUtf8(outcome.error)));
        break;
    }
    // The preview and its mapping are still there, so Import becomes available again for another
    // run.
    UpdateButtons();
    // Emitted last, so that a slot finds the dialog idle again and may close it or start over.
    emit ImportFinished(outcome);
}
