/*
 * Parks suspended coroutines in an engine service and resumes them from a frame hook. Awaiting a
 * Wait tries await_ready first; if that fails, Suspend queues the Wait's address with the
 * coroutine handle. Poll later tests the tokens and the condition, stores the outcome in the Wait
 * and resumes, and await_resume turns the outcome into a return or a throw.
 */
#include "platform/async/Task.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace async {

namespace detail {

bool TaskStateBase::LifetimeEnded() const {
    if (lifetime.IsCancellationRequested()) return true;
    // Climbs from sub-task to awaiter: if A awaits B and A's object is destroyed, a wait inside B
    // ends too.
    for (auto p = awaitedBy.lock(); p; p = p->awaitedBy.lock())
        if (p->lifetime.IsCancellationRequested()) return true;
    return false;
}

void Report(TaskStateBase& state) {
    if (state.observed || !state.error) return;
    state.observed = true;
    try {
        std::rethrow_exception(state.error);
    } catch (const OperationCanceled&) {
        // a cancelled routine ends quietly
    } catch (const std::exception& e) {
        engine::detail::LogException("routine", e.what());
    } catch (...) {
        engine::detail::LogException("routine", "unknown exception");
    }
}

RoutineRunner* RegisterFrame(void* frame) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    // The routine then runs untracked, and FinalAwaiter skips unregistering on this null.
    if (!e) return nullptr;
    RoutineRunner& runner = e->Service<RoutineRunner>();
    runner._frames.insert(frame);
    return &runner;
}

void UnregisterFrame(RoutineRunner* runner, void* frame) { runner->_frames.erase(frame); }

}  // namespace detail

// ---- waits ----

bool Wait::await_ready() {
    // Tested before the condition, so a cancelled token wins even over a wait already satisfied.
    if (_token.IsCancellationRequested()) {
        _cancelled = true;
        return true;
    }
    if (!_checkAtOnce) return false;
    try {
        return _ready && _ready();
    } catch (...) {
        _error = std::current_exception();
        return true;
    }
}

void Wait::Suspend(std::coroutine_handle<> h, std::weak_ptr<detail::TaskStateBase> task) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) throw std::logic_error("async: waiting needs a running engine");
    _task = std::move(task);
    RoutineRunner& runner = e->Service<RoutineRunner>();
    // The Wait is held by address and must not move until resumed. The frame number keeps a Poll
    // in this same frame from waking it.
    runner._waits.push_back({this, h, e->FrameCount()});
}

void Wait::await_resume() {
    if (_error) std::rethrow_exception(_error);
    if (_cancelled) throw OperationCanceled();
}

namespace {
engine::Engine& CurrentEngine() { return engine::Engine::Current(); }
// Absorbs clock rounding: a 0.5 s delay counts as over at 0.4999995 s instead of slipping another
// frame.
constexpr double TIME_TOLERANCE = 1e-6;
}  // namespace

Wait Delay(float seconds, bool unscaled, CancellationToken token) {
    engine::Engine& e = CurrentEngine();
    const double start = unscaled ? e.unscaledTime() : e.time();
    return Wait(
        [&e, start, seconds, unscaled] {
            const double now = unscaled ? e.unscaledTime() : e.time();
            return now - start >= static_cast<double>(seconds) - TIME_TOLERANCE;
        },
        std::move(token), false);
}

Wait NextFrame(CancellationToken token) { return Wait([] { return true; }, std::move(token), false); }

Wait WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    return Wait(std::move(predicate), std::move(token), true);
}

Wait WaitWhile(std::function<bool()> predicate, CancellationToken token) {
    return Wait([p = std::move(predicate)] { return !p(); }, std::move(token), true);
}

Wait WaitForTween(tween::Tween t, CancellationToken token) {
    return Wait([t] { return !t.IsActive(); }, std::move(token), true);
}

// ---- runner ----

RoutineRunner::RoutineRunner(engine::Engine& engine) : _engine(engine) {
    _hook = _engine.AddFrameHook(engine::FramePhase::Routines, [this] { Poll(); });
}

RoutineRunner::~RoutineRunner() {
    _engine.RemoveFrameHook(_hook);
    // Suspended routines are destroyed, never resumed. A destructor running here may
    // start another routine; keep going until none is left.
    while (!_frames.empty()) {
        // Entries point at Waits inside the frames destroyed below, so they are dropped first.
        _waits.clear();
        auto frames = std::move(_frames);
        _frames.clear();
        for (void* f : frames) std::coroutine_handle<>::from_address(f).destroy();
    }
    _waits.clear();
}

void RoutineRunner::Poll() {
    const std::int64_t frame = _engine.FrameCount();
    for (std::size_t i = 0; i < _waits.size(); ++i) {
        // A copy, because resume() may append waits and reallocate the vector. Those new entries
        // carry the current frame number and are skipped until the next one.
        Entry entry = _waits[i];
        if (!entry.handle || entry.frame >= frame) continue;
        Wait* w = entry.wait;
        bool cancelled = w->_token.IsCancellationRequested();
        if (!cancelled)
            if (auto task = w->_task.lock()) cancelled = task->LifetimeEnded();
        // On cancellation the condition is not called, as it may use the destroyed object.
        bool ready = cancelled;
        if (!ready) {
            try {
                ready = !w->_ready || w->_ready();
            } catch (...) {
                w->_error = std::current_exception();
                ready = true;
            }
        }
        if (!ready) continue;
        // Written before resuming, because the Wait may be gone once the routine runs on. The null
        // handle marks the entry for the erase after the loop.
        w->_cancelled = cancelled;
        _waits[i].handle = nullptr;
        entry.handle.resume();
    }
    std::erase_if(_waits, [](const Entry& en) { return !en.handle; });
}

}  // namespace async
