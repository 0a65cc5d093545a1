/*
 * Drives timers from a list that follows the two static Timer events, pairing each timer with the
 * seconds gathered toward its next step. Update adds the frame's delta and takes a step when
 * enough has gathered. OnApplicationFocus notes the time on focus loss and hands the time away to
 * AdjustTimersForElapsedTime on return. Initialize must run before the timers it should drive are
 * made.
 */
#include "framework/time/TimerRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/time/DateTimeHelper.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"

namespace KorvelGames::TimeModule {

void TimerRunner::Initialize() {
    if (_listening) return;
    _listening = true;
    Timer::OnTimerGeneratedEvent.Subscribe(this, &TimerRunner::OnTimerGenerated);
    Timer::OnTimerRemovedEvent.Subscribe(this, &TimerRunner::OnTimerRemoved);
}

void TimerRunner::Start() { gameObject()->DontDestroyOnLoad(); }

// The static events outlive this component, so its subscriptions must go with it.
void TimerRunner::OnDestroy() {
    if (!_listening) return;
    _listening = false;
    Timer::OnTimerGeneratedEvent.Unsubscribe(this, &TimerRunner::OnTimerGenerated);
    Timer::OnTimerRemovedEvent.Unsubscribe(this, &TimerRunner::OnTimerRemoved);
}

void TimerRunner::OnTimerGenerated(Timer* obj) {
    for (const auto& data : _timers)
        if (data.Timer == obj) return;
    _timers.emplace_back(obj, 0.0f);
}

void TimerRunner::OnTimerRemoved(Timer* obj) {
    auto it = std::find_if(_timers.begin(), _timers.end(), [obj](const TimerData& d) { return d.Timer == obj; });
    if (it != _timers.end()) _timers.erase(it);
}

void TimerRunner::Update() {
    const float delta = engine::Time::deltaTime();
    // The count is re-read at each step; event handlers may add or dispose timers.
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        Timer* timer = _timers[i].Timer;
        float acc = _timers[i].duration + delta;
        if (acc >= timer->ChangeDurationAsSeconds) {
            // One step at most; the rest of the frame is dropped.
            _timers[i].duration = 0;
            timer->AddDuration(-1);
        } else {
            _timers[i].duration = acc;
        }
    }
}

void TimerRunner::OnApplicationFocus(bool hasFocus) {
    using Gameplay::Utility::DateTime;
    using Gameplay::Utility::DateTimeHelper;
    if (!hasFocus) {
        _lastEntryTime = DateTimeHelper::ToUnixTimeSeconds(DateTime::Now());
        return;
    }
    // 0 means no focus loss has been recorded yet.
    if (_lastEntryTime == 0) return;
    std::int64_t elapsed = DateTimeHelper::ToUnixTimeSeconds(DateTime::Now()) - _lastEntryTime;
    AdjustTimersForElapsedTime(static_cast<float>(elapsed));
}

void TimerRunner::AdjustTimersForElapsedTime(float elapsedSeconds) {
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        Timer* timer = _timers[i].Timer;
        if (!timer->IsAffectByBackground) continue;
        const double step = timer->ChangeDurationAsSeconds;
        if (!(step > 0)) continue;  // no whole steps to count
        const double t = static_cast<double>(_timers[i].duration) + static_cast<double>(elapsedSeconds);
        // With a step of 5 s, 2 s gathered and 14 s away, t is 16: 3 steps and 1 s left. If the
        // clock went back 4 s, t is -2: the floor gives -1, 3 s are left and the timer gains a
        // step.
        double steps = std::floor(t / step);
        steps = std::clamp(steps, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                           static_cast<double>(std::numeric_limits<std::int32_t>::max()));
        // The remainder goes with the floor: it lies in [0, step) also when t is negative.
        double rest = t - steps * step;
        if (rest < 0) rest = 0;
        // After a clamp the rest can exceed a whole step; it is cut to just under one.
        if (rest >= step) rest = std::nextafter(step, 0.0);
        _timers[i].duration = static_cast<float>(rest);
        timer->AddDuration(-static_cast<std::int64_t>(steps));
    }
}

}  // namespace KorvelGames::TimeModule
