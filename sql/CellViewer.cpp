/*
 * Builds a dialog around a CBytesView, with a mode box above it and Copy, Save and Close below.
 * The box and SetMode both lead to the view's mode, which decides what Copy puts on the clipboard
 * but not what SaveToFile writes. The view reads the model's bytes in place, so the model's
 * signals have to reach it before the rows change.
 */
#include "sql/CellViewer.h"

#include "ui/Prompter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The order is that of the entries in the mode box: a box index is used directly as an index here.
const struct
{
    const char* caption;
    CBytesView::EMode mode;
} kModes[] = {
    {"Text (UTF-8)", CBytesView::EMode::Utf8},
    {"Text (Latin-1)", CBytesView::EMode::Latin1},
    {"Hex dump", CBytesView::EMode::HexDump},
};

// NULL is told apart from an empty value, which gives "0 bytes"; 1234567 gives "1,234,567 bytes"
// whatever the system's locale.
QString SizeText(size_t bytes, bool isNull)
{
    if (isNull)
        return QStringLiteral("NULL");
    return bytes == 1 ? QStringLiteral("1 byte")
                      : QStringLiteral("%1 bytes").arg(QLocale(QLocale::English).toString(qulonglong{bytes}));
}

} // namespace

CCellViewer::CCellViewer(const QString& title, const std::string& bytes, bool isNull, bool isBinary,
                         const QAbstractItemModel& model, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 480);

    auto* showAs = new QLabel(QStringLiteral("Show as:"), this);
    m_mode = new QComboBox(this);
    m_mode->setAccessibleName(QStringLiteral("Show as"));
    for (const auto& mode : kModes)
        m_mode->addItem(QString::fromUtf8(mode.caption));
    showAs->setBuddy(m_mode);
    m_size = new QLabel(SizeText(bytes.size(), isNull), this);
    m_size->setAccessibleName(m_size->text());

    m_view = new CBytesView(this);
    m_view->setAccessibleName(QStringLiteral("Value"));
    m_view->SetBytes(bytes);
    // Both signals come while the old rows still exist, the last moment at which the bytes can be
    // copied.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_view->KeepCopy(); });
    connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { m_view->KeepCopy(); });

    auto* buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("Save to file..."), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    m_save->setEnabled(!isNull);
    connect(m_copy, &QPushButton::clicked, this, &CCellViewer::Copy);
    connect(m_save, &QPushButton::clicked, this, &CCellViewer::SaveToFile);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(showAs);
    top->addWidget(m_mode);
    top->addStretch(1);
    top->addWidget(m_size);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    // Connected after the box is filled, because adding the first item already changes the current
    // index.
    connect(m_mode, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_view->SetMode(kModes[index].mode); });
    SetMode(isBinary ? CBytesView::EMode::HexDump : CBytesView::EMode::Utf8);
    m_view->setFocus();
}

void CCellViewer::SetMode(CBytesView::EMode mode)
{
    // Without the blocker the box's own signal would set the view's mode a second time.
    const QSignalBlocker quiet(m_mode);
    for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i)
        if (kModes[i].mode == mode)
            m_mode->setCurrentIndex(i);
    m_view->SetMode(mode);
}

void CCellViewer::Copy() { QApplication::clipboard()->setText(m_view->WholeText()); }

bool CCellViewer::SaveToFile()
{
    QFileDialog dialog(this, QStringLiteral("Save to file"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (Prompter().RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    // Fetched after the dialog has closed: if the model changed meanwhile, the view has moved to
    // its own copy.
    const std::string& bytes = m_view->Bytes();
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit())
        return true;
    Prompter().Message(this, QStringLiteral("Could not save \"%1\": %2").arg(path, file.errorString()), QString(),
                       EButtons::Ok);
    return false;
}
