#pragma once
// The multi-line text box every editor uses: a QPlainTextEdit that takes a
// paste or a drop only from a source that holds data. Qt 6.4 dereferences the
// first format of the source unchecked, so pasting while the clipboard is
// empty (an X11 clipboard without an owner has no formats) would crash.

#include <QPlainTextEdit>

class CPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CPlainTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
