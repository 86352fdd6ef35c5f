/*
 * Sets up Qt's file dialog for loading or saving SQL files and picks the folder it starts in.
 */
#include "sql/SqlFileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kFileFilter[] = "SQL files (*.sql);;All files (*)";

} // namespace

CSqlFileDialog::CSqlFileDialog(QWidget* owner, EMode mode, const QString& folder)
    : QFileDialog(owner, mode == EMode::Load ? QStringLiteral("Load") : QStringLiteral("Save"), folder,
                  kFileFilter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // Loading accepts only a single file that already exists; saving may name a new one.
    if (mode == EMode::Load) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setDefaultSuffix(QStringLiteral("sql"));
    }
}

QString CSqlFileDialog::StartFolder(const QString& tabFile, const std::string& lastFolder)
{
    if (!tabFile.isEmpty()) {
        const QString folder = QFileInfo(tabFile).absolutePath();
        // The tab's folder may have been removed since, so it counts only while it is still a
        // directory.
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString last = QString::fromStdString(lastFolder);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}
