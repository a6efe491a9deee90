// Input that comes while a command runs waits until that command has
// returned and comes then, in the order it came, unless it belongs to a
// modal window the command has open or comes while a device exchange the
// command started waits. The input goes through the window system, as the
// user's does.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

#include "core/StepGate.h"
#include "support/qt/WatchedWindows.h"

namespace zl {
namespace {

// What the windows did, in order.
using Log = std::vector<std::string>;

// A question: Escape or Return closes it; its "Here" button notes a click.
class Question : public QDialog {
public:
    Question(QWidget* owner, Log& log, std::string name) : QDialog(owner), log_(log), name_(std::move(name))
    {
        setModal(true);
        resize(220, 90);
        here = new QPushButton("Here", this);
        here->setGeometry(10, 10, 90, 30);
        here->setAutoDefault(false);
        connect(here, &QPushButton::clicked, this, [this] { log_.push_back(name_ + " here"); });
    }
    QPushButton* here = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return) {
            log_.push_back(name_ + " closed");
            done(0);
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    Log& log_;
    std::string name_;
};

// The window commands are given for: its "Ask" asks a question (and, as
// `inner` says, asks another inside it); its "Run" waits for a simulated
// device until "Stop"; its "Note" buttons note their clicks ("note 0" and
// on, or as `notes` names them).
class Desk : public QWidget {
public:
    Desk(StepGate& gate, Log& log, std::string notes = "note ")
        : gate_(gate), log_(log), owner_(gate, this), notes_(std::move(notes))
    {
        resize(420, 120);
        auto button = [this](const char* text, int x) {
            auto* b = new QPushButton(text, this);
            b->setGeometry(x, 10, 60, 30);
            return b;
        };
        ask = button("Ask", 10);
        run = button("Run", 80);
        stop = button("Stop", 150);
        for (int i = 0; i < 3; ++i) {
            note[i] = button("Note", 220 + 65 * i);
            connect(note[i], &QPushButton::clicked, this, [this, i] { log_.push_back(notes_ + std::to_string(i)); });
        }
        connect(ask, &QPushButton::clicked, this, [this] {
            log_.push_back("ask");
            Question q(this, log_, "question");
            if (inner) {
                q.here->disconnect();
                connect(q.here, &QPushButton::clicked, &q, [this, &q] {
                    Question again(&q, log_, "inner question");
                    if (whileInnerAsked) QTimer::singleShot(0, &again, [this, &again] { whileInnerAsked(again); });
                    again.exec();
                    log_.push_back("inner asked");
                });
            }
            if (whileAsked) QTimer::singleShot(0, &q, [this, &q] { whileAsked(q); });
            q.exec();
            log_.push_back("asked");
        });
        connect(run, &QPushButton::clicked, this, [this] {
            log_.push_back("run");
            stopped_ = false;
            gate_.drive("simulated device", this, [this] {
                QElapsedTimer t;
                t.start();
                while (!stopped_ && t.elapsed() < 3000) {
                    { StepGate::Step step(gate_, "device pass", this); }
                    if (whileRunning) whileRunning();
                    QApplication::processEvents(QEventLoop::AllEvents, 2);
                }
            });
            log_.push_back(stopped_ ? "ran, stopped" : "ran, timed out");
        });
        connect(stop, &QPushButton::clicked, this, [this] {
            log_.push_back("stop");
            stopped_ = true;
        });
    }
    QPushButton* ask = nullptr;
    QPushButton* run = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* note[3] = {};
    bool inner = false;
    std::function<void(Question&)> whileAsked;
    std::function<void(Question&)> whileInnerAsked;
    std::function<void()> whileRunning;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        log_.push_back("desk closed");
        QWidget::closeEvent(e);
    }

private:
    StepGate& gate_;
    Log& log_;
    StepGate::Owner owner_;
    std::string notes_;
    bool stopped_ = false;
};

// True between a press and its release (the test's own turns of the event
// loop there send nothing: one mouse has one button down at a time).
bool pressing = false;

void click(QWidget* w)
{
    QWindow* window = w->window()->windowHandle();
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    pressing = true;
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    pressing = false;
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

void key(QWidget* window, Qt::Key k) { QTest::keyClick(window->windowHandle(), k); }

// The window manager's close box: the close comes to the window from the
// window system.
void closeBox(QWidget* window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Shows `upper` and `lower` below it, and makes `active` the active window.
::testing::AssertionResult ShownOneAboveTheOther(QWidget& upper, QWidget& lower, QWidget& active)
{
    upper.show();
    lower.move(upper.x(), upper.y() + 200);
    lower.show();
    if (!QTest::qWaitForWindowExposed(&upper) || !QTest::qWaitForWindowExposed(&lower))
        return ::testing::AssertionFailure() << "not on the screen";
    QApplication::setActiveWindow(&active);
    QTest::qWait(20);
    if (QApplication::activeWindow() != &active)
        return ::testing::AssertionFailure() << "not made active";
    return ::testing::AssertionSuccess();
}

struct HeldBackInput : ::testing::Test, test::WatchedGate {
    Log log;
};

TEST_F(HeldBackInput, WhatComesAsAQuestionClosesWaitsForTheCommandThatAsked)
{
    const struct Case {
        const char* name;
        bool inner;
        // Sent from inside the question's loop.
        std::function<void(Desk&, Question&)> send;
        Log expected;
        // Sent from inside a question asked again (none: Escape).
        std::function<void(Desk&, Question&)> again = nullptr;
    } cases[] = {
        {"a click queued behind the Escape that closes the question", false,
         [](Desk& d, Question& q) {
             key(&q, Qt::Key_Escape);
             click(d.note[1]);
         },
         {"ask", "question closed", "asked", "note 1"}},
        {"clicks and a key behind Return, in the order they came", false,
         [](Desk& d, Question& q) {
             key(&q, Qt::Key_Return);
             click(d.note[2]);
             click(d.note[0]);
             click(d.ask);   // asks again, once the first question's command has returned
         },
         {"ask", "question closed", "asked", "note 2", "note 0", "ask", "question closed", "asked"}},
        {"a second Escape behind the first", false,
         [](Desk&, Question& q) {
             key(&q, Qt::Key_Escape);
             key(&q, Qt::Key_Escape);   // the question is closed: it is for nothing
         },
         {"ask", "question closed", "asked"}},
        {"a click on the open question itself runs at once", false,
         [](Desk&, Question& q) {
             click(q.here);
             key(&q, Qt::Key_Escape);
         },
         {"ask", "question here", "question closed", "asked"}},
        {"a click on the outer question as the inner one closes", true,
         [](Desk& d, Question& q) {
             d.whileInnerAsked = [&q](Question& inner) {
                 key(&inner, Qt::Key_Escape);
                 // The outer question is open again once the inner one's
                 // command has returned: the key is its own then.
                 key(&q, Qt::Key_Return);
             };
             click(q.here);
         },
         {"ask", "inner question closed", "inner asked", "question closed", "asked"}},
        {"input held behind a held click whose device exchange asks, and input that comes meanwhile", false,
         [](Desk& d, Question& q) {
             key(&q, Qt::Key_Escape);
             click(d.run);
             click(d.ask);     // asked inside the device exchange, once it waits
             click(d.note[0]);
             d.whileRunning = [&d, passes = 0]() mutable {
                 if (++passes == 2) click(d.stop);
             };
         },
         {"ask", "question closed", "asked", "run", "ask", "question closed", "asked", "note 0", "note 1", "stop",
          "ran, stopped"},
         [](Desk& d, Question& q) {
             key(&q, Qt::Key_Escape);
             click(d.note[1]);   // after note 0, which waits for the question's command too
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        faults.clear();
        auto* desk = new Desk(gate, log);
        QPointer<Desk> alive(desk);
        desk->inner = c.inner;
        desk->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desk));
        int asked = 0;
        desk->whileAsked = [&](Question& q) {
            if (asked++ == 0) c.send(*desk, q);
            else if (c.again) c.again(*desk, q);
            else key(&q, Qt::Key_Escape);   // a question asked again
        };
        click(desk->ask);
        QApplication::processEvents();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(faults, std::vector<std::string>{});
        delete alive.data();
    }
}

// A desk that does work on its activation, queued for when no command runs.
class Activating : public Desk {
public:
    Activating(StepGate& gate, Log& log, std::string name = "desk", std::string notes = "note ")
        : Desk(gate, log, std::move(notes)), gate_(gate), log_(log), name_(std::move(name))
    {
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            ActivationLater(gate_, this, "activation", [this] { log_.push_back(name_ + " activated"); });
        return Desk::event(e);
    }

private:
    StepGate& gate_;
    Log& log_;
    std::string name_;
};

// A click held back while a question over another window closes: the
// clicked window is made active first, as the window system does for a
// click, and what it does on its activation (a redraw, queued for when no
// command runs) comes before the click, which it would otherwise undo.
TEST_F(HeldBackInput, AHeldClickComesAfterTheActivationOfItsWindow)
{
    Activating desk(gate, log);
    Desk other(gate, log, "other note ");
    ASSERT_TRUE(ShownOneAboveTheOther(desk, other, other));
    other.whileAsked = [&](Question& q) {
        key(&q, Qt::Key_Escape);
        click(desk.note[0]);
    };
    log.clear();
    click(other.ask);
    QTest::qWait(50);
    EXPECT_EQ(log, (Log{"ask", "question closed", "asked", "desk activated", "note 0"}));
    EXPECT_EQ(QApplication::activeWindow(), &desk);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A desk whose activation work redraws it (queued for when no command runs)
// and whose own surface notes presses and double clicks.
class Redrawing : public Activating {
public:
    Redrawing(StepGate& gate, Log& log) : Activating(gate, log), log_(log) {}

protected:
    void mousePressEvent(QMouseEvent*) override { log_.push_back("desk press"); }
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (log_.empty() || log_.back() != "desk drag") log_.push_back("desk drag");
    }
    void mouseReleaseEvent(QMouseEvent*) override { log_.push_back("desk release"); }
    void mouseDoubleClickEvent(QMouseEvent*) override { log_.push_back("desk double click"); }
    void keyPressEvent(QKeyEvent* e) override { log_.push_back("desk key " + e->text().toStdString()); }

private:
    Log& log_;
};

// A click or key that comes the moment a question over its window has
// closed, with nothing running any more but before the window system has
// made the window active again: the window is made active for it first, its
// activation work runs, and the input comes after it (which it would
// otherwise undo). The window system's own activation, coming later,
// changes nothing (no second activation work). A click on the active window
// comes at once, with none.
TEST_F(HeldBackInput, InputForAWindowNotYetActiveAgainComesAfterItsActivation)
{
    const QPoint surface(20, 100);
    const struct Case {
        const char* name;
        bool asks;   // the desk asks a question first, closed with Escape
        std::function<void(Redrawing&)> send;
        Log expected;
    } cases[] = {
        {"a click as the question closes", true, [](Redrawing& d) { click(d.note[1]); },
         {"ask", "question closed", "asked", "desk activated", "note 1"}},
        {"a double click as the question closes", true,
         [&](Redrawing& d) { QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {}, surface); },
         {"ask", "question closed", "asked", "desk activated", "desk press", "desk release", "desk double click",
          "desk release"}},
        {"a drag as the question closes", true,
         [&](Redrawing& d) {
             // As the window system hands them over: in one batch, with
             // no turn of the event loop between them.
             QWindow* w = d.windowHandle();
             auto send = [w, t = 100000](QPoint at, Qt::MouseButtons down, QEvent::Type type) mutable {
                 qt_handleMouseEvent(w, at, w->mapToGlobal(at), down, Qt::LeftButton, type, {}, t += 700);
             };
             send(surface, Qt::LeftButton, QEvent::MouseButtonPress);
             send(surface + QPoint(20, 0), Qt::LeftButton, QEvent::MouseMove);
             send(surface + QPoint(40, 0), Qt::LeftButton, QEvent::MouseMove);
             send(surface + QPoint(40, 0), Qt::NoButton, QEvent::MouseButtonRelease);
         },
         {"ask", "question closed", "asked", "desk activated", "desk press", "desk drag", "desk release"}},
        {"a key as the question closes", true, [](Redrawing& d) { QTest::keyClick(d.windowHandle(), Qt::Key_X); },
         {"ask", "question closed", "asked", "desk activated", "desk key x"}},
        {"a click on the active window", false, [](Redrawing& d) { click(d.note[2]); }, {"note 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Redrawing desk(gate, log);
        desk.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
        QApplication::setActiveWindow(&desk);
        QTest::qWait(20);
        ASSERT_EQ(QApplication::activeWindow(), &desk);
        log.clear();
        faults.clear();
        desk.whileAsked = [](Question& q) { key(&q, Qt::Key_Escape); };
        if (c.asks) {
            click(desk.ask);
            // The window system gives the activation back a moment later.
            QTimer::singleShot(0, &desk, [&desk] { desk.activateWindow(); });
        }
        c.send(desk);
        QTest::qWait(50);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(QApplication::activeWindow(), &desk);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

// A window manager makes a window active as the user clicks it or types to
// it (a question over it has just closed, or the user comes back to it), and
// the window system hands over the activation and the input in one batch:
// the input comes after the window's activation work (a redraw, queued for
// when no command runs), which would otherwise undo it.
TEST_F(HeldBackInput, InputThatComesWithItsWindowsActivationComesAfterTheActivationWork)
{
    const QPoint surface(20, 100);
    const struct Case {
        const char* name;
        std::function<void(Redrawing&)> send;
        Log expected;
    } cases[] = {
        {"a click", [](Redrawing& d) { click(d.note[1]); }, {"desk activated", "note 1"}},
        {"a double click", [&](Redrawing& d) { QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {}, surface); },
         {"desk activated", "desk press", "desk release", "desk double click", "desk release"}},
        {"a key", [](Redrawing& d) { QTest::keyClick(d.windowHandle(), Qt::Key_X); }, {"desk activated", "desk key x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Redrawing desk(gate, log);
        Desk other(gate, log, "other note ");
        ASSERT_TRUE(ShownOneAboveTheOther(desk, other, other));
        log.clear();
        faults.clear();
        QApplication::setActiveWindow(&desk);
        c.send(desk);
        QTest::qWait(50);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

// A window clicked while a device exchange waits is made active, and its
// activation work waits for the exchange's command: the click, and the Stop
// clicked after it, come at once; they never wait for that work.
TEST_F(HeldBackInput, InputForActivationWorkThatWaitsForADeviceExchangeComesAtOnce)
{
    Desk desk(gate, log);
    Activating other(gate, log, "other", "other note ");
    ASSERT_TRUE(ShownOneAboveTheOther(desk, other, desk));
    log.clear();
    int passes = 0;
    desk.whileRunning = [&] {
        if (++passes == 3) {
            click(other.note[0]);
        } else if (passes == 6) {
            click(desk.stop);
        }
    };
    click(desk.run);
    QTest::qWait(50);
    EXPECT_EQ(log, (Log{"run", "other note 0", "stop", "ran, stopped", "other activated"}));
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A desk that asks a question when the user leaves it for another window
// (as a screen asks about its changes), from the event loop once no command
// runs.
class AsksOnLeaving : public Desk {
public:
    AsksOnLeaving(StepGate& gate, Log& log) : Desk(gate, log), gate_(gate), log_(log) {}
    // Set: it asks on the next leaving, and `whileLeaving` runs while it asks.
    std::function<void(Question&)> whileLeaving;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowDeactivate && whileLeaving)
            CommandLater(gate_, this, "left", [this, asking = std::exchange(whileLeaving, nullptr)] {
                Question q(this, log_, "leaving question");
                QTimer::singleShot(0, &q, [&q, asking] { asking(q); });
                q.exec();
                log_.push_back("left");
            });
        return Desk::event(e);
    }

private:
    StepGate& gate_;
    Log& log_;
};

// The user presses the mouse on another window, and the one left asks a
// question: the press waits for that question. The window manager's close
// box on the question closes it (its close is delivered from the event
// loop, not inside the window system's own close of the question, which
// would pass over it and leave the question's loop running), and the press
// comes after it.
TEST_F(HeldBackInput, TheCloseBoxOfAQuestionAskedWhileAPressWaitsClosesIt)
{
    AsksOnLeaving desk(gate, log);
    Redrawing other(gate, log);
    ASSERT_TRUE(ShownOneAboveTheOther(desk, other, desk));
    desk.whileLeaving = [&](Question& q) {
        closeBox(&q);
        // Its loop still running a second later (a close passed over leaves
        // it hidden and waiting for good): the test ends every loop running,
        // and says so.
        QTimer::singleShot(1000, &q, [this] {
            log.push_back("still asking");
            QCoreApplication::exit();
        });
    };
    log.clear();
    QTest::mousePress(other.windowHandle(), Qt::LeftButton, {}, QPoint(20, 100));
    QTest::qWait(50);
    EXPECT_EQ(log, (Log{"desk activated", "left", "desk press"}));
    EXPECT_EQ(faults, std::vector<std::string>{});
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, {}, QPoint(20, 100));
}

// While a device exchange the command started waits, the window's clicks
// are the exchange's own (its Stop is the only way out).
TEST_F(HeldBackInput, ClicksWhileADeviceExchangeWaitsComeAtOnce)
{
    Desk desk(gate, log);
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    int passes = 0;
    desk.whileRunning = [&] {
        if (++passes == 3) {
            click(desk.note[0]);
            click(desk.stop);
        }
    };
    click(desk.run);
    EXPECT_EQ(log, (Log{"run", "note 0", "stop", "ran, stopped"}));
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// Random users: clicks and keys at random moments, on two windows, while
// questions are up and close and the device exchange waits. No command is
// ever entered inside another that did not open its window for it, and the
// notes of both windows come in the order they were clicked.
TEST_F(HeldBackInput, RandomInputNeverRunsInsideAnotherCommand)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto chance = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        log.clear();
        faults.clear();
        Desk desk(gate, log);
        desk.inner = chance(2) == 1;
        desk.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
        Desk other(gate, log, "other ");
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        std::vector<std::string> notesClicked;
        int acts = 0;
        // One burst of input: several events, one right behind the other.
        auto burst = [&] {
            if (pressing && !QApplication::activeModalWidget()) return;
            if (acts >= 60) {
                // Done: the user closes what is up and stops the device.
                if (QWidget* modal = QApplication::activeModalWidget()) key(modal, Qt::Key_Escape);
                else click(desk.stop);
                return;
            }
            const int n = 1 + chance(5);
            for (int i = 0; i < n && acts < 60; ++i, ++acts) {
                QWidget* modal = QApplication::activeModalWidget();
                switch (chance(6)) {
                case 0:
                    if (modal) key(modal, chance(2) ? Qt::Key_Escape : Qt::Key_Return);
                    break;
                case 1:
                    if (auto* q = dynamic_cast<Question*>(modal)) click(q->here);
                    break;
                case 2: {
                    const int k = chance(3);
                    notesClicked.push_back("note " + std::to_string(k));
                    click(desk.note[k]);   // blocked behind an open question
                    break;
                }
                case 3: click(chance(3) == 0 ? other.ask : chance(2) ? desk.ask : desk.run); break;
                case 4: click(desk.stop); break;
                default: {
                    const int k = chance(3);
                    notesClicked.push_back("other " + std::to_string(k));
                    click(other.note[k]);
                    break;
                }
                }
            }
        };
        desk.whileAsked = [&](Question&) { burst(); };
        other.whileAsked = [&](Question&) { burst(); };
        desk.whileRunning = [&] {
            if (chance(4) == 0) burst();
        };
        // A timer does not fire again while its own call runs (its
        // question is up): each turn of the user sets up the next first.
        bool done = false;
        std::function<void()> turn = [&] {
            if (done) return;
            QTimer::singleShot(1, &desk, turn);
            burst();
        };
        QTimer::singleShot(1, &desk, turn);
        QElapsedTimer t;
        t.start();
        while ((acts < 60 || QApplication::activeModalWidget()) && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        done = true;
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(faults, std::vector<std::string>{});
        // The notes come in the order they were clicked (one clicked behind
        // an open question is for nothing).
        size_t at = 0, seen = 0;
        for (const std::string& e : log)
            if (e.starts_with("note") || e.starts_with("other")) {
                ++seen;
                while (at < notesClicked.size() && notesClicked[at] != e) ++at;
                EXPECT_LT(at++, notesClicked.size()) << "note " << seen << " out of order";
            }
        if (HasFailure()) break;
    }
}

} // namespace
} // namespace zl
