#pragma once
#include <cstdint>
#include <vector>

#include "framework/time/Timer.h"
#include "platform/engine/Component.h"

namespace KorvelGames::TimeModule {

// Steps every live timer from the frame's scaled time, at most one step a frame,
// and on focus regain credits the time away to timers that count it.
class TimerRunner : public engine::Component {
public:
    class TimerData {
    public:
        TimerData(class Timer* timer, float rdDuration) : Timer(timer), duration(rdDuration) {}
        class Timer* Timer;
        float duration;  // seconds accumulated toward the next step
    };

    // Starts listening for timers; timers made before are never driven.
    void Initialize();
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    void OnTimerGenerated(Timer* obj);
    void OnTimerRemoved(Timer* obj);
    void AdjustTimersForElapsedTime(float elapsedSeconds);

    const std::vector<TimerData>& Timers() const { return _timers; }
    std::int64_t LastEntryTime() const { return _lastEntryTime; }

private:
    std::vector<TimerData> _timers;
    std::int64_t _lastEntryTime = 0;
    bool _listening = false;
};

}  // namespace KorvelGames::TimeModule
