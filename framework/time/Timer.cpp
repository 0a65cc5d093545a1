/*
 * Holds the countdown's value and announces a timer's creation and end through two static events,
 * which is how a runner learns of it. Both setters store the new Duration first, then raise expiry
 * if it ran out, then raise the change event.
 */
#include "framework/time/Timer.h"

#include "platform/engine/Engine.h"

namespace KorvelGames::TimeModule {

engine::Event<Timer*> Timer::OnTimerGeneratedEvent;
engine::Event<Timer*> Timer::OnTimerRemovedEvent;

namespace {
// Runners of a previous engine run must not hear this run's timers.
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] {
        Timer::OnTimerGeneratedEvent.Clear();
        Timer::OnTimerRemovedEvent.Clear();
    });
    return true;
}();
}  // namespace

Timer::Timer(std::int64_t duration, float changeDurationAsSeconds, bool isAffectByBackground)
    : Duration(duration), ChangeDurationAsSeconds(changeDurationAsSeconds), IsAffectByBackground(isAffectByBackground) {
    OnTimerGeneratedEvent.Invoke(this);
}

Timer::~Timer() {
    if (!_disposed) OnTimerRemovedEvent.Invoke(this);
}

void Timer::SetDuration(std::int64_t duration) {
    std::int64_t old = Duration;
    Duration = duration;
    if (old > 0 && duration <= 0) OnExpiredEvent.Invoke();
    // Passes the field, not the argument, so after an expiry handler has set a new duration this
    // reports the newest value.
    OnDurationChangedEvent.Invoke(Duration);
}

void Timer::AddDuration(std::int64_t duration) {
    std::int64_t old = Duration;
    Duration = old + duration;
    // Going from 1 to 0 raises expiry; going on from 0 to -1 does not, as the old value must be
    // above 0.
    if (old > 0 && Duration <= 0) OnExpiredEvent.Invoke();
    OnDurationChangedEvent.Invoke(Duration);
}

void Timer::Dispose() {
    _disposed = true;
    OnExpiredEvent.Clear();
    OnDurationChangedEvent.Clear();
    OnTimerRemovedEvent.Invoke(this);
}

}  // namespace KorvelGames::TimeModule
