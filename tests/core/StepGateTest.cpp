// The program's steps: work asked while a step runs waits for it, a close
// waits for the owner's long operation, and the guard names the faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/StepGate.h"

namespace zl {
namespace {

struct Gate : ::testing::Test {
    StepGate gate;
    std::vector<std::string> faults;
    std::vector<std::string> done;
    void SetUp() override
    {
        gate.setFaultReport([this](const std::string& f) { faults.push_back(f); });
    }
};

TEST_F(Gate, WorkAskedDuringAStepRunsWhenItHasReturnedInTheOrderAsked)
{
    const int owner = 0, other = 0;
    const StepGate::Owner ownerToken(gate, &owner), otherToken(gate, &other);
    gate.run("pass", &owner, [&] {
        // The events a step yields to: a receive (twice: taken once), a
        // window's command, a close of the window.
        gate.run("receive", &owner, [&] { done.push_back("receive"); });
        gate.run("receive", &owner, [&] { done.push_back("receive again"); });
        gate.run("command", &other, [&] {
            EXPECT_TRUE(gate.busy());
            EXPECT_EQ(gate.running(), "command");
            done.push_back("command");
        });
        gate.release("close", &other, [&] { done.push_back("close"); });
        EXPECT_TRUE(done.empty());
        done.push_back("pass");
    });
    EXPECT_EQ(done, (std::vector<std::string>{"pass", "receive", "command", "close"}));
    EXPECT_FALSE(gate.busy());
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(Gate, ACloseWaitsForTheOwnersLongOperationAndItsSteps)
{
    const int window = 0;
    const StepGate::Owner token(gate, &window);
    bool closed = false;
    gate.drive("readings", &window, [&] {
        EXPECT_FALSE(gate.busy());
        // Between its steps the operation waits: other work runs there ...
        gate.run("command", nullptr, [&] { done.push_back("command"); });
        EXPECT_EQ(done.size(), 1u);
        // ... but the window it runs on stays.
        gate.release("close", &window, [&] { closed = true; });
        EXPECT_FALSE(closed);
        {
            StepGate::Step pass(gate, "pass", &window);
            gate.run("inside", nullptr, [&] { done.push_back("after the pass"); });
            EXPECT_EQ(done.size(), 1u);
        }
        EXPECT_EQ(done.back(), "after the pass");
        EXPECT_FALSE(closed);
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(faults.empty());
}

TEST_F(Gate, WorkThatComesBackAgainAndAgainRunsOneAfterTheOther)
{
    // A stream's receive event comes inside every step of its own; each
    // step runs after the last has returned, never inside it (no stack
    // growing with the length of the stream).
    const int backend = 0;
    const StepGate::Owner token(gate, &backend);
    int steps = 0, depth = 0, deepest = 0;
    std::function<void()> receive = [&] {
        ++steps;
        deepest = std::max(deepest, ++depth);
        if (steps < 20000) gate.run("receive", &backend, receive);
        --depth;
    };
    gate.run("receive", &backend, receive);
    EXPECT_EQ(steps, 20000);
    EXPECT_EQ(deepest, 1);
}

TEST_F(Gate, TheGuardNamesAStepInsideAnotherAndAnObjectDestroyedUnderItsStep)
{
    const int backend = 0, window = 0;
    auto token = std::make_unique<StepGate::Owner>(gate, &backend);
    gate.run("USB receive", &backend, [&] {
        StepGate::Step inner(gate, "live readings start");
        token.reset();   // the backend goes
    });
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("\"live readings start\" was entered while another step runs"), std::string::npos)
        << faults[0];
    EXPECT_NE(faults[0].find("running: USB receive"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("destroyed while one of its steps runs"), std::string::npos) << faults[1];

    faults.clear();
    {
        StepGate::Hold readings(gate, &window);
        gate.destroyed(&window);
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("destroyed while its long operation runs"), std::string::npos) << faults[0];
}

TEST_F(Gate, AnObjectThatGoesTakesItsQueuedWorkWithIt)
{
    const int backend = 0, window = 0;
    auto backendToken = std::make_unique<StepGate::Owner>(gate, &backend);
    const StepGate::Owner windowToken(gate, &window);
    gate.run("pass", nullptr, [&] {
        gate.run("receive", &backend, [&] { done.push_back("receive"); });
        gate.release("close", &window, [&] { done.push_back("close"); });
        EXPECT_TRUE(gate.queued(&backend));
        backendToken.reset();   // its destructor need not remember anything
        EXPECT_FALSE(gate.queued(&backend));
        // Work asked for it afterwards is never carried out.
        gate.run("receive", &backend, [&] { done.push_back("receive after it went"); });
    });
    EXPECT_EQ(done, std::vector<std::string>{"close"});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("without an owner token"), std::string::npos) << faults[0];
}

// The queue is carried out by one loop per level of drivers. Work that the
// loop carries out and that runs a step of its own (a close that runs the
// window's last step) finishes before the next queued work starts: the
// rest is left to the loop, never run inside it. A driver the loop carries
// out waits between its steps with its own loop: work queued during one of
// its steps runs when that step has returned, while the driver still runs.
TEST_F(Gate, QueuedWorkSettlesAtTheLevelOfItsDriver)
{
    const int window = 0, readings = 0;
    const StepGate::Owner windowToken(gate, &window), readingsToken(gate, &readings);
    gate.run("pass", nullptr, [&] {
        gate.release("close", &window, [&] {
            {
                StepGate::Step last(gate, "last step of the window", &window);
            }
            done.push_back("close");
        });
        gate.run("command", nullptr, [&] { done.push_back("command"); });
        gate.drive("readings", &readings, [&] {
            done.push_back("readings begin");
            {
                StepGate::Step pass(gate, "readings pass", &readings);
                gate.run("receive", nullptr, [&] { done.push_back("receive"); });
            }
            done.push_back("readings end");
        });
    });
    EXPECT_EQ(done, (std::vector<std::string>{"close", "command", "readings begin", "receive", "readings end"}));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(Gate, ACommandInsideAnotherIsAFaultUnlessItsWindowOrItsExchangeIsTheRunningOnes)
{
    const int main = 0, history = 0, dialog = 0;
    {
        StepGate::Command escape(gate, "zl::frmHistory: key Esc", &history);
        EXPECT_EQ(gate.commands(), 1u);
        // The modal window it shows, and anything while the device exchange
        // it started waits between its steps, run inside it.
        { StepGate::Command ok(gate, "zl::frmSaveFile: mouse release", &dialog, true); }
        {
            StepGate::Hold exchange(gate, &main);
            StepGate::Command stop(gate, "zl::frmMain: mouse release", &main);
        }
        EXPECT_TRUE(faults.empty());
        // Any other command of any window is a fault, and so is the window
        // destroyed under its command.
        { StepGate::Command save(gate, "zl::frmMain: queued save", &main); }
        gate.windowDestroyed(&history, "zl::frmHistory");
    }
    EXPECT_EQ(gate.commands(), 0u);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "Step guard: the command \"zl::frmMain: queued save\" was entered while the command "
                          "\"zl::frmHistory: key Esc\" runs (running: no step)",
                          "Step guard: the window zl::frmHistory was destroyed while its command \"zl::frmHistory: "
                          "key Esc\" runs (running: no step)"}));
}

TEST_F(Gate, WorkThatWaitsForNoCommandRunsOnceTheOutermostCommandHasReturned)
{
    const int main = 0, calc = 0, input = 0;
    gate.whenNoCommand("at the top", &main, [&] {
        EXPECT_EQ(gate.commands(), 1u);   // as a command of its own
        done.push_back("at the top");
    });
    {
        StepGate::Command floppy(gate, "zl::frmMain: mnuSaveFloppy", &main);
        {
            StepGate::Command question(gate, "zl::frmInput: key Return", &input, true);
            gate.whenNoCommand("save", &main, [&] {
                done.push_back("save");
                // Asked while it runs: after it.
                gate.whenNoCommand("print", &calc, [&] { done.push_back("print"); });
            });
            gate.whenNoCommand("save", &main, [&] { done.push_back("save again"); });
            gate.whenNoCommand("gone", &calc, [&] { done.push_back("gone"); });
            gate.windowDestroyed(&calc, "zl::frmCalcData");
        }
        EXPECT_EQ(done, std::vector<std::string>{"at the top"});
        // Asked while a step runs inside the command: still after the command.
        gate.run("pass", nullptr, [&] { gate.whenNoCommand("after the step", nullptr, [&] { done.push_back("step"); }); });
        EXPECT_EQ(done, std::vector<std::string>{"at the top"});
    }
    EXPECT_EQ(done, (std::vector<std::string>{"at the top", "save", "step", "print"}));
    // Asked while a step runs with no command around it: after the step.
    done.clear();
    gate.run("pass", nullptr, [&] {
        gate.whenNoCommand("after the step", nullptr, [&] { done.push_back("after"); });
        done.push_back("pass");
    });
    EXPECT_EQ(done, (std::vector<std::string>{"pass", "after"}));
    // Asked by a command that came while such a step waits (an exchange
    // started from the top): after the step, though the command returned
    // before it.
    done.clear();
    gate.run("send", nullptr, [&] {
        {
            StepGate::Command click(gate, "zl::frmMain: mouse release", &main);
            gate.whenNoCommand("save", &main, [&] { done.push_back("save"); });
        }
        done.push_back("send");
    });
    EXPECT_EQ(done, (std::vector<std::string>{"send", "save"}));
    // So is the work of a window (which keeps no owner token: its waiting
    // work goes when it is destroyed), as a command of that window.
    done.clear();
    gate.run("live readings start", nullptr, [&] {
        gate.whenNoCommand("activation of the main window", &main, [&] {
            EXPECT_TRUE(gate.commandRuns(&main));
            done.push_back("activation");
        });
        gate.whenNoCommand("print after its wait", &calc, [&] { done.push_back("print"); });
        gate.windowDestroyed(&calc, "zl::frmCalcData");
        done.push_back("pass");
    });
    EXPECT_EQ(done, (std::vector<std::string>{"pass", "activation"}));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(StepGateCopy, ACopiedProgramStateStartsWithNothingRunning)
{
    StepGate gate;
    gate.setFaultReport([](const std::string& f) { ADD_FAILURE() << f; });
    gate.run("pass", nullptr, [&] {
        gate.run("queued", nullptr, [] {});
        const StepGate copy = gate;
        EXPECT_FALSE(copy.busy());
        EXPECT_FALSE(copy.queued(nullptr));
        EXPECT_TRUE(gate.busy());
    });
}

} // namespace
} // namespace zl
