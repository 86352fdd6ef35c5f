/*
 * Builds the export form and turns its choices into the fields of an export request; the export
 * itself is not run here. The format and separator boxes are filled from two tables in table
 * order, so a box's index is also the index into its table. Changing the format enables only the
 * inputs that format uses, and OK is enabled only while a file name is given. FillRequest reads
 * the widgets as they are when it is called.
 */
#include "sql/ExportDlg.h"

#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The order of the rows is the order in the box, and the index chosen looks up the separator, so
// the two cannot be sorted apart.
const struct
{
    const char* caption;
    char separator;
} kSeparators[] = {
    {"Comma", ','},
    {"Semicolon", ';'},
    {"Tab", '\t'},
};

// The formats in the order the box offers them, with their files' suffixes.
const struct
{
    const char* caption;
    EExportFormat format;
    const char* suffix;
    const char* filter;
} kFormats[] = {
    {"CSV", EExportFormat::Csv, "csv", "CSV files (*.csv)"},
    {"JSON lines", EExportFormat::JsonLines, "jsonl", "JSON lines files (*.jsonl)"},
    {"SQL INSERT statements", EExportFormat::Sql, "sql", "SQL files (*.sql)"},
};

} // namespace

CExportDlg::CExportDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export"));
    m_file = new QLineEdit(this);
    m_file->setAccessibleName(QStringLiteral("File"));
    m_file->setMinimumWidth(320);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_format = new QComboBox(this);
    m_format->setAccessibleName(QStringLiteral("Format"));
    for (const auto& format : kFormats)
        m_format->addItem(QString::fromUtf8(format.caption));
    m_separator = new QComboBox(this);
    m_separator->setAccessibleName(QStringLiteral("Separator"));
    for (const auto& separator : kSeparators)
        m_separator->addItem(QString::fromUtf8(separator.caption));
    m_createTable = new QCheckBox(QStringLiteral("Begin with the table's CREATE TABLE"), this);
    // Set by hand because the boxes are filled before their signals are connected: the first
    // format, CSV, is chosen without the handler below running. The separator box is right as it
    // is.
    m_createTable->setEnabled(false);
    auto* note = new QLabel(QStringLiteral("The statement runs again on a connection of its own, read-only, "
                                           "and every row it gives is written."),
                            this);
    note->setWordWrap(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* file = new QHBoxLayout;
    file->addWidget(m_file, 1);
    file->addWidget(m_browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), file);
    form->addRow(QStringLiteral("Format:"), m_format);
    form->addRow(QStringLiteral("Separator:"), m_separator);
    form->addRow(QString(), m_createTable);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_buttons);

    connect(m_browse, &QPushButton::clicked, this, &CExportDlg::Browse);
    connect(m_file, &QLineEdit::textChanged, this, &CExportDlg::UpdateButtons);
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int format) {
        m_separator->setEnabled(kFormats[format].format == EExportFormat::Csv);
        m_createTable->setEnabled(kFormats[format].format == EExportFormat::Sql);
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateButtons();
}

void CExportDlg::FillRequest(CExportRequest& request) const
{
    // Trimmed in the same way as the test in UpdateButtons. A relative name is resolved against
    // the working directory: "out.csv" in /data becomes "/data/out.csv".
    request.path = QFileInfo(m_file->text().trimmed()).absoluteFilePath().toStdString();
    // A box with nothing chosen has index -1, which is taken as the first row of the table.
    request.format = kFormats[std::max(0, m_format->currentIndex())].format;
    request.separator = kSeparators[std::max(0, m_separator->currentIndex())].separator;
    // The check box keeps its tick when another format is chosen and it is disabled, so the format
    // has to be tested too.
    request.createTable = request.format == EExportFormat::Sql && m_createTable->isChecked();
}

void CExportDlg::Browse()
{
    const auto& format = kFormats[std::max(0, m_format->currentIndex())];
    QFileDialog dialog(this, QStringLiteral("Export"), m_file->text(),
                       QString::fromUtf8(format.filter) + QStringLiteral(";;All files (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the name typed in the dialog has no suffix: "result" becomes "result.csv" for
    // CSV. A name typed straight into the file box is left as it is.
    dialog.setDefaultSuffix(QString::fromUtf8(format.suffix));
    // Setting the text emits textChanged, which brings the OK button up to date.
    if (Prompter().RunDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->setText(dialog.selectedFiles().constFirst());
}

void CExportDlg::UpdateButtons()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_file->text().trimmed().isEmpty());
}
