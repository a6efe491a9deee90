// The user's request to stop a long wait: a mail going out, a program
// that has not returned. There is one thread, and a wait runs the event
// loop, so the click that asks comes while the wait runs: request()
// records it and wakes that wait at once, and every later wait of the same
// work ends before it starts.
#pragma once

#include <functional>
#include <utility>

namespace zl {

class Cancellation {
public:
    bool requested() const { return requested_; }
    void request()
    {
        requested_ = true;
        if (wake_)
            wake_();
    }
    // A new piece of work starts uncancelled.
    void clear() { requested_ = false; }

    // While it lives, request() calls `wake` (which ends the wait in
    // progress). `cancel` may be null: nothing can cancel the wait.
    class Waiting {
    public:
        Waiting(Cancellation* cancel, std::function<void()> wake) : cancel_(cancel)
        {
            if (cancel_)
                previous_ = std::exchange(cancel_->wake_, std::move(wake));
        }
        ~Waiting()
        {
            if (cancel_)
                cancel_->wake_ = std::move(previous_);
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        Cancellation* cancel_;
        std::function<void()> previous_;
    };

private:
    bool requested_ = false;
    std::function<void()> wake_;
};

} // namespace zl
