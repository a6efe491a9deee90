#include "core/StepGate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zl {

namespace {

bool guardByDefault()
{
    if (const char* v = std::getenv("ZEPHLOG_STEP_GUARD")) return std::strcmp(v, "0") != 0 && *v != '\0';
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

} // namespace

StepGate::StepGate() : guard_(guardByDefault()) {}

StepGate::StepGate(const StepGate& other) : guard_(other.guard_), report_(other.report_) {}

StepGate& StepGate::operator=(const StepGate& other)
{
    // The gate of a program state stays its own: what runs now runs on.
    guard_ = other.guard_;
    return *this;
}

StepGate::~StepGate() = default;

// ---- owners ------------------------------------------------------------------------------

StepGate::Owner::Owner(StepGate& gate, const void* id) : gate_(gate), id_(id), life_(std::make_shared<char>())
{
    gate_.owners_.push_back(this);
}

StepGate::Owner::~Owner()
{
    gate_.owners_.erase(std::remove(gate_.owners_.begin(), gate_.owners_.end(), this), gate_.owners_.end());
    gate_.destroyed(id_);
}

std::weak_ptr<const void> StepGate::lifeOf(const void* owner)
{
    if (!owner) return {};
    for (const Owner* o : owners_)
        if (o->id_ == owner) return o->life_;
    fault("work was queued for an object without an owner token");
    return {};
}

// ---- steps and holds ---------------------------------------------------------------------

StepGate::Step::Step(StepGate& gate, const char* name, const void* owner) : gate_(gate) { gate_.enter(name, owner); }

StepGate::Step::~Step() { gate_.leave(); }

StepGate::Hold::Hold(StepGate& gate, const void* owner) : gate_(gate), owner_(owner) { gate_.hold(owner_); }

StepGate::Hold::~Hold() { gate_.unhold(owner_); }

void StepGate::enter(const char* name, const void* owner)
{
    if (!steps_.empty()) fault(std::string("the step \"") + name + "\" was entered while another step runs");
    steps_.push_back({name, owner});
}

void StepGate::leave()
{
    steps_.pop_back();
    if (!steps_.empty()) return;
    settle();
    // Work asked for by a command that came while the step waited (its
    // command has returned meanwhile) runs now that no step runs either.
    runWaiting();
}

void StepGate::hold(const void* owner)
{
    holds_.push_back(owner);
}

void StepGate::unhold(const void* owner)
{
    const auto it = std::find(holds_.rbegin(), holds_.rend(), owner);
    if (it != holds_.rend()) holds_.erase(std::next(it).base());
    settle();
}

bool StepGate::held(const void* owner) const
{
    if (!owner) return false;
    if (std::find(holds_.begin(), holds_.end(), owner) != holds_.end()) return true;
    return std::any_of(steps_.begin(), steps_.end(), [owner](const Running& r) { return r.owner == owner; });
}

std::vector<const void*> StepGate::heldAbove(const void* owner) const
{
    const auto last = std::find(holds_.rbegin(), holds_.rend(), owner);
    if (!owner || last == holds_.rend()) return {};
    return {last.base(), holds_.end()};
}

bool StepGate::queued(const void* owner) const
{
    return std::any_of(queue_.begin(), queue_.end(), [owner](const Entry& e) { return e.owner == owner; });
}

std::string StepGate::running() const
{
    std::string names;
    for (const Running& r : steps_) names += (names.empty() ? "" : ", ") + std::string(r.name);
    return names;
}

// ---- work that waits for its turn ---------------------------------------------------------

void StepGate::run(const char* name, const void* owner, std::function<void()> work)
{
    if (busy()) queue(Kind::Step, name, owner, std::move(work));
    else carryOut({Kind::Step, name, owner, std::move(work), {}});
}

void StepGate::drive(const char* name, const void* owner, std::function<void()> work)
{
    if (busy()) queue(Kind::Drive, name, owner, std::move(work));
    else carryOut({Kind::Drive, name, owner, std::move(work), {}});
}

void StepGate::release(const char* name, const void* owner, std::function<void()> work)
{
    Entry e{Kind::Release, name, owner, std::move(work), {}};
    if (ready(e)) carryOut(std::move(e));
    else queue(Kind::Release, name, owner, std::move(e.work));
}

void StepGate::queue(Kind kind, const char* name, const void* owner, std::function<void()> work)
{
    for (const Entry& e : queue_)
        if (e.kind == kind && e.owner == owner && std::strcmp(e.name, name) == 0) return;
    std::weak_ptr<const void> life = lifeOf(owner);
    if (owner && life.expired()) return;   // no live token: nothing to carry the work out for
    queue_.push_back({kind, name, owner, std::move(work), std::move(life)});
}

bool StepGate::ready(const Entry& e) const
{
    if (busy()) return false;
    return e.kind != Kind::Release || !held(e.owner);
}

void StepGate::carryOut(Entry e)
{
    switch (e.kind) {
    case Kind::Drive: {
        Hold hold(*this, e.owner);
        e.work();
        return;
    }
    case Kind::Release:
        // The owner is free: a close runs as the window's own handler would
        // between steps (its close event sees no step running).
        e.work();
        return;
    case Kind::Step: {
        Step step(*this, e.name, e.owner);
        e.work();
        return;
    }
    }
}

void StepGate::settle()
{
    // One loop per level of drivers: the number of holds.
    const int depth = static_cast<int>(holds_.size());
    if (settlingAt_ == depth) return;   // the loop further up carries it out
    const int outer = settlingAt_;
    settlingAt_ = depth;
    for (;;) {
        const auto it = std::find_if(queue_.begin(), queue_.end(), [this](const Entry& e) { return ready(e); });
        if (it == queue_.end()) break;
        Entry e = std::move(*it);
        queue_.erase(it);
        // Work of an owner that has gone is not carried out.
        if (e.owner && e.life.expired()) continue;
        carryOut(std::move(e));
    }
    settlingAt_ = outer;
}

void StepGate::destroyed(const void* owner)
{
    if (held(owner)) {
        const bool inStep =
            std::any_of(steps_.begin(), steps_.end(), [owner](const Running& r) { return r.owner == owner; });
        fault(inStep ? "an object was destroyed while one of its steps runs"
                     : "an object was destroyed while its long operation runs");
    }
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [owner](const Entry& e) { return e.owner == owner; }),
                 queue_.end());
}

// ---- window commands ----------------------------------------------------------------------

StepGate::Command::Command(StepGate& gate, std::string name, const void* owner, bool inner) : gate_(gate)
{
    gate_.enterCommand(std::move(name), owner, inner);
}

StepGate::Command::~Command() { gate_.leaveCommand(); }

void StepGate::enterCommand(std::string name, const void* owner, bool inner)
{
    // Inside the running command only what it opened for itself: its modal
    // window, or anything while the device exchange it started waits.
    if (!inner && !commandMayEnter())
        fault("the command \"" + name + "\" was entered while the command \"" + commands_.back().name + "\" runs");
    commands_.push_back({std::move(name), owner, holds_.size()});
}

void StepGate::leaveCommand()
{
    commands_.pop_back();
    runWaiting();
}

void StepGate::whenNoCommand(std::string name, const void* owner, std::function<void()> work)
{
    whenNoCommandBut(0, std::move(name), owner, std::move(work));
}

void StepGate::whenNoCommandBut(size_t level, std::string name, const void* owner, std::function<void()> work)
{
    const size_t depth = commands_.size();
    if (depth <= level && steps_.empty() && !runningWaitingAt(depth)) {
        Command command(*this, std::move(name), owner, depth > 0);
        work();
        return;
    }
    for (const Waiting& w : waiting_)
        if (w.owner == owner && w.name == name) return;
    // It waits with the rest, so that a window destroyed meanwhile takes
    // its work with it (a window keeps no owner token).
    waiting_.push_back({std::move(name), owner, std::move(work), level});
    if (depth <= level && !steps_.empty()) {
        // A step runs with no command around it: after it, between steps.
        release("work that waits for no command", nullptr, [this] { runWaiting(); });
    }
}

bool StepGate::runningWaitingAt(size_t depth) const
{
    return std::find(runningWaitingAt_.begin(), runningWaitingAt_.end(), depth) != runningWaitingAt_.end();
}

void StepGate::runWaiting()
{
    // One loop per depth of commands: work waiting for the commands below
    // a modal window runs inside it while the work that waits for no
    // command at all keeps waiting.
    const size_t depth = commands_.size();
    if (runningWaitingAt(depth)) return;
    runningWaitingAt_.push_back(depth);
    for (;;) {
        if (commands_.size() != depth || !steps_.empty()) break;
        const auto it = std::find_if(waiting_.begin(), waiting_.end(), [depth](const Waiting& w) { return w.level >= depth; });
        if (it == waiting_.end()) break;
        Waiting w = std::move(*it);
        waiting_.erase(it);
        Command command(*this, w.name, w.owner, depth > 0);
        w.work();
    }
    runningWaitingAt_.pop_back();
}

bool StepGate::commandRuns(const void* owner) const
{
    return std::any_of(commands_.begin(), commands_.end(), [owner](const RunningCommand& c) { return c.owner == owner; });
}

bool StepGate::commandMayEnter() const { return commands_.empty() || holds_.size() > commands_.back().holds; }

size_t StepGate::commandsWaitingForDevice() const
{
    // At depth d the command commands_[d - 1] runs with the holds that were
    // on when commands_[d] began (the inner commands' own ones end with them).
    for (size_t d = commands_.size(); d-- > 1;)
        if (commands_[d].holds > commands_[d - 1].holds) return d;
    return 0;
}

void StepGate::windowDestroyed(const void* owner, const std::string& name)
{
    for (const RunningCommand& c : commands_)
        if (c.owner == owner) {
            fault("the window " + name + " was destroyed while its command \"" + c.name + "\" runs");
            break;
        }
    std::erase_if(waiting_, [owner](const Waiting& w) { return w.owner == owner; });
}

void StepGate::fault(const std::string& what)
{
    const std::string text = "Step guard: " + what + " (running: " + (steps_.empty() ? "no step" : running()) + ")";
    if (report_) {
        report_(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (guard_) std::abort();
}

} // namespace zl
