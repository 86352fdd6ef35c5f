#pragma once
// The one question closing many tabs asks when several hold unsaved work: it
// names the tabs in a list, each ticked to be saved, with "Save all" (or
// "Save selected" once one is unticked), "Discard all" and "Cancel".

#include "ui/IView.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

class CCloseTabsDlg : public QDialog
{
    Q_OBJECT
public:
    CCloseTabsDlg(const std::vector<CTabTitle>& tabs, QWidget* owner);

    // Once accepted: whether the tab at this place in the list is to be saved.
    bool Saves(int tab) const;

    QListWidget* List() const { return m_list; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* DiscardButton() const { return m_discard; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void UpdateSaveCaption();

    QListWidget* m_list = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_discard = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_discardAll = false;
};
