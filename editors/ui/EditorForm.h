#pragma once
// The form of an editor tab: a plain widget inside the tab's pane, painting
// its own background so the pane's colour shows only in its margin; and the
// small helpers the editors and their dialogs share.

#include <QWidget>

class QComboBox;

class CEditorForm : public QWidget
{
    Q_OBJECT
public:
    explicit CEditorForm(QWidget* parent = nullptr);
};

// The widget that owns the editor's modal dialogs: the active window, else the form.
QWidget* DialogOwner(QWidget* form);

// Fills a drop-down list with the type names, nothing selected.
void AddTypeNames(QComboBox& box);
