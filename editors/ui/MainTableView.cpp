#include "editors/ui/MainTableView.h"

#include "app/App.h"
#include "app/CommandIds.h"
#include "app/IFrame.h"
#include "app/ITabManager.h"
#include "editors/ui/EditorForm.h"
#include "editors/ui/FieldDialog.h"
#include "ui/GreenPane.h"
#include "ui/Icons.h"
#include "ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr uint16_t kBuildButton = 1012;

QTableWidgetItem* Cell(const std::string& text)
{
    return new QTableWidgetItem(QString::fromStdString(text));
}

} // namespace

CMainTableView::CMainTableView(const std::string& name)
{
    m_definition.existingName = name;
}

CMainTableView::~CMainTableView() { delete m_pane.data(); }

void CMainTableView::CreateView()
{
    m_pane = new CGreenPane(GetFrame()->GetTabHostWindow());
    m_form = new CEditorForm(m_pane);
    m_form->SetCommandHandler([this](uint16_t id) { return OnCommand(id); });

    m_nameBox = CreateNameBox(m_form);
    m_list = CreateReportList(m_form, {QStringLiteral("Name"), QStringLiteral("Type"),
                                       QStringLiteral("Null"), QStringLiteral("Default")});
    m_list->setObjectName(QStringLiteral("fields"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name:"), m_form), 0, 0);
    top->addWidget(m_nameBox, 0, 1);
    top->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    const struct
    {
        const char* text;
        const char* objectName;
        uint16_t id;
    } kButtons[] = {
        {"Bild script", "build", kBuildButton}, {"Add", "add", ID_FIELD_ADD},
        {"Edit", "edit", ID_FIELD_EDIT},        {"Delete", "delete", ID_FIELD_DROP},
        {"Key", "key", ID_FIELD_KEY},
    };
    for (const auto& def : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(def.text), m_form);
        button->setObjectName(QString::fromUtf8(def.objectName));
        button->setAutoDefault(false);
        const uint16_t id = def.id;
        QObject::connect(button, &QPushButton::clicked, m_form, [this, id] { OnCommand(id); });
        if (id == kBuildButton)
            top->addWidget(button, 0, 2);
        else
            buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(6, 6, 0, 0);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    if (!m_definition.existingName.empty()) {
        m_nameBox->setText(QString::fromStdString(m_definition.existingName));
        m_nameBox->setEnabled(false);
        m_definition.LoadColumns(*App().session);
        FillList();
    }
    QObject::connect(m_nameBox, &QLineEdit::textChanged, m_form, [this] { m_bModified = 1; });

    m_pane->SetClient(m_form, true);
    m_pane->setGeometry(GetFrame()->GetTabHostWindow()->rect());
}

QWidget* CMainTableView::GetViewWindow() { return m_pane; }

bool CMainTableView::IsCommandEnabled(uint16_t id)
{
    switch (id) {
    case ID_FIELD_KEY:
    case ID_FIELD_ADD:
    case ID_FIELD_EDIT:
    case ID_FIELD_DROP:
    case ID_FIELD_BUILD_SCRIPT:
        return true;
    default:
        return false;
    }
}

bool CMainTableView::CanClose()
{
    return CanCloseEditor(m_bModified, m_form);
}

bool CMainTableView::OnCommand(uint16_t id)
{
    switch (id) {
    case ID_FIELD_KEY:
        OnKey();
        return true;
    case kBuildButton:
    case ID_FIELD_BUILD_SCRIPT:
        OnBuild();
        return true;
    case ID_FIELD_ADD:
        OnAdd();
        return true;
    case ID_FIELD_EDIT:
        OnEdit();
        return true;
    case ID_FIELD_DROP:
        OnDelete();
        return true;
    default:
        return false;
    }
}

int CMainTableView::SelectedField()
{
    const int row = SelectedRow(*m_list);
    if (row < 0)
        Prompter().Message(m_form, QStringLiteral("Nothing is selected"), QString(), EButtons::Ok);
    return row;
}

void CMainTableView::OnAdd()
{
    CFieldDialog dialog(FieldInfo{}, DialogOwner(m_form));
    if (Prompter().RunDialog(dialog) == QDialog::Accepted) {
        m_definition.AddField(dialog.Field());
        m_bModified = 1;
    }
    FillList();
}

void CMainTableView::OnEdit()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    const auto index = static_cast<size_t>(row);
    CFieldDialog dialog(m_definition.fields[index], DialogOwner(m_form));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    const FieldInfo& field = dialog.Field();
    m_definition.ReplaceField(index, field.type, field.defaultValue, field.allowNull);
    m_bModified = 1;
    FillList();
}

void CMainTableView::OnDelete()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    m_definition.DropField(static_cast<size_t>(row));
    m_bModified = 1;
    FillList();
}

void CMainTableView::OnKey()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    m_definition.ToggleKey(static_cast<size_t>(row));
    m_bModified = 1;
    FillList();
}

void CMainTableView::OnBuild()
{
    const TableScript built = m_definition.BuildScript(m_nameBox->text().toStdString());
    for (const std::string& message : built.messages)
        Prompter().Message(m_form, QString::fromStdString(message), QString(), EButtons::Ok);
    if (!built.script)
        return;
    App().tabs->OpenQuery(*built.script);
    if (built.createMode)
        m_bModified = 0;
}

void CMainTableView::FillList()
{
    m_list->setRowCount(0);
    m_list->setRowCount(static_cast<int>(m_definition.fields.size()));
    int row = 0;
    for (const FieldInfo& field : m_definition.fields) {
        QTableWidgetItem* name = Cell(field.name);
        name->setIcon(LoadIcon(field.isKey ? IDI_FIELD_KEY : IDI_FIELD_PLAIN));
        m_list->setItem(row, 0, name);
        m_list->setItem(row, 1, Cell(field.type));
        m_list->setItem(row, 2, Cell(field.allowNull ? "yes" : "no"));
        m_list->setItem(row, 3, Cell(field.defaultValue));
        ++row;
    }
    FitColumns(*m_list);
}
