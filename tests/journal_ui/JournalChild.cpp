/*
 * Runs the whole application without a screen, driven by scripted dialog answers, and reports on
 * stdout in lines. In type mode the first dialog starts the typing of one query tab per argument,
 * and "ready" with the texts follows once each tab has been written to the journal; the
 * application then keeps running. In restore mode the question is answered yes or no, the
 * questions asked and the restored texts are printed, and the frame is closed. Both modes set up
 * their handlers before RunTabulant starts and do their work from its event loop.
 */
#include "tests/journal_ui/JournalChild.h"

#include "app/MainFrame.h"
#include "journal/ui/JournalKeeper.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "tests/support/ScriptedPrompter.h"
#include "ui/CloseTabsDlg.h"
#include "ui/CommandIds.h"
#include "ui/TabManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

// Texts are printed in hex so that a line feed inside one cannot break the line format: "A\n"
// becomes 410a. The bytes are read as unsigned char, since a negative char would index before the
// digits.
std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Takes two digits at a time and drops an odd last one: "410" gives the single byte 41. std::stoi
// throws on a pair that starts with no hex digit.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

namespace {

CMainFrame* Frame()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrame*>(widget))
            return frame;
    return nullptr;
}

std::vector<CMainSQLView*> QueryTabs(CMainFrame& frame)
{
    std::vector<CMainSQLView*> views;
    for (const auto& view : frame.Tabs().Views())
        if (auto* query = dynamic_cast<CMainSQLView*>(view.get()))
            views.push_back(query);
    return views;
}

// Does not flush; the callers do so after their last line.
void PrintTexts(CMainFrame& frame)
{
    for (CMainSQLView* view : QueryTabs(frame))
        std::printf("text %s\n", ToHex(view->Editor()->GetText()).c_str());
}

// Types the text with key events; a line feed is the Return key.
void Type(QWidget* editor, const std::string& text)
{
    for (const QChar c : QString::fromUtf8(text)) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(editor, Qt::Key_Return);
            continue;
        }
        // The key code is 0 and only the event's text carries the character, so characters without
        // a key of their own can be typed too.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
    }
}

void TypeTabs(std::vector<std::string> texts)
{
    CMainFrame* frame = Frame();
    CJournalKeeper* journal = frame ? frame->Journal() : nullptr;
    if (!journal) {
        std::printf("no journal\n");
        std::fflush(stdout);
        QApplication::exit(3);
        return;
    }
    // No event is handled while typing, so every tab's write follows its last key.
    for (const std::string& text : texts) {
        frame->OnCommand(ID_DB_SHOW_QUERY);
        // Takes the last query tab as the one the command has just opened.
        Type(QueryTabs(*frame).back()->Editor(), text);
    }
    // Shared because the handler below runs long after this function has returned.
    auto written = std::make_shared<std::set<qint64>>();
    const size_t tabs = texts.size();
    QObject::connect(journal, &CJournalKeeper::TabWritten, frame, [frame, written, tabs](qint64 tab) {
        // Lets "ready" through once. With two tabs, the first write makes the size 1 and returns,
        // a second write of the same tab is no new entry, the other tab makes it 2 and prints, and
        // later writes stop at the first test.
        if (written->size() >= tabs || !written->insert(tab).second || written->size() < tabs)
            return;
        std::printf("ready\n");
        PrintTexts(*frame);
        std::fflush(stdout);
    });
}

} // namespace

void DiscardAll(QDialog& dialog)
{
    if (auto* question = dynamic_cast<CCloseTabsDlg*>(&dialog))
        question->DiscardButton()->click();
}

int RunJournalChild(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CScriptedPrompter prompter;
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "type") {
        // The handler takes a copy of the texts, as this vector is gone before RunTabulant starts.
        std::vector<std::string> texts(argv + 3, argv + argc);
        // The connect dialog is the first one; typing starts after it.
        prompter.OnDialog([texts](QDialog&) { QTimer::singleShot(0, [texts] { TypeTabs(texts); }); });
    } else if (mode == "restore") {
        // Queued before the run, so the answer is there when the question comes; anything but "no"
        // means yes.
        prompter.Answer(argc > 3 && std::string(argv[3]) == "no" ? IDNO : IDYES);
        prompter.OnDialog([&prompter](QDialog&) {
            // The zero timer lets the dialog handler return first; the work then runs from the
            // event loop.
            QTimer::singleShot(0, [&prompter] {
                for (const QString& asked : prompter.Texts())
                    std::printf("asked %s\n", ToHex(asked.toStdString()).c_str());
                CMainFrame* frame = Frame();
                PrintTexts(*frame);
                std::fflush(stdout);
                // Closing asks once for many modified tabs, or once for one:
                // each answer closes without saving.
                prompter.OnDialog(DiscardAll);
                prompter.Answer(IDNO);
                frame->close();
            });
        });
    } else {
        std::fprintf(stderr, "unknown child mode\n");
        return 2;
    }
    return RunTabulant();
}
