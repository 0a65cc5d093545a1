#pragma once

// Main-thread routines on C++20 coroutines.
//
//   async::Task<> ShowAsync(async::CancellationToken token) {
//       co_await async::Delay(0.5f, false, token);        // scaled seconds
//       co_await async::WaitUntil([this] { return _ready; });
//       co_await async::WaitForTween(tween::ScaleTo(obj, 1.0f, 0.3f));
//       co_await OtherAsync();                             // a sub-task
//   }
//   async::Start([this]() -> async::Task<> { co_await ShowAsync(_cts.Token()); });
//   async::Start(gameObject(), [this]() -> async::Task<> { ... });  // ends with the object
//   ShowAsync(token).Forget();
//
// Rules:
// - A routine runs synchronously until its first await that has to wait. Waits are
//   checked once a frame in FramePhase::Routines, starting with the frame after the
//   one in which they began (WaitUntil / WaitWhile / WaitForTween also check once
//   at once and do not wait when already satisfied); continuations resume there.
// - Delay(s) counts scaled game time (frozen at time scale 0) unless unscaled;
//   Delay(0) and NextFrame() resume in the next frame.
// - A cancelled token (or the destruction of the object a routine was started on)
//   makes the pending wait throw OperationCanceled at the next check; a routine
//   that lets it escape ends quietly, and so do the routines awaiting it.
// - Any other exception escaping a routine nobody awaits is logged as an error.
//   An awaited sub-task's exception is rethrown in the awaiting routine.
// - Start keeps the callable (and what its lambda captures) alive until the routine ends;
//   `[&] () -> Task<> {...}().Forget()` does not (the lambda object dies first).
// - Avoid awaiting a braced temporary (`co_await X{std::move(v)}`): g++ 12 mishandles
//   its lifetime; name the awaiter first.
// - A Task is a handle: dropping it does not stop the routine.
// - When the engine is destroyed, suspended routines are destroyed without resuming.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace async {

class RoutineRunner;

namespace detail {
struct TaskStateBase {
    bool done = false;
    bool forgotten = false;
    bool observed = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    std::weak_ptr<TaskStateBase> awaitedBy;
    CancellationToken lifetime;

    // True when this routine or one awaiting it was tied to an object now destroyed.
    bool LifetimeEnded() const;
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

// Logs an unobserved error (not a cancellation) once.
void Report(TaskStateBase& state);
RoutineRunner* RegisterFrame(void* frame);
void UnregisterFrame(RoutineRunner* runner, void* frame);

template <class T, class Promise>
struct ReturnValue {
    void return_value(T v) { static_cast<Promise*>(this)->state->value = std::move(v); }
};
template <class Promise>
struct ReturnValue<void, Promise> {
    void return_void() {}
};
}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto state = h.promise().state;
            RoutineRunner* runner = h.promise().runner;
            state->done = true;
            std::coroutine_handle<> next = state->continuation;
            state->continuation = nullptr;
            if (runner) detail::UnregisterFrame(runner, h.address());
            h.destroy();
            if (!next && state->error && (state->forgotten || state.use_count() == 1)) detail::Report(*state);
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type : detail::ReturnValue<T, promise_type> {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        RoutineRunner* runner = nullptr;

        Task get_return_object() {
            runner = detail::RegisterFrame(Handle::from_promise(*this).address());
            return Task(state);
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() noexcept { state->error = std::current_exception(); }
    };

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return !state || state->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            state->continuation = h;
            state->awaitedBy = h.promise().state;
        }
        T await_resume() {
            if (!state) {
                if constexpr (std::is_void_v<T>) return;
                else return T{};
            }
            state->observed = true;
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return std::move(*state->value);
        }
    };

    Task() = default;
    Task(Task&& o) noexcept : _state(std::move(o._state)) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            _state = std::move(o._state);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool IsCompleted() const { return !_state || _state->done; }
    // Lets the routine run on its own; its errors are logged.
    void Forget() { Release(); }

    Awaiter operator co_await() const noexcept { return Awaiter{_state}; }

    static Task Completed() {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->done = true;
        return Task(std::move(s));
    }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : _state(std::move(s)) {}
    void Release() {
        if (!_state) return;
        auto s = std::move(_state);
        if (!s->done) s->forgotten = true;
        else if (s->error && !s->observed) detail::Report(*s);
    }
    std::shared_ptr<detail::TaskState<T>> _state;
};

// A routine that has already completed.
inline Task<> CompletedTask() { return Task<>::Completed(); }

// One pending wait; made by Delay, NextFrame, WaitUntil, WaitWhile, WaitForTween.
class [[nodiscard]] Wait {
public:
    Wait(std::function<bool()> ready, CancellationToken token, bool checkAtOnce)
        : _ready(std::move(ready)), _token(std::move(token)), _checkAtOnce(checkAtOnce) {}
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    Wait(Wait&&) = default;

    bool await_ready();
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Suspend(h, h.promise().state);
    }
    void await_resume();

private:
    friend class RoutineRunner;
    void Suspend(std::coroutine_handle<> h, std::weak_ptr<detail::TaskStateBase> task);

    std::function<bool()> _ready;
    CancellationToken _token;
    bool _checkAtOnce;
    bool _cancelled = false;
    std::exception_ptr _error;
    std::weak_ptr<detail::TaskStateBase> _task;
};

Wait Delay(float seconds, bool unscaled = false, CancellationToken token = {});
Wait NextFrame(CancellationToken token = {});
Wait WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
Wait WaitWhile(std::function<bool()> predicate, CancellationToken token = {});
// Until the tween completes or is killed (or its target is destroyed).
Wait WaitForTween(tween::Tween t, CancellationToken token = {});

// The engine service that resumes routines and owns the suspended ones.
class RoutineRunner {
public:
    explicit RoutineRunner(engine::Engine& engine);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Routines alive (suspended) right now.
    std::size_t SuspendedCount() const { return _frames.size(); }

private:
    friend class Wait;
    friend RoutineRunner* detail::RegisterFrame(void*);
    friend void detail::UnregisterFrame(RoutineRunner*, void*);
    struct Entry {
        Wait* wait;
        std::coroutine_handle<> handle;
        std::int64_t frame;
    };
    void Poll();

    engine::Engine& _engine;
    engine::Engine::HookId _hook = 0;
    std::vector<Entry> _waits;
    std::unordered_set<void*> _frames;
};

namespace detail {
struct SetLifetime {
    CancellationToken token;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        h.promise().state->lifetime = token;
        return false;  // carry on at once
    }
    void await_resume() const noexcept {}
};

template <class F>
Task<> Run(F f) {
    co_await f();
}

template <class F>
Task<> RunTied(CancellationToken lifetime, F f) {
    SetLifetime tie{lifetime};
    co_await tie;
    co_await f();
}
}  // namespace detail

// Fire and forget: f() returns a Task; it starts now.
template <class F>
void Start(F&& f) {
    detail::Run(std::decay_t<F>(std::forward<F>(f))).Forget();
}

// As Start, but the routine ends quietly once the object is destroyed (at its next
// wait). Nothing runs when the object is already gone.
template <class F>
void Start(engine::GameObject* object, F&& f) {
    if (!engine::Exists(object)) return;
    detail::RunTied(LifetimeToken(object), std::decay_t<F>(std::forward<F>(f))).Forget();
}

}  // namespace async
