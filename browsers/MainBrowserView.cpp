/*
 * Runs a browser tab in which a filtered name list on the left decides what the detail grid on the
 * right shows. Names go from the kind's names source through FillObjectList into the list, and a
 * selection change there signals UpdateDetails, which reads the details through ReadCatalogue. A
 * source that gets the exact names later hands them to ShowExactNames. CreateView must run before
 * anything that reads or fills the lists, because the widgets do not exist until then.
 */
#include "browsers/MainBrowserView.h"

#include "browsers/DBLeftView.h"
#include "browsers/FilterBox.h"
#include "db/Catalogue.h"
#include "db/DBSession.h"
#include "ui/CommandIds.h"
#include "ui/CommandTable.h"
#include "ui/GreenPane.h"
#include "ui/IFrame.h"
#include "ui/Prompter.h"
#include "ui/ReportGrid.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>


namespace {

// The QPointer turns null when a parent has already deleted the widget, and deleting null does
// nothing, so no widget is deleted twice.
template <typename T>
void DeleteWidget(QPointer<T>& widget)
{
    delete widget.data();
}

} // namespace

// The kind is held by reference and must outlive the view. The command and names-source callbacks
// capture this, so the view must stay at one address.
CMainBrowserView::CMainBrowserView(const CBrowserKind& kind, const CBrowserContext& context)
    : m_kind(kind),
      m_context(context),
      m_commands{
          {ID_ELEMENT_BROWSE, {}, [this] { OnBrowse(); }},
          {ID_ELEMENT_CREATE, {}, [this] { OnCreate(); }},
          {ID_ELEMENT_EDIT, {}, [this] { RunOnSelection(ID_ELEMENT_EDIT, m_kind.edit); }},
          {ID_ELEMENT_DROP, {}, [this] { RunOnSelection(ID_ELEMENT_DROP, m_kind.drop); }},
          {ID_ELEMENT_IMPORT, {}, [this] { RunOnSelection(ID_ELEMENT_IMPORT, m_kind.import); }},
          {ID_ELEMENT_REFRESH, {}, [this] { Refresh(); }},
          {ID_EDIT_FIND, {}, [this] {
               m_filter->setFocus(Qt::ShortcutFocusReason);
               // With the old filter text selected, typing replaces it.
               m_filter->selectAll();
           }},
      },
      m_names(kind.names({context.session,
                          [this](NamesRead read, std::vector<std::string>& names) { return ReadNames(read, names); },
                          [this](const std::vector<std::string>& names) { ShowExactNames(names); }}))
{
}

// The list goes first: it is the context object of the connections whose lambdas use this, so none
// of them can run while the other widgets are deleted.
CMainBrowserView::~CMainBrowserView()
{
    DeleteWidget(m_list);
    DeleteWidget(m_listPane);
    DeleteWidget(m_leftSide);
    DeleteWidget(m_details);
    DeleteWidget(m_detailPane);
    DeleteWidget(m_splitter);
}

void CMainBrowserView::CreateView(QWidget* host)
{
    m_splitter = new QSplitter(Qt::Horizontal, host);
    m_splitter->setChildrenCollapsible(false);

    // The left side: the filter box, the "matches nothing" line while it shows, the object list.
    m_leftSide = new QWidget(m_splitter);
    auto* leftLayout = new QVBoxLayout(m_leftSide);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_listPane = new CGreenPane(m_leftSide);
    m_list = new CDBLeftView(m_context.frame, m_kind.rowIcon, m_kind.noun, m_listPane);
    // The list as context object ends the connection together with the list.
    QObject::connect(m_list, &CDBLeftView::SelectedNameChanged, m_list, [this] { UpdateDetails(); });
    m_filter = new CFilterBox(m_list, m_leftSide);
    m_filter->setObjectName(QStringLiteral("filter"));
    const QString filterName = QStringLiteral("Filter %1").arg(QString::fromUtf8(m_kind.noun));
    m_filter->setPlaceholderText(filterName);
    m_filter->setAccessibleName(filterName);
    m_noMatch = new QLabel(m_leftSide);
    m_noMatch->setObjectName(QStringLiteral("noMatch"));
    m_noMatch->setContentsMargins(4, 2, 4, 2);
    m_noMatch->hide();
    leftLayout->addWidget(m_filter);
    leftLayout->addWidget(m_noMatch);
    leftLayout->addWidget(m_listPane, 1);
    // The filter must reach the list first, as ShowNoMatch counts the rows that are left.
    QObject::connect(m_filter, &QLineEdit::textChanged, m_list, [this](const QString& text) {
        m_list->SetFilter(text);
        ShowNoMatch();
    });
    QWidget::setTabOrder(m_filter, m_list);
    // This wrapper stays in the splitter while the detail pane comes and goes inside it, so the
    // bar does not move with the selection.
    m_rightSide = new QWidget(m_splitter);
    m_rightLayout = new QVBoxLayout(m_rightSide);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_detailPane = new CGreenPane(m_rightSide);
    m_details = new CReportGrid(m_detailPane);
    m_details->Model().SetHeaders({m_kind.detailHeaders.begin(), m_kind.detailHeaders.end()});
    m_details->FitColumns();
    m_detailPane->hide();

    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_list->setFont(font);
    m_details->setFont(font);

    // The order of adding gives the left side index 0 and the right side index 1, which the
    // stretch factors and sizes below rely on.
    m_splitter->addWidget(m_leftSide);
    m_splitter->addWidget(m_rightSide);
    // A browser that becomes current has the keyboard in its object list.
    m_splitter->setFocusProxy(m_list);
    // The bar keeps its distance from the left edge; the right pane takes the change.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    m_listPane->SetClient(m_list, true);
    m_detailPane->SetClient(m_details, true);

    const QRect client = host->rect();
    m_splitter->setGeometry(0, 0, client.width(), client.height());
    // A quarter of the host's width goes to the list: 1000 pixels are split into 250 and 750.
    const int bar = client.width() / 4;
    m_splitter->setSizes({bar, client.width() - bar});
}

QWidget* CMainBrowserView::GetViewWindow() { return m_splitter; }

void CMainBrowserView::Refresh()
{
    FillObjectList();
    UpdateDetails();
}

void CMainBrowserView::RefreshKeepingSelection()
{
    KeepSelection([this] { FillObjectList(); });
}

// The name is copied before the fill, which leaves no row selected. UpdateDetails is called
// directly when there was no name or it is no longer shown, because no selection signal would then
// bring the details up to date.
void CMainBrowserView::KeepSelection(const std::function<void()>& fill)
{
    std::string selected;
    GetSelectedName(selected);
    fill();
    // A name selected again shows its details through the list's signal.
    if (selected.empty() || !SelectName(selected))
        UpdateDetails();
}

// Compares the exact bytes, case included, and sees only the rows shown: a name the filter hides
// is not found.
bool CMainBrowserView::SelectName(const std::string& name)
{
    for (int row = 0; row < m_list->Model().RowCount(); ++row) {
        if (m_list->Model().Cell(row, 0).bytes == name) {
            m_list->selectRow(row);
            return true;
        }
    }
    return false;
}

// Without a selected name this does nothing and shows no message, unlike RunOnSelection.
void CMainBrowserView::OnBrowse()
{
    if (!m_kind.browse) {
        TellNotAvailable(ID_ELEMENT_BROWSE);
        return;
    }
    std::string name;
    GetSelectedName(name);
    if (!name.empty())
        m_kind.browse(m_kind, m_context, name);
}

void CMainBrowserView::OnCreate()
{
    if (m_kind.create)
        m_kind.create(m_kind, m_context);
    else
        TellNotAvailable(ID_ELEMENT_CREATE);
}

// The selection is checked before the verb, so with nothing selected the message box appears even
// for a kind that lacks the verb. A selected row with an empty name counts as no selection.
void CMainBrowserView::RunOnSelection(uint16_t id,
                                      void (*verb)(const CBrowserKind&, CBrowserContext&, const std::string&))
{
    std::string name;
    GetSelectedName(name);
    if (name.empty()) {
        Prompter().Message(m_context.frame.GetFrameWindow(), QStringLiteral("Nothing is selected"), QString(),
                           EButtons::Ok);
        return;
    }
    if (verb)
        verb(m_kind, m_context, name);
    else
        TellNotAvailable(id);
}

void CMainBrowserView::TellNotAvailable(uint16_t id)
{
    std::string caption = CommandCaption(id);
    // "Import..." is "Import" here.
    if (caption.ends_with("..."))
        caption.resize(caption.size() - 3);
    m_context.frame.SetStatusText(caption + " is not available for " + m_kind.noun);
}

CDBLeftView* CMainBrowserView::ObjectList() const { return m_list; }
CReportGrid* CMainBrowserView::DetailList() const { return m_details; }
CGreenPane* CMainBrowserView::ListPane() const { return m_listPane; }
CFilterBox* CMainBrowserView::FilterBox() const { return m_filter; }
QLabel* CMainBrowserView::NoMatchLabel() const { return m_noMatch; }
CGreenPane* CMainBrowserView::DetailPane() const { return m_detailPane; }

// The callback may run twice, so it has to reset its output at the start of each run, as those in
// ReadNames and UpdateDetails do. The second run happens only when the session was lost and
// Reconnect succeeded; any other failure is reported at once.
bool CMainBrowserView::ReadCatalogue(const std::function<bool(CCatalogue&, std::string&)>& read)
{
    CCatalogue catalogue(m_context.session);
    std::string error;
    if (read(catalogue, error))
        return true;
    // The reads have no side effects: after a broken connection, one more try on a new one.
    if (m_context.session.WasLost()) {
        if (!m_context.session.Reconnect()) {
            m_context.frame.SetStatusText(m_context.session.GetErrorText());
            return false;
        }
        m_context.frame.SetStatusText("Reconnected to the server");
        if (read(catalogue, error))
            return true;
    }
    m_context.frame.SetStatusText(error);
    return false;
}

bool CMainBrowserView::ReadNames(NamesRead read, std::vector<std::string>& names)
{
    return ReadCatalogue([&](CCatalogue& catalogue, std::string& error) {
        names.clear();
        if (read(catalogue, names))
            return true;
        // A NamesRead returns no error text of its own, so the reason is taken from the session.
        error = m_context.session.GetErrorText();
        return false;
    });
}

void CMainBrowserView::FillObjectList()
{
    std::vector<std::string> names;
    m_names->Fill(names);
    m_list->Fill(m_context.session.GetDatabase(), names);
    ShowNoMatch();
}

void CMainBrowserView::ShowNoMatch()
{
    // An empty list without a filter is not a failed match, so the line stays hidden then.
    const bool none = !m_list->Filter().isEmpty() && m_list->Model().RowCount() == 0;
    // Passing both texts to one arg call fills the places in a single pass, so a "%1" typed into
    // the filter is shown as typed.
    if (none)
        m_noMatch->setText(QStringLiteral("No %1 match \"%2\"").arg(QString::fromUtf8(m_kind.noun), m_list->Filter()));
    m_noMatch->setVisible(none);
}

// Returning early when the names agree leaves the rows, the selection and the scroll position
// untouched.
void CMainBrowserView::ShowExactNames(const std::vector<std::string>& names)
{
    // The list sorts its names: it is right when it holds the exact ones in any order.
    if (m_list->HoldsNames(m_context.session.GetDatabase(), names))
        return;
    QScrollBar* scroll = m_list->verticalScrollBar();
    const int scrolled = scroll->value();
    KeepSelection([&] {
        m_list->Fill(m_context.session.GetDatabase(), names);
        ShowNoMatch();
        // Restored after the rebuild and before the old name is selected again; the scroll bar
        // limits a value beyond its range.
        scroll->setValue(scrolled);
    });
}

void CMainBrowserView::UpdateDetails()
{
    std::string name;
    GetSelectedName(name);
    if (name.empty()) {
        m_rightLayout->removeWidget(m_detailPane);
        m_detailPane->hide();
        return;
    }
    m_detailPane->show();
    // The pane is still in the layout when the selection moves from one name to another; the test
    // keeps it from being added again.
    if (m_rightLayout->indexOf(m_detailPane) < 0)
        m_rightLayout->addWidget(m_detailPane);
    std::vector<CResultRow> rows;
    // The result is not needed: ReadCatalogue has put the reason for a failure in the status bar,
    // and the grid takes what the last attempt left in rows, never the previous object's rows.
    ReadCatalogue([&](CCatalogue& catalogue, std::string& error) {
        rows.clear();
        return m_kind.details(catalogue, name, rows, error);
    });
    m_details->Model().SetRows(std::move(rows));
    m_details->FitColumns();
}

bool CMainBrowserView::GetSelectedName(std::string& name) const
{
    return m_list->GetSelectedName(name);
}
