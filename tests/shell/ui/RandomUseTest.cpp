// Random use of the program: the main window started on a user's copy of a
// shipped example, and a seeded run of what a user does across the windows
// that open from it: menu items, keys (Escape and Enter among them) as the
// window system delivers them, clicks on buttons, lists and grids, text
// typed, windows closed from their frame, the focus taken to another
// window, and every question answered with one of its own buttons at
// random. A question turns the event loop as a modal one does (the focus
// leaves, timers and deletions come), and a window a command shows modally
// gets the next actions while it is up.
//
// The step guard is on (the window tests' main turns it on): a command
// entered inside another, or a window destroyed while one of its commands
// runs, stops the test at once, naming both and the seed; under the
// sanitizers a freed read does. Left out: the exit (File > Exit Program, the
// main window's close box) ends the program. No device answers on any port,
// and a wait inside a device exchange passes at once without turning the
// event loop: Current Readings, which read until they are stopped, then
// keep the user out, so a long run that starts them may not end.
//
// ZEPHLOG_RANDOM_STEPS sets the number of actions per seed (a few hundred by
// default), ZEPHLOG_RANDOM_SEED the first seed; ZEPHLOG_RANDOM_LOG=1 lists
// every action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcutEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "MainWindowOn.h"
#include "core/ConfigFile.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/StepGate.h"
#include "platform/QtSerialPorts.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Waits pass at once; what a command leaves for later goes on from the
// event loop, as the program's clock has it.
struct LoopClock : test::FakeClock {
    void after(double s, std::function<void()> then) override
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [this, s, then = std::move(then)] {
            seconds += s;
            then();
        });
    }
};

bool ownWindow(const QWidget* w) { return std::string_view(typeid(*w).name()).starts_with("N2zl"); }

std::string nameOf(const QObject* o)
{
    std::string n = o->metaObject()->className();
    if (!o->objectName().isEmpty()) n += " " + o->objectName().toStdString();
    return n;
}

// The menu items a user can reach in `bar`: enabled and shown, in menus
// that are.
void reachable(const QList<QAction*>& actions, std::vector<QAction*>& out)
{
    for (QAction* a : actions) {
        if (!a->isEnabled() || !a->isVisible() || a->isSeparator()) continue;
        if (QMenu* m = a->menu()) reachable(m->actions(), out);
        else out.push_back(a);
    }
}

// The modal windows shown, each with the number of commands running when
// it was shown: its event loop turns for the user while just as many run.
class ModalWindows : public QObject {
public:
    explicit ModalWindows(const StepGate& gate) : gate_(gate) { qApp->installEventFilter(this); }
    ~ModalWindows() override { qApp->removeEventFilter(this); }
    // Whether the user may act now: no command runs and no modal window
    // is up, or the commands that run wait for the modal window up.
    bool userMayAct() const
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return gate_.commands() == 0;
        for (const auto& [w, commands] : shown_)
            if (w == modal) return commands == gate_.commands();
        return false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->isModal()) {
                std::erase_if(shown_, [w](const auto& m) { return !m.first || m.first == w; });
                shown_.emplace_back(w, gate_.commands());
            }
        }
        return false;
    }

private:
    const StepGate& gate_;
    std::vector<std::pair<QPointer<QWidget>, size_t>> shown_;
};

// Whether a window is still there for the rest of an action (a click's
// release, the next key typed) as it was when the action began: shown,
// with the same modal window up and as many commands running. A window
// system gives what comes after a change to the window that is there then.
class Unchanged {
public:
    Unchanged(const StepGate& gate, QWidget* w)
        : gate_(gate), window_(w), modal_(QApplication::activeModalWidget()), commands_(gate.commands())
    {
    }
    bool operator()() const
    {
        return window_ && window_->isVisible() && window_->windowHandle() &&
               QApplication::activeModalWidget() == modal_ && gate_.commands() == commands_;
    }

private:
    const StepGate& gate_;
    QPointer<QWidget> window_;
    const QWidget* modal_;
    size_t commands_;
};

// Ends the program: not taken.
const char* const kLeftOut[] = {"mnuFilExit"};

class RandomUser {
public:
    RandomUser(unsigned seed, int steps) : random_(seed), seed_(seed), steps_(steps)
    {
        fs::copy(seededFolder(), home_, fs::copy_options::recursive);
        std::string text;
        for (int n = 1; n <= kMaxComPort; ++n) text += "COM" + std::to_string(n) + "=" + folder_.file("no-device") + "\n";
        test::writeFile(home_ + "/" + kComPortsFile, text);
        fs::create_directories(home_ + "/drive-c");
        drives_.drives = {Volume{'C', home_ + "/drive-c", "", "ext4", 500000000000ULL, false}};
        s_.programFolder = home_;
        s_.steps.setFaultReport([this](const std::string& fault) {
            std::fprintf(stderr, "step guard, seed %u, step %d: %s\nthe last actions:\n", seed_, done_, fault.c_str());
            for (const std::string& a : recent_) std::fprintf(stderr, "  %s\n", a.c_str());
            std::fflush(stderr);
            std::abort();
        });
        dialogs_.autoOk = true;
        dialogs_.allowUnusedAnswers("each answer is given as its question is shown");
        dialogs_.onShow = [this](const test::ShownDialog& d) { answer(d); };
        // A user's copy of an example: the program saves it (an example it
        // never writes).
        const std::string examples = resolveProgramPath(home_, "\\zlgdata\\EXAMPLES");
        const std::vector<std::string> cfgs = matchingFiles(examples, "*.cfg");
        const std::string base = cfgs[seed % cfgs.size()].substr(0, cfgs[seed % cfgs.size()].size() - 4);
        const std::string mine = home_ + "/zlgdata/My-Tests/";
        fs::create_directories(mine);
        for (const char* ext : {".dat", ".lap"}) fs::copy_file(examples + "/" + base + ext, mine + base + ext);
        std::string cfg = test::readFile(examples + "/" + base + ".cfg");
        const std::string from = "\\zlgdata\\EXAMPLES\\" + base;
        if (const size_t at = cfg.find(from); at != std::string::npos)
            cfg.replace(at, from.size(), "\\zlgdata\\My-Tests\\" + base);
        test::writeFile(mine + base + ".cfg", cfg);
        ProgramState config;
        config.programFolder = home_;
        config.history.HistFile[0] = mine + base + ".cfg";
        EXPECT_TRUE(SaveLoadConfig(config, dialogs_, 1));
        main_ = test::StartedMainWindow(s_, services_);
        note("started on " + base);
    }

    ~RandomUser()
    {
        // Windows still open are closed as a user leaving them would: a
        // question they ask (an edited spec screen asks whether to keep the
        // change) is declined.
        dialogs_.onShow = [this](const test::ShownDialog& d) {
            if (d.kind != "message") dialogs_.answerCancel();
            else if (d.buttons == MsgButtons::YesNo) dialogs_.answer(MsgAnswer::No);
            else if (d.buttons == MsgButtons::AbortRetryIgnore) dialogs_.answer(MsgAnswer::Abort);
            else if (d.buttons != MsgButtons::OK) dialogs_.answer(MsgAnswer::Cancel);
        };
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != main_.get()) top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs_.onShow = nullptr;
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the actions from the event loop, as the program's own loop
    // delivers the user's; returns once they are done and every modal
    // window is closed.
    void run()
    {
        QEventLoop top;
        top_ = &top;
        QTimer::singleShot(0, &top, [this] { step(); });
        top.exec();
        top_ = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int done() const { return done_; }

private:
    static std::string seededFolder()
    {
        static test::TempFolder folder;
        static const bool seeded = seedProgramFolder(folder.file("zephlog"), test::sourcePath("data"));
        EXPECT_TRUE(seeded);
        return folder.file("zephlog");
    }

    int pick(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void note(const std::string& what)
    {
        recent_.push_back(std::to_string(done_) + ": " + what);
        if (recent_.size() > 40) recent_.pop_front();
        if (std::getenv("ZEPHLOG_RANDOM_LOG")) std::fprintf(stderr, "%u/%d: %s\n", seed_, done_, what.c_str());
    }

    // A question: the focus goes to it, and the event loop turns while it
    // is up, as under a modal question; then one of its own answers.
    void answer(const test::ShownDialog& d)
    {
        note("  asked (" + d.kind + ") " + d.title + ": " + d.text.substr(0, 60));
        {
            QDialog question;
            question.setWindowTitle("question");
            question.setModal(true);
            question.show();
            question.activateWindow();
            ++questions_;
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
            --questions_;
        }
        if (d.kind == "message") {
            std::vector<MsgAnswer> offered;
            switch (d.buttons) {
            case MsgButtons::OK: offered = {MsgAnswer::OK}; break;
            case MsgButtons::OKCancel: offered = {MsgAnswer::OK, MsgAnswer::Cancel}; break;
            case MsgButtons::YesNo: offered = {MsgAnswer::Yes, MsgAnswer::No}; break;
            case MsgButtons::YesNoCancel: offered = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}; break;
            case MsgButtons::RetryCancel: offered = {MsgAnswer::Retry, MsgAnswer::Cancel}; break;
            case MsgButtons::AbortRetryIgnore: offered = {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore}; break;
            }
            // A retry is taken now and then, not forever.
            MsgAnswer a = offered[static_cast<size_t>(pick(static_cast<int>(offered.size())))];
            if (a == MsgAnswer::Retry && ++retries_ > 3) a = offered.back() == MsgAnswer::Retry ? offered.front() : offered.back();
            if (a != MsgAnswer::Retry) retries_ = 0;
            dialogs_.answer(a);
        } else if (d.kind == "input") {
            const char* const texts[] = {"", "1", "2500", "0.5", "-3", "Pulls on the new cam", "x"};
            if (chance(30)) dialogs_.answerCancel();
            else dialogs_.answerText(texts[pick(7)]);
        } else if (d.kind == "open" || d.kind == "save") {
            if (chance(70) || d.name.empty()) dialogs_.answerCancel();
            else dialogs_.answerText((d.text.empty() ? home_ : d.text) + "/" + d.name);
        } else if (d.kind == "folder") {
            if (chance(70)) dialogs_.answerCancel();
            else dialogs_.answerText(home_ + "/drive-c");
        }
    }

    // The program's windows a user sees; with a modal one up, it alone.
    std::vector<QWidget*> windows() const
    {
        if (QWidget* modal = QApplication::activeModalWidget()) return {modal};
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && ownWindow(w) && w->windowHandle()) out.push_back(w);
        // In an order of their own (the application keeps them unordered),
        // so that a seed is the same run every time.
        std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
            return std::make_tuple(std::string(a->metaObject()->className()), a->windowTitle(), a->objectName()) <
                   std::make_tuple(std::string(b->metaObject()->className()), b->windowTitle(), b->objectName());
        });
        return out;
    }

    // An action waits for the one being delivered unless that one showed a
    // modal window whose event loop turns now.
    bool mayAct() const
    {
        // A pop-up menu takes the user's next action, whatever opened it (a
        // menu that runs its own event loop inside a command included).
        if (QApplication::activePopupWidget()) return questions_ == 0;
        return questions_ == 0 && modal_.userMayAct() &&
               (acting_.empty() || QApplication::activeModalWidget() != acting_.back());
    }

    void step()
    {
        // Under a question the user only answers it; the next action waits
        // until no command runs, or until the one running waits for the
        // modal window it showed.
        if (!mayAct()) {
            QTimer::singleShot(0, QCoreApplication::instance(), [this] { step(); });
            return;
        }
        if (done_ >= steps_) {
            windDown();
            return;
        }
        ++done_;
        // The next action comes from whatever event loop turns then: the
        // top one, or a modal window's that this one opens.
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { step(); });
        if (QWidget* popup = QApplication::activePopupWidget()) {
            const bool escape = chance(50);
            note(std::string(escape ? "Escape" : "Enter") + " on the pop-up " + nameOf(popup));
            acting_.push_back(QApplication::activeModalWidget());
            if (popup->windowHandle()) QTest::keyClick(popup->windowHandle(), escape ? Qt::Key_Escape : Qt::Key_Return);
            else popup->hide();
            acting_.pop_back();
            return;
        }
        const std::vector<QWidget*> shown = windows();
        if (shown.empty()) return;
        QWidget* w = shown[static_cast<size_t>(pick(static_cast<int>(shown.size())))];
        if (!w->isActiveWindow() && !QApplication::activeModalWidget() && chance(40)) {
            note("focus to " + nameOf(w));
            w->activateWindow();
            return;
        }
        acting_.push_back(QApplication::activeModalWidget());
        act(w);
        acting_.pop_back();
    }

    void act(QWidget* w)
    {
        const int roll = pick(100);
        if (roll < 35) menuItem(w);
        else if (roll < 55) key(w);
        else if (roll < 85) click(w);
        else if (roll < 92) type(w);
        else closeFromFrame(w);
    }

    void menuItem(QWidget* w)
    {
        std::vector<QAction*> items;
        if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) reachable(bar->actions(), items);
        else if (auto* anyBar = w->findChild<QMenuBar*>()) reachable(anyBar->actions(), items);
        std::erase_if(items, [](QAction* a) {
            for (const char* left : kLeftOut)
                if (a->objectName() == left) return true;
            return false;
        });
        if (items.empty()) {
            key(w);
            return;
        }
        QAction* a = items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
        note("menu " + nameOf(w) + " > " + a->text().toStdString() + " (" + a->objectName().toStdString() + ")");
        // Chosen from its menu: a command of its window.
        QShortcutEvent chosen(QKeySequence(), 0);
        QApplication::sendEvent(a, &chosen);
    }

    void key(QWidget* w)
    {
        static const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Space,
                                       Qt::Key_Down,   Qt::Key_Up,     Qt::Key_Backtab, Qt::Key_1, Qt::Key_Delete};
        const Qt::Key k = keys[pick(10)];
        note("key " + QKeySequence(k).toString().toStdString() + " to " + nameOf(w) +
             (QApplication::focusWidget() ? " at " + nameOf(QApplication::focusWidget()) : std::string()));
        QTest::keyClick(w->windowHandle(), k);
    }

    // A widget of `w` a user can click: shown, enabled, inside the window.
    QWidget* clickable(QWidget* w)
    {
        std::vector<QWidget*> found;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || !c->isEnabled() || c->window() != w) continue;
            if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c) ||
                qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QMenuBar*>(c) ||
                (c->parentWidget() && qobject_cast<QAbstractItemView*>(c->parentWidget())))
                found.push_back(c);
            else if (chance(3))
                found.push_back(c);
        }
        return found.empty() ? nullptr : found[static_cast<size_t>(pick(static_cast<int>(found.size())))];
    }

    void click(QWidget* w)
    {
        QWidget* c = clickable(w);
        if (!c) {
            key(w);
            return;
        }
        QPoint at(pick(std::max(1, c->width())), pick(std::max(1, c->height())));
        if (!qobject_cast<QAbstractItemView*>(c->parentWidget())) at = c->rect().center();
        const QPoint inWindow = c->mapTo(w, at);
        const bool twice = chance(10);
        note(std::string(twice ? "double click " : "click ") + nameOf(c) + " in " + nameOf(w));
        // Each press and release while the window is still there to take
        // it; a second click soon after the first is a double click.
        const Unchanged still(s_.steps, w);
        for (int i = 0; i < (twice ? 2 : 1) && still(); ++i) {
            QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, inWindow);
            if (still()) QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, inWindow);
        }
    }

    void type(QWidget* w)
    {
        static const char* const texts[] = {"12", "abc", "3.5", "-", "Timing +2"};
        const char* text = texts[pick(5)];
        note(std::string("type \"") + text + "\" in " + nameOf(w));
        // Each key while the window is still there to take it.
        const Unchanged still(s_.steps, w);
        for (const char* c = text; *c && still(); ++c)
            QTest::keyClick(w->windowHandle(), *c);
    }

    void closeFromFrame(QWidget* w)
    {
        // The main window's close box ends the program.
        if (w == main_.get()) {
            key(w);
            return;
        }
        note("close box of " + nameOf(w));
        w->windowHandle()->close();
    }

    // Done: every modal window is left, then the loop ends.
    void windDown()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            top_->quit();
            return;
        }
        if (++windDownTries_ > 200) {
            ADD_FAILURE() << "a modal window stays: " << nameOf(modal);
            top_->quit();
            return;
        }
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { step(); });
        note("leaving " + nameOf(modal));
        // Escape, its close box, or one of its buttons (a window without a
        // close box closes when its work is done or stopped).
        acting_.push_back(modal);
        if (windDownTries_ % 3 == 0 || !modal->windowHandle()) modal->close();
        else if (windDownTries_ % 3 == 1) QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        else click(modal);
        acting_.pop_back();
    }

    test::TempFolder folder_;
    std::string home_ = folder_.file("zephlog");
    test::FakeDialogs dialogs_;
    LoopClock clock_;
    test::FakeProcesses processes_;
    test::FakePrinter printer_;
    test::FakeDrives drives_;
    QtSerialPorts ports_{home_};
    Services services_{dialogs_, clock_, processes_, printer_, &ports_, &drives_};
    ProgramState s_;
    std::unique_ptr<frmMain> main_;
    std::mt19937 random_;
    unsigned seed_;
    int steps_;
    int done_ = 0;
    int questions_ = 0;
    int retries_ = 0;
    int windDownTries_ = 0;
    QEventLoop* top_ = nullptr;
    std::deque<std::string> recent_;
    ModalWindows modal_{s_.steps};
    std::vector<const QWidget*> acting_;   // the modal window up when each action began
};

int stepsPerSeed()
{
    if (const char* n = std::getenv("ZEPHLOG_RANDOM_STEPS")) return std::max(1, std::atoi(n));
    return 300;
}

class RandomUse : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomUse, NoCommandRunsInsideAnotherAndNoWindowIsTouchedAfterItHasGone)
{
    unsigned seed = GetParam();
    if (const char* first = std::getenv("ZEPHLOG_RANDOM_SEED")) seed += static_cast<unsigned>(std::atoi(first));
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomUser user(seed, stepsPerSeed());
    user.run();
    EXPECT_EQ(user.done(), stepsPerSeed());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUse, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace zl
