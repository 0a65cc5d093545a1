#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace PyxMonetization::Scripts::Runtime {

// The kit's locked main-thread queue. Dispatch is callable from any thread; the
// kit object drains the queue once per frame. The drain holds the lock while it
// runs the actions, so a Dispatch from another thread waits for it to end, and
// work dispatched by a running action (on the main thread) runs in the same drain.
class PyxMainThreadDispatcher {
public:
    // Work dispatched before the kit's root exists waits, in order, and moves into the
    // root's queue when the root is created.
    static void Dispatch(std::function<void()> action);
    static void Tick();

    class Instance;
    static void AdoptEarlyWork(Instance& into);
    static std::size_t EarlyPending();

    class Instance {
    public:
        void Dispatch(std::function<void()> action);
        // An action that throws leaves the rest queued for the next drain.
        void Tick();
        std::size_t Pending() const;

    private:
        mutable std::recursive_mutex _lock;
        std::deque<std::function<void()>> _queue;
    };
};

}  // namespace PyxMonetization::Scripts::Runtime
