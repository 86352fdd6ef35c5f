#include "editors/ui/EditorForm.h"

#include "ui/CommandEvent.h"
#include "ui/Prompter.h"

#include "editors/TypeNames.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

CEditorForm::CEditorForm(QWidget* parent)
    : QWidget(parent)
{
    // The pane's colour shows only in its margin.
    setAutoFillBackground(true);
}

bool CEditorForm::event(QEvent* event)
{
    if (event->type() == CCommandEvent::EventType()) {
        const uint16_t id = static_cast<CCommandEvent*>(event)->Id();
        const bool taken = m_handler && m_handler(id);
        event->setAccepted(taken);
        return taken;
    }
    return QWidget::event(event);
}

QWidget* DialogOwner(QWidget* form)
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : form;
}

bool CanCloseEditor(int32_t modified, QWidget* form)
{
    if (!modified)
        return true;
    return Prompter().Message(form,
                              QStringLiteral("You have unsaved changes. Do you want continue edit?"),
                              QString(), EButtons::YesNo) != IDYES;
}

QLineEdit* CreateNameBox(QWidget* form)
{
    auto* box = new QLineEdit(form);
    box->setObjectName(QStringLiteral("name"));
    box->setMaxLength(255);
    return box;
}

QTableWidget* CreateReportList(QWidget* parent, const QStringList& columns)
{
    auto* list = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    list->setHorizontalHeaderLabels(columns);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setShowGrid(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    FitColumns(*list);
    return list;
}

void FitColumns(QTableWidget& list)
{
    list.resizeColumnsToContents();
}

int SelectedRow(const QTableWidget& list)
{
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void AddTypeNames(QComboBox& box)
{
    for (std::string_view name : kTypeNames)
        box.addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    box.setCurrentIndex(-1);
}
