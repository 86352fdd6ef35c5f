#pragma once
// The Load and Save dialogs of the query tab: .sql files, Qt's own dialog.

#include <QFileDialog>

#include <string>

class CSqlFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    enum class EMode { Load, Save };

    // Opens in folder; Save adds ".sql" to a name typed without a suffix.
    CSqlFileDialog(QWidget* owner, EMode mode, const QString& folder);

    // The folder a tab's file dialog starts in: that of the tab's file, else
    // the last folder used, else the home folder (never the working directory).
    static QString StartFolder(const QString& tabFile, const std::string& lastFolder);
};
