#include "monetization/kit/PyxMainThreadDispatcher.h"

#include "monetization/kit/PyxKit.h"

namespace PyxMonetization::Scripts::Runtime {

void PyxMainThreadDispatcher::Dispatch(std::function<void()> action) {
    // From another thread there may be no kit any more (it is being reset): drop.
    if (PyxKit* kit = PyxKit::Current()) kit->Dispatcher().Dispatch(std::move(action));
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
