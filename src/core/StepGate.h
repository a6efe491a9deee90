// The one rule of the program's single thread: a step never runs inside
// another one, and nothing is destroyed or replaced while one of its steps
// runs or while its long operation waits between steps.
//
// The program waits for its devices with the event loop running (the
// yielding Delay, message boxes), so any event can come while a step runs:
// a port's receive event, a timer, a click. A step is one piece of work
// that must run alone: one pass of the live readings, a device's receive
// handler, a window's command. Whatever comes while a step runs is queued
// here and carried out when the step has returned; a click that only posts
// a request flag (stop, record) still posts it at once, so that a long step
// can be stopped.
//
// A long operation (the live readings' loop, a weather reading window) is
// a driver: it holds its owner while it runs and waits between its steps
// with the event loop running. Other steps may run while it waits; its
// owner is not destroyed, closed or replaced until it has returned.
//
// Every object that queues work here keeps an owner token (StepGate::Owner)
// as a member. The queued work holds the token by a weak guard: when the
// token goes with its object, the object's queued work goes too (and a
// step of it still running is a fault), so no destructor has to remember
// to let go of its work, and work is never carried out for an object that
// has gone.
//
// A window command (a click, a key, a close by the user, a window's own
// queued call) runs to its end without turning the event loop; only a
// modal question it asks, or a device exchange it starts, turns it. A
// command entered while another runs is a fault unless it belongs to what
// the running one opened for it: its modal window, its device exchange's
// wait. Work that must not run inside a command (a save above all) waits
// until the outermost command has returned.
//
// The guard: entering a step while another runs, or destroying an object
// while one of its steps runs or while it is held, is a fault of the
// program. Where the guard is on (debug and sanitizer builds, and every
// test program, through ZEPHLOG_STEP_GUARD=1) it stops the program at once
// with both names; elsewhere it is written to the error output and the
// program goes on.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zl {

class StepGate {
public:
    StepGate();
    // A copy of the program state starts with nothing running or queued.
    StepGate(const StepGate& other);
    StepGate& operator=(const StepGate& other);
    ~StepGate();

    // One step, from construction to destruction. `owner` is the object the
    // step belongs to (it must not be destroyed meanwhile). Owners are named
    // by the address of the whole object (dynamic_cast<const void*> of an
    // interface pointer), so that every part of it names the same owner.
    class Step {
    public:
        Step(StepGate& gate, const char* name, const void* owner = nullptr);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        StepGate& gate_;
    };

    // An owner held while its long operation runs (steps may run while it
    // waits between its own).
    class Hold {
    public:
        Hold(StepGate& gate, const void* owner);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        StepGate& gate_;
        const void* owner_;
    };

    // The token of an object that queues work (a member of it, named by
    // the address of the whole object). Its end is the object's: its
    // queued work is dropped, and a step of it that still runs or a hold
    // on it is a fault.
    class Owner {
    public:
        Owner(StepGate& gate, const void* id);
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        const void* id() const { return id_; }

    private:
        friend class StepGate;
        StepGate& gate_;
        const void* id_;
        std::shared_ptr<const void> life_;
    };

    // Work is queued for `owner`, an object that keeps an Owner token (a
    // fault otherwise), or for nullptr (work that belongs to no object).
    // Runs `work` as a step of `owner`: now when no step runs, else when
    // the running step has returned. Work of the same owner and name that
    // is queued already is not queued twice.
    void run(const char* name, const void* owner, std::function<void()> work);
    // Runs `work` as a driver holding `owner` (not itself a step): now when
    // no step runs, else when the running step has returned.
    void drive(const char* name, const void* owner, std::function<void()> work);
    // Runs `work` (a close, a restart, a replacement of `owner`) once no
    // step runs and `owner` is not held; now when that is so. It runs as a
    // handler between steps does (not as a step of its own).
    void release(const char* name, const void* owner, std::function<void()> work);

    // A step runs.
    bool busy() const { return !steps_.empty(); }
    // `owner` is held by its driver or one of its steps runs.
    bool held(const void* owner) const;
    // The owners held after `owner`'s (innermost) hold, innermost last:
    // long operations started inside its wait, which it goes on from only
    // once they have returned. Empty when `owner` is not held.
    std::vector<const void*> heldAbove(const void* owner) const;
    // Work of `owner` waits in the queue.
    bool queued(const void* owner) const;
    // The names of the steps running, innermost last ("" when none).
    std::string running() const;

    // `owner` is being destroyed (its token does this): a fault when one of
    // its steps runs or it is held; its queued work is dropped.
    void destroyed(const void* owner);

    // ---- window commands ------------------------------------------------------------
    //
    // One command of a window, from construction to destruction. `owner`
    // names the window (its address), `name` the window and what came
    // ("zl::frmMain: key Escape"). `inner`: the command belongs to a window
    // the running command opened for it (a modal window it shows).
    class Command {
    public:
        Command(StepGate& gate, std::string name, const void* owner, bool inner = false);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        StepGate& gate_;
    };

    // The number of commands running (0 at the top of the event loop).
    size_t commands() const { return commands_.size(); }
    // A command of `owner` runs.
    bool commandRuns(const void* owner) const;
    // A command entered now would be one the running command opened for
    // it through its device exchange (a long operation it started waits):
    // true when no command runs.
    bool commandMayEnter() const;
    // The depth of commands, below the running ones, at which a command
    // would first be allowed again when the inner ones have returned: the
    // innermost depth whose command waits for a long operation it started,
    // 0 when none does.
    size_t commandsWaitingForDevice() const;
    // Runs `work` as a command of `owner` now when no command and no step
    // runs, else once the outermost command has returned (after a running
    // step: when it has returned). Work of the same owner and name that
    // waits already is not queued twice.
    void whenNoCommand(std::string name, const void* owner, std::function<void()> work);
    // As whenNoCommand, for work of a window a modal window holds (the
    // modal window itself or a window it opened): the `level` commands
    // running when that modal window was shown do not count, since they
    // wait for it; the work runs inside them as a command of that window.
    void whenNoCommandBut(size_t level, std::string name, const void* owner, std::function<void()> work);
    // The window `owner` is being destroyed: a fault when one of its
    // commands runs; its waiting work is dropped.
    void windowDestroyed(const void* owner, const std::string& name);

    // Where the guard reports (the error output when empty): tests of the
    // guard itself look at what it says instead of stopping.
    void setFaultReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }

private:
    enum class Kind { Step, Drive, Release };
    struct Entry {
        Kind kind;
        const char* name;
        const void* owner;
        std::function<void()> work;
        std::weak_ptr<const void> life;   // the owner's token (empty: no owner)
    };
    struct Running {
        const char* name;
        const void* owner;
    };

    void enter(const char* name, const void* owner);
    void leave();
    void hold(const void* owner);
    void unhold(const void* owner);
    bool ready(const Entry& e) const;
    void carryOut(Entry e);
    void queue(Kind kind, const char* name, const void* owner, std::function<void()> work);
    // Carries out the queued work that may run now. One loop per level of
    // drivers: a step that ends inside work this loop carries out leaves
    // the rest to it (no recursion), a step inside a driver the loop runs
    // settles at the driver's level.
    void settle();
    void fault(const std::string& what);

    // The live owner tokens.
    std::weak_ptr<const void> lifeOf(const void* owner);
    std::vector<const Owner*> owners_;

    struct RunningCommand {
        std::string name;
        const void* owner;
        size_t holds;   // the holds when it began
    };
    struct Waiting {
        std::string name;
        const void* owner;
        std::function<void()> work;
        size_t level;   // the commands it runs inside (0: none)
    };
    void enterCommand(std::string name, const void* owner, bool inner);
    void leaveCommand();
    void runWaiting();

    std::vector<RunningCommand> commands_;
    std::deque<Waiting> waiting_;
    bool runningWaitingAt(size_t depth) const;
    std::vector<size_t> runningWaitingAt_;   // the depths whose waiting work runs
    std::vector<Running> steps_;
    std::vector<const void*> holds_;
    std::deque<Entry> queue_;
    int settlingAt_ = -1;
    bool guard_ = false;
    std::function<void(const std::string&)> report_;
};

} // namespace zl
