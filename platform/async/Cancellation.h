#pragma once

// Cancellation sources and tokens for main-thread routines.
//
//   async::CancellationTokenSource cts;
//   auto reg = cts.Token().Register([] { ... });   // runs inside Cancel, at once
//   co_await async::Delay(2.0f, false, cts.Token()); // a cancelled wait ends the routine quietly
//   cts.Cancel();
//   cts = async::CancellationTokenSource();          // a fresh, uncancelled source
//   reg.Dispose();                                    // the callback will not run
//
// Copies of a source share its state. Registering on a token that is already
// cancelled runs the callback at once. Callbacks run in registration order; an
// exception from one is logged and the others still run.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace async {

// Thrown out of an await whose token was cancelled (or whose routine's object was
// destroyed). A routine that lets it escape ends quietly.
class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "operation canceled"; }
};

namespace detail {
struct CancelState {
    struct Registration {
        std::function<void()> callback;
        bool live = true;
    };
    bool cancelled = false;
    std::vector<std::shared_ptr<Registration>> registrations;
};
}  // namespace detail

class CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    // Unregisters; harmless when already run, disposed or empty.
    void Dispose();

private:
    friend class CancellationToken;
    std::weak_ptr<detail::CancelState> _state;
    std::weak_ptr<detail::CancelState::Registration> _registration;
};

class CancellationToken {
public:
    CancellationToken() = default;  // never cancelled
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return _state && _state->cancelled; }
    bool CanBeCanceled() const { return static_cast<bool>(_state); }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceled();
    }
    CancellationTokenRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::CancelState> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : _state(std::make_shared<detail::CancelState>()) {}

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const { return _state->cancelled; }
    // Marks the token cancelled and runs its registrations before returning. Later calls do nothing.
    void Cancel();

private:
    std::shared_ptr<detail::CancelState> _state;
};

// A token cancelled when the object is destroyed (at the end of the frame of the
// Destroy call). Already cancelled for a null or dying object.
CancellationToken LifetimeToken(engine::GameObject* object);

}  // namespace async
