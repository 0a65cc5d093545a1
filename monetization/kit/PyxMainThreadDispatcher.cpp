#include "monetization/kit/PyxMainThreadDispatcher.h"

#include "monetization/kit/PyxKit.h"
#include "platform/engine/Engine.h"

namespace PyxMonetization::Scripts::Runtime {

namespace {
// Work dispatched before the kit's root exists (a new game fires its first analytics
// event while the first scene is built): kept in order and handed to the root when it
// is created. Cleared with every new engine, so nothing reaches another run.
struct EarlyQueue {
    std::mutex lock;
    std::deque<std::function<void()>> queue;
};
EarlyQueue& Early() {
    static EarlyQueue early;
    return early;
}
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] {
        std::lock_guard guard(Early().lock);
        Early().queue.clear();
    });
    return true;
}();
}  // namespace

void PyxMainThreadDispatcher::Dispatch(std::function<void()> action) {
    (void)g_resetRegistered;
    if (PyxKit* kit = PyxKit::Current()) {
        kit->Dispatcher().Dispatch(std::move(action));
        return;
    }
    std::lock_guard guard(Early().lock);
    Early().queue.push_back(std::move(action));
}

void PyxMainThreadDispatcher::AdoptEarlyWork(Instance& into) {
    std::deque<std::function<void()>> early;
    {
        std::lock_guard guard(Early().lock);
        early.swap(Early().queue);
    }
    for (auto& action : early) into.Dispatch(std::move(action));
}

std::size_t PyxMainThreadDispatcher::EarlyPending() {
    std::lock_guard guard(Early().lock);
    return Early().queue.size();
}

void PyxMainThreadDispatcher::Tick() {
    if (PyxKit* kit = PyxKit::Current()) kit->Dispatcher().Tick();
}

void PyxMainThreadDispatcher::Instance::Dispatch(std::function<void()> action) {
    std::lock_guard lock(_lock);
    _queue.push_back(std::move(action));
}

void PyxMainThreadDispatcher::Instance::Tick() {
    std::lock_guard lock(_lock);
    while (!_queue.empty()) {
        auto action = std::move(_queue.front());
        _queue.pop_front();
        if (action) action();
    }
}

std::size_t PyxMainThreadDispatcher::Instance::Pending() const {
    std::lock_guard lock(_lock);
    return _queue.size();
}

}  // namespace PyxMonetization::Scripts::Runtime
