#pragma once
#include <cstdint>

#include "platform/engine/Delegate.h"

namespace KorvelGames::TimeModule {

// A countdown in whole steps of ChangeDurationAsSeconds seconds, stepped by the
// TimerRunner. It keeps counting below 0 until disposed.
class Timer {
public:
    Timer(std::int64_t duration, float changeDurationAsSeconds, bool isAffectByBackground);
    // A timer destroyed without Dispose still leaves the runner.
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Remaining steps; writing it directly raises nothing.
    std::int64_t Duration = 0;
    float ChangeDurationAsSeconds = 0;
    bool IsAffectByBackground = false;

    // Raised after every change through SetDuration or AddDuration, with the value of Duration then.
    engine::Event<std::int64_t> OnDurationChangedEvent;
    // Raised when a change takes Duration from above 0 to 0 or below.
    engine::Event<> OnExpiredEvent;

    static engine::Event<Timer*> OnTimerGeneratedEvent;
    static engine::Event<Timer*> OnTimerRemovedEvent;

    void SetDuration(std::int64_t duration);
    void AddDuration(std::int64_t duration);
    // Drops every subscriber of the instance events and leaves the runner.
    void Dispose();

private:
    bool _disposed = false;
};

}  // namespace KorvelGames::TimeModule
