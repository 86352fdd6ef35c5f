/*
 * Builds the list of unsaved tabs with a tick on each, and turns the user's choice into an answer
 * per tab. Rows keep the order of the vector passed in, so an index into it is also the index for
 * Saves(). Both saving and discarding accept the dialog, and m_discardAll tells them apart;
 * cancelling rejects it.
 */
#include "ui/CloseTabsDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CCloseTabsDlg::CCloseTabsDlg(const std::vector<CTabTitle>& tabs, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Tabulant"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QStringLiteral("These %1 tabs hold unsaved changes. Save them before they close?")
                                    .arg(tabs.size()),
                                this);
    question->setWordWrap(true);
    layout->addWidget(question);

    m_list = new QListWidget(this);
    m_list->setObjectName("tabs");
    m_list->setAccessibleName(QStringLiteral("Tabs with unsaved changes"));
    for (const CTabTitle& tab : tabs) {
        std::string caption = tab.caption;
        // One trailing "*" is cut off, so "Query 1*" is listed as "Query 1".
        if (caption.ends_with('*'))
            caption.pop_back();
        auto* item = new QListWidgetItem(QString::fromStdString(caption), m_list);
        item->setToolTip(QString::fromStdString(tab.toolTip));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    m_list->setCurrentRow(0);
    question->setBuddy(m_list);
    layout->addWidget(m_list);
    // Connected only after the list is filled: setting up the items also emits itemChanged, and
    // UpdateSaveCaption would then use m_save while it is still null.
    connect(m_list, &QListWidget::itemChanged, this, &CCloseTabsDlg::UpdateSaveCaption);

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("Save all"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName("save");
    m_discard = buttons->addButton(QStringLiteral("Discard all"), QDialogButtonBox::DestructiveRole);
    m_discard->setObjectName("discard");
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName("cancel");
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_discard, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that Saves() answers false for the whole list whatever is
        // ticked.
        m_discardAll = true;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A place outside the list has no item and gives false.
bool CCloseTabsDlg::Saves(int tab) const
{
    const QListWidgetItem* item = m_list->item(tab);
    return !m_discardAll && item && item->checkState() == Qt::Checked;
}

void CCloseTabsDlg::UpdateSaveCaption()
{
    // One unticked row is enough for "Save selected"; ticking them all again brings "Save all"
    // back.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() != Qt::Checked) {
            m_save->setText(QStringLiteral("Save selected"));
            return;
        }
    m_save->setText(QStringLiteral("Save all"));
}
