/*
 * Builds the main window and carries each command from its action to whatever handles it. The tool
 * bar and shortcut actions send their command id to the frame as an event; OnCommand handles it
 * there, opens a browser or hands it to the active view. Tabs are pages of the tab host, found
 * again by their view's window, and a change of the current tab refreshes which commands are
 * enabled. The journal is optional, so code that uses it tests for null first. The run functions
 * at the end own the configuration and the session, which outlive the frame, and wait in an event
 * loop until the frame reports that it closed.
 */
#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/ConnectWithDialog.h"
#include "app/TabHost.h"
#include "ui/TabManager.h"
#include "app/TabOpener.h"
#include "browsers/BrowserKind.h"
#include "browsers/MainBrowserView.h"
#include "config/Settings.h"
#include "config/XmlConfig.h"
#include "journal/StateStore.h"
#include "journal/ui/HistoryDlg.h"
#include "journal/ui/JournalKeeper.h"
#include "sql/MainSQLView.h"
#include "db/ConnectOptions.h"
#include "db/DBSession.h"
#include "ui/CommandEvent.h"
#include "ui/CommandKeys.h"
#include "ui/CommandMenu.h"
#include "ui/CommandTable.h"
#include "ui/DeferredIconStyle.h"
#include "ui/GreenPane.h"
#include "ui/IView.h"
#include "ui/Icons.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <utility>

// An empty statePath leaves m_journal null: no history, and no offer to restore tabs. The opener
// is built from the tab manager and the journal, and the journal from m_bKeepTabs, so the class
// must declare these members in that order of need, because C++ initialises them in declaration
// order.
CMainFrame::CMainFrame(CXmlConfig& config, CDBSession& session, const std::string& statePath, QWidget* parent)
    : QMainWindow(parent),
      m_config(config),
      m_session(session),
      m_bKeepTabs(ReadKeepTabs(config)),
      m_journal(statePath.empty() ? nullptr : std::make_unique<CJournalKeeper>(*this, statePath, m_bKeepTabs)),
      m_tabs(std::make_unique<CTabManager>(*this)),
      m_opener(std::make_unique<CTabOpener>(*this, *m_tabs, session, m_journal.get(), m_journal.get(),
                                            ReadResultSettings(config))),
      m_editorFont(QStringLiteral("Courier New"), 10)
{
    // The hint makes Qt choose another typewriter font where Courier New is not installed.
    m_editorFont.setStyleHint(QFont::TypeWriter);

    setWindowTitle(QStringLiteral("Tabulant"));
    setWindowIcon(LoadIcon(IDI_PROGRAM));
    // Two thirds of the usable area each way: 1920 by 1080 gives a window of 1280 by 720. Without
    // a screen the default size stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 2 / 3);
    CreateMenus();
    CreateToolBar();
    CreateShortcuts();

    m_statusLabel = new CElidedLabel(QStringLiteral("Ready"));
    statusBar()->addWidget(m_statusLabel, 1);
    m_encryptionLabel = new QLabel;
    m_encryptionLabel->setAccessibleName(QStringLiteral("Encryption"));
    statusBar()->addPermanentWidget(m_encryptionLabel);
    // A configuration file that was refused stays marked: it is not written over.
    SetMark("config", m_config.Refusal());

    CreateTabHost();

    // Comes after the menus, tool bar and shortcuts have filled m_actions. No tab is open yet, so
    // the commands that belong to views start disabled.
    UpdateCommandStates();
    if (!m_journal) {
        // Posted, not run here, so that the connect dialog waits until the constructor is done and
        // events are being handled.
        PostCommand(this, ID_DB_CONNECT);
        return;
    }
    // The state database opens once the window shows; the restore offer
    // comes first, the connect dialog follows it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_journal->StartNotice().empty())
                SetStatusText(m_journal->StartNotice());
            m_journal->OfferRestore(this, [this](const CJournalTab& tab) { m_opener->RestoreQuery(tab); });
            PostCommand(this, ID_DB_CONNECT);
        },
        Qt::QueuedConnection);
}

CMainFrame::~CMainFrame()
{
    // The opener holds the tab manager and the journal, so it goes first, and the journal last.
    // This runs while the child widgets still exist. reset() clears the pointer before it deletes,
    // so the currentChanged handler already finds m_tabs null while the tabs go away.
    m_opener.reset();
    m_tabs.reset();
    m_journal.reset();
}

// The frame owns the action. Its id is kept as the action's data and also captured by the handler,
// which sends the command back to the frame.
QAction* CMainFrame::CommandAction(uint16_t id, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(this, id); });
    return action;
}

// RunMainFrame shows the frame before its loop starts, so the journal is told to begin opening
// ahead of the queued start notice and restore offer.
void CMainFrame::showEvent(QShowEvent* event)
{
    if (m_journal)
        m_journal->BeginOpening();
    QMainWindow::showEvent(event);
}

void CMainFrame::CreateMenus()
{
    for (const CMenuDef& def : kMenus) {
        QMenu* menu = BuildCommandMenu(def, this, this);
        menuBar()->addMenu(menu);
        // While a menu is open the status bar is left to the status tips. On closing, the last tip
        // is cleared before the label returns.
        connect(menu, &QMenu::aboutToShow, this, [this] { m_statusLabel->hide(); });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            statusBar()->clearMessage();
            m_statusLabel->show();
        });
        for (QAction* action : menu->actions()) {
            // An action without data, such as a separator, reads as 0 and is no command.
            const uint16_t id = action->data().value<uint16_t>();
            if (id == 0)
                continue;
            // UpdateCommandStates and OnKeepTabs reach actions through this container, so one left
            // out would keep a stale state.
            m_actions.emplace(id, action);
            if (id == ID_APP_ABOUT)
                action->setStatusTip(QStringLiteral("Show the program's name and description"));
            if (id == ID_DB_KEEP_TABS) {
                action->setCheckable(true);
                action->setChecked(m_bKeepTabs);
            }
        }
    }
}

void CMainFrame::CreateToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Tool bar"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 15));
    for (const uint16_t id : kToolBar) {
        // A zero in the table stands for a separator.
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        const QString caption = QString::fromStdString(CommandCaption(id));
        QAction* action = CommandAction(id, caption);
        action->setIcon(LoadIcon(id));
        // Only the first key is shown, spelled as the platform does. The tool bar's action is not
        // given the shortcut itself, since a menu item or a frame action already carries it.
        if (const QList<QKeySequence> keys = CommandKeys(id); !keys.isEmpty())
            action->setToolTip(caption + QStringLiteral(" (") + keys.constFirst().toString(QKeySequence::NativeText) +
                               QLatin1Char(')'));
        bar->addAction(action);
        m_actions.emplace(id, action);
    }
}

// The menu items carry their own keys; the frame holds those of the commands in no menu.
void CMainFrame::CreateShortcuts()
{
    for (const CCommandKeys& keys : kCommandKeys) {
        // Two enabled actions with the same key in one window are ambiguous to Qt, and neither
        // would be triggered.
        if (InAnyMenu(keys.id))
            continue;
        QAction* action = CommandAction(keys.id, {});
        action->setShortcuts(CommandKeys(keys.id));
        // A shortcut works only while its action belongs to a widget; adding it to the frame makes
        // it live without showing it anywhere.
        addAction(action);
        m_actions.emplace(keys.id, action);
    }
}

void CMainFrame::CreateTabHost()
{
    m_pane = new CGreenPane(this);
    m_tabHost = new CTabHost(m_pane);
    m_tabHost->setAutoFillBackground(true);
    // When the current tab is closed, its right neighbour becomes current.
    m_tabHost->tabBar()->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
    connect(m_tabHost, &QTabWidget::tabCloseRequested, this,
            [this](int index) { m_tabs->CloseTab(m_tabHost->widget(index)); });

    // Also emitted when the last tab goes. There is then no widget to focus, but the commands are
    // still refreshed and become disabled.
    connect(m_tabHost, &QTabWidget::currentChanged, this, [this](int) {
        if (QWidget* view = m_tabHost->currentWidget())
            view->setFocus();
        // Not while the tabs go away with the frame.
        if (m_tabs)
            UpdateCommandStates();
    });

    m_pane->SetClient(m_tabHost, true);
    m_pane->m_nMargin = -2;
    setCentralWidget(m_pane);
}

QTabWidget* CMainFrame::TabHost() const { return m_tabHost; }

QWidget* CMainFrame::GetActiveViewWindow() { return m_tabHost->currentWidget(); }

// The two parts are joined without a separator, so a caller puts the space at the end of the text,
// as in "Connection failed ".
void CMainFrame::SetStatusText(const std::string& text, const std::string& detail)
{
    m_statusLabel->setText(QString::fromStdString(text + detail));
}

// Keeps at most one warning icon per key. Text creates the icon or updates the one there; empty
// text removes it, and does nothing when there is none.
void CMainFrame::SetMark(const std::string& key, const std::string& text)
{
    auto found = m_marks.find(key);
    if (text.empty()) {
        if (found != m_marks.end()) {
            // Deleting the label also takes it out of the status bar; the entry must go with it,
            // or the next call would use a dead pointer.
            delete found->second;
            m_marks.erase(found);
        }
        return;
    }
    if (found == m_marks.end()) {
        auto* mark = new QLabel;
        mark->setObjectName(QString::fromStdString("mark-" + key));
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
        mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
        // Position 0 puts a new mark to the left of the earlier ones and of the encryption label.
        statusBar()->insertPermanentWidget(0, mark);
        found = m_marks.emplace(key, mark).first;
    }
    found->second->setToolTip(QString::fromStdString(text));
    // The label shows only a picture, so the text is given to screen readers as its name.
    found->second->setAccessibleName(QString::fromStdString(text));
}

QLabel* CMainFrame::Mark(const std::string& key) const
{
    const auto found = m_marks.find(key);
    return found == m_marks.end() ? nullptr : found->second;
}

void CMainFrame::CreateCloseButton()
{
    auto* close = new QToolButton(m_tabHost);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setVisible(false);
    connect(close, &QToolButton::clicked, this, [this] { m_tabs->CloseActiveTab(); });
    m_tabHost->setCornerWidget(close, Qt::TopRightCorner);
}

void CMainFrame::AddTab(IView& view, const std::string& caption, uint16_t iconId)
{
    // Must come first: the view's window is what addTab receives below.
    view.CreateView(m_tabHost);
    // The close button shows only beside tabs: it is made before the first.
    if (!m_tabHost->cornerWidget(Qt::TopRightCorner))
        CreateCloseButton();
    const int index =
        m_tabHost->addTab(view.GetViewWindow(), LoadIcon(iconId), TabText(QString::fromStdString(caption)));
    // Needs the tab to exist, as it finds it by the view's window. If the view offers no caption
    // of its own, the one passed in stays.
    TitleChanged(view);
    // Qt makes a first tab current inside addTab, so this changes something only when other tabs
    // are open.
    m_tabHost->setCurrentIndex(index);
}

void CMainFrame::RemoveTab(IView& view)
{
    // removeTab takes the page out without deleting it; the view's window remains its owner's to
    // destroy.
    m_tabHost->removeTab(m_tabHost->indexOf(view.GetViewWindow()));
}

void CMainFrame::ActivateView(IView& view) { m_tabHost->setCurrentWidget(view.GetViewWindow()); }

int CMainFrame::ViewIndex(IView& view) { return m_tabHost->indexOf(view.GetViewWindow()); }

void CMainFrame::CommandsChanged(IView& view)
{
    // A view in the background needs nothing here, since its commands are read when its tab
    // becomes current.
    if (GetActiveViewWindow() == view.GetViewWindow())
        UpdateCommandStates();
}

void CMainFrame::TitleChanged(IView& view)
{
    const CTabTitle title = view.TabTitle();
    if (!title.caption.empty())
        m_tabHost->SetTitle(view.GetViewWindow(), QString::fromStdString(title.caption),
                            QString::fromStdString(title.toolTip));
}

// Swaps the tab's icon for the busy one and back. The idle icon is kept under the view's window
// meanwhile; ending work that was never marked busy finds no entry and changes nothing. A view
// without a tab is ignored.
void CMainFrame::SetViewBusy(IView* view, bool busy)
{
    QWidget* window = view->GetViewWindow();
    const int index = m_tabHost->indexOf(window);
    if (index < 0)
        return;
    if (busy) {
        m_idleIcons.emplace(window, m_tabHost->tabIcon(index));
        m_tabHost->setTabIcon(index, LoadIcon(IDI_TAB_BUSY));
    } else if (auto found = m_idleIcons.find(window); found != m_idleIcons.end()) {
        m_tabHost->setTabIcon(index, found->second);
        m_idleIcons.erase(found);
    }
}

void CMainFrame::ObjectsChanged(EObjectKind kind)
{
    // Only a browser that is already open is reloaded; none is opened for the change.
    if (CMainBrowserView* browser = m_opener->FindBrowser(BrowserKindOf(kind)))
        browser->RefreshKeepingSelection();
}

void CMainFrame::SetTitle(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

bool CMainFrame::event(QEvent* event)
{
    // The type must be checked before the cast, which is valid only for command events. Everything
    // else goes on to QMainWindow.
    if (event->type() == CCommandEvent::EventType()) {
        OnCommand(static_cast<CCommandEvent*>(event)->Id());
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

// Tries the frame's own commands first, then the browsers, then the active view. Each handled case
// returns, so a command is carried out once.
void CMainFrame::OnCommand(uint16_t id)
{
    switch (id) {
    case ID_DB_CONNECT:
        OnConnect();
        return;
    case ID_DB_CLOSE_ALL:
        m_tabs->CloseAllTabs();
        return;
    case ID_DB_CLOSE_TAB:
        m_tabs->CloseActiveTab();
        return;
    case ID_TAB_NEXT:
    case ID_TAB_PREVIOUS:
        StepTab(id == ID_TAB_NEXT ? 1 : -1);
        return;
    case ID_APP_MENU_BAR:
        // Activating the first menu title lets the menu bar be used from the keyboard.
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().constFirst());
        return;
    case ID_DB_SHOW_QUERY:
        m_opener->OpenQuery({});
        return;
    case ID_DB_NEW_TABLE:
        m_opener->OpenEditor(EObjectKind::Table, {});
        return;
    case ID_DB_NEW_VIEW:
        m_opener->OpenEditor(EObjectKind::View, {});
        return;
    case ID_DB_NEW_ROUTINE:
        m_opener->OpenEditor(EObjectKind::Routine, {});
        return;
    case ID_APP_ABOUT:
        OnAbout();
        return;
    case ID_APP_EXIT:
        // Goes through closeEvent, so leaving by command can be refused just as closing the window
        // can.
        close();
        return;
    case ID_QUERY_HISTORY:
        OnHistory();
        return;
    case ID_DB_KEEP_TABS:
        OnKeepTabs();
        return;
    case ID_EDIT_COPY:
        SendToFocusWidget("copy()");
        return;
    case ID_EDIT_CUT:
        SendToFocusWidget("cut()");
        return;
    case ID_EDIT_PASTE:
        SendToFocusWidget("paste()");
        return;
    case ID_EDIT_UNDO:
        SendToFocusWidget("undo()");
        return;
    default:
        break;
    }
    if (const CBrowserKind* kind = BrowserKindShownBy(id)) {
        m_opener->ShowBrowser(*kind);
        return;
    }
    // The query, element and field commands belong to the active view, when it takes them.
    if (IView* view = m_tabs->ActiveView())
        view->RunCommand(id);
}

// Touches only the commands listed in kViewCommands; the others stay as they are. Without an
// active view, every listed command is disabled.
void CMainFrame::UpdateCommandStates()
{
    IView* view = m_tabs->ActiveView();
    for (const uint16_t id : kViewCommands) {
        const bool enabled = view && view->IsCommandEnabled(id);
        const auto [first, last] = m_actions.equal_range(id);
        for (auto it = first; it != last; ++it)
            it->second->setEnabled(enabled);
    }
}

void CMainFrame::StepTab(int step)
{
    const int count = m_tabHost->count();
    // Adding count keeps the remainder from going negative: with three tabs, a step back from 0
    // gives (0 - 1 + 3) % 3 = 2, and a step on from 2 gives 6 % 3 = 0. The test also keeps count
    // from being zero here.
    if (count > 1)
        m_tabHost->setCurrentIndex((m_tabHost->currentIndex() + step + count) % count);
}

void CMainFrame::OnConnect()
{
    // The first Connect, posted at start-up, may go straight to the command line's login.
    const bool start = !std::exchange(m_started, true);
    const bool connected = start ? ConnectAtStart(m_session, m_config, *this, this, m_startLogin)
                                 : ConnectWithDialog(m_session, m_config, *this, this);
    // Comes before the return because a failed attempt also replaces the session, and the label
    // would otherwise describe the old connection.
    ShowEncryption();
    if (!connected)
        return;
    // Hidden, the pane does not paint each step while the browsers change. Hiding also takes the
    // focus away from its widgets, so it is set again afterwards.
    m_pane->hide();
    m_opener->ShowBrowsersOfNewDatabase();
    m_pane->show();
    if (QWidget* view = GetActiveViewWindow())
        view->setFocus();
}

// The label is empty without a connection. An empty cipher means the connection is not encrypted;
// otherwise the protocol version and cipher are shown, and the tool tip tells what the chosen TLS
// mode checks.
void CMainFrame::ShowEncryption()
{
    const CDBSession& session = m_session;
    QString text;
    QString checks;
    if (session.IsConnected()) {
        const std::string cipher = session.GetTlsCipher();
        text = cipher.empty() ? QStringLiteral("Not encrypted")
                              : QString::fromStdString("Encrypted: " + session.GetTlsVersion() + ", " + cipher);
        if (!cipher.empty())
            checks = QString::fromUtf8(TlsModeChecks(session.GetConnectParams().options.tlsMode));
    }
    // A screen reader hears the state itself, and what was checked.
    m_encryptionLabel->setText(text);
    m_encryptionLabel->setAccessibleName(text.isEmpty() ? QStringLiteral("Encryption") : text);
    m_encryptionLabel->setToolTip(checks);
    m_encryptionLabel->setAccessibleDescription(checks);
}

void CMainFrame::OnAbout()
{
    // Null when no window of the program is active; the frame is the parent then.
    QWidget* active = QApplication::activeWindow();
    CAboutDlg dialog(m_session.GetServerInfo(), active ? active : this);
    Prompter().RunDialog(dialog);
}

void CMainFrame::OnHistory()
{
    if (!m_journal)
        return;
    CHistoryDlg dialog(this, m_journal->HistoryPath(), m_journal->ClosedTabs());
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    // A closed tab returns as a tab of its own, with its file and marked as modified. A picked
    // statement goes into the active query tab, or into a new one when the active view is of
    // another kind or there is none.
    if (dialog.PickedClosedTab()) {
        CJournalTab tab;
        tab.text = dialog.PickedText();
        tab.file = dialog.PickedFile();
        tab.differs = tab.modified = true;
        m_opener->RestoreQuery(tab);
    } else if (auto* query = dynamic_cast<CMainSQLView*>(m_tabs->ActiveView())) {
        query->InsertText(dialog.PickedText());
    } else {
        m_opener->OpenQuery(dialog.PickedText());
    }
}

void CMainFrame::OnKeepTabs()
{
    m_bKeepTabs = !m_bKeepTabs;
    // Brings every action of this command in line with the new setting. setChecked does not emit
    // triggered, so this sends no second command.
    const auto [first, last] = m_actions.equal_range(ID_DB_KEEP_TABS);
    for (auto it = first; it != last; ++it)
        it->second->setChecked(m_bKeepTabs);
    if (m_journal)
        m_journal->SetKeepTabs(m_bKeepTabs);
    // The new setting is already in force for this run, and stays so when saving fails.
    WriteKeepTabs(m_config, m_bKeepTabs);
    if (!m_config.SaveToFile("config"))
        SetStatusText("The setting could not be saved. " + m_config.GetErrorText());
}

void CMainFrame::SendToFocusWidget(const char* slot)
{
    QWidget* focus = QApplication::focusWidget();
    // indexOfMethod needs the full signature, invokeMethod the bare name, so "copy()" is cut to
    // "copy". A focused widget without such a method is left alone.
    if (focus && focus->metaObject()->indexOfMethod(slot) >= 0)
        QMetaObject::invokeMethod(focus, QByteArray(slot).chopped(2).constData());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The journal hears of the exit before the tabs close, and then either ExitRefused, when the
    // tabs do not all close and the window stays, or SessionEnded. A new way out of this function
    // must keep that pairing.
    if (m_journal)
        m_journal->BeginExit();
    if (!m_tabs->CloseAllTabs()) {
        if (m_journal)
            m_journal->ExitRefused();
        event->ignore();
        return;
    }
    if (m_journal)
        m_journal->SessionEnded();
    event->accept();
    emit Closed();
}

int RunMainFrame(CXmlConfig& config, CDBSession& session, const SLoginOverrides& startLogin,
                 const std::string& status)
{
    CMainFrame frame(config, session, CStateStore::DefaultPath());
    // Must be set before the loop runs, because the first Connect reads it.
    frame.SetStartLogin(startLogin);
    // Asking for the window id makes Qt create the native window now; without it windowHandle()
    // could still be null.
    frame.winId();
    if (!frame.windowHandle())
        return 0;
    frame.show();
    // This text may be replaced once the loop runs, when the journal has a start notice.
    if (!status.empty())
        frame.SetStatusText(status);
    QEventLoop loop;
    QObject::connect(&frame, &CMainFrame::Closed, &loop, &QEventLoop::quit);
    loop.exec();
    return 0;
}

int RunTabulant(const SLoginOverrides& startLogin)
{
    // The test keeps a second call from wrapping the style again.
    if (!qobject_cast<CDeferredIconStyle*>(QApplication::style()))
        QApplication::setStyle(new CDeferredIconStyle(QApplication::style()));
    CXmlConfig config;
    CDBSession session;
    // A refused configuration file is told once the window shows.
    const std::string configStatus = config.LoadStartup();
    return RunMainFrame(config, session, startLogin, configStatus);
}
