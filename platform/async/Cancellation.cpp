/*
 * Runs and unregisters cancellation callbacks over a state block that sources and tokens own
 * jointly and registrations only watch. Register adds an entry to the block and Dispose takes it
 * out; Cancel sets the flag, then drains the list. LifetimeToken keeps a source in a component, so
 * destroying the object cancels it.
 */
#include "platform/async/Cancellation.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace async {

void CancellationTokenRegistration::Dispose() {
    auto reg = _registration.lock();
    if (!reg) return;
    // Cancel may be walking its moved-out list, where the erase below finds nothing; this flag
    // makes it skip the entry.
    reg->live = false;
    reg->callback = nullptr;
    if (auto state = _state.lock()) std::erase(state->registrations, reg);
    _registration.reset();
    _state.reset();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    CancellationTokenRegistration out;
    if (!_state || !callback) return out;
    if (_state->cancelled) {
        engine::Guarded("cancellation callback", callback);
        return out;
    }
    auto reg = std::make_shared<detail::CancelState::Registration>();
    reg->callback = std::move(callback);
    _state->registrations.push_back(reg);
    out._state = _state;
    out._registration = reg;
    return out;
}

void CancellationTokenSource::Cancel() {
    auto state = _state;  // a callback may reassign this source
    if (state->cancelled) return;
    // Set before the callbacks run, so a nested Cancel returns at once and a callback registered
    // meanwhile runs immediately.
    state->cancelled = true;
    auto regs = std::move(state->registrations);
    state->registrations.clear();
    for (auto& r : regs) {
        if (!r->live) continue;  // disposed by an earlier callback
        r->live = false;
        auto cb = std::move(r->callback);
        r->callback = nullptr;
        engine::Guarded("cancellation callback", cb);
    }
}

namespace {
// Cancels its source when its object is destroyed.
class LifetimeTracker : public engine::Component {
public:
    CancellationTokenSource source;
    void OnDestroy() override { source.Cancel(); }
    std::string TypeName() const override { return "LifetimeTracker"; }
};
}  // namespace

CancellationToken LifetimeToken(engine::GameObject* object) {
    if (!engine::Exists(object)) {
        CancellationTokenSource dead;
        dead.Cancel();
        return dead.Token();
    }
    // Repeated calls for one object reuse its tracker and so share one source.
    auto* tracker = object->GetComponentExact<LifetimeTracker>();
    if (!tracker) tracker = object->AddComponent<LifetimeTracker>();
    return tracker->source.Token();
}

}  // namespace async
