#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// The wall clock: UTC time with the local offset. Injectable for tests.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::int64_t UtcNowMilliseconds() const = 0;
    virtual int LocalOffsetMinutes() const = 0;
};

class SystemWallClock : public IWallClock {
public:
    std::int64_t UtcNowMilliseconds() const override;
    int LocalOffsetMinutes() const override;
};

// A clock that only moves when told; the headless backend advances it by each frame's delta.
class ManualWallClock : public IWallClock {
public:
    explicit ManualWallClock(std::int64_t startUtcMs = 1767225600000LL, int offsetMinutes = 0)
        : _nowMs(startUtcMs), _offset(offsetMinutes) {}
    std::int64_t UtcNowMilliseconds() const override { return _nowMs; }
    int LocalOffsetMinutes() const override { return _offset; }
    void SetUtcMilliseconds(std::int64_t ms) { _nowMs = ms; }
    void AdvanceSeconds(double s) { _accum += s * 1000.0; auto whole = static_cast<std::int64_t>(_accum); _nowMs += whole; _accum -= static_cast<double>(whole); }
    void SetLocalOffsetMinutes(int m) { _offset = m; }

private:
    std::int64_t _nowMs;
    int _offset;
    double _accum = 0;
};

// Time as the game reads it. All values come from the current engine.
struct Time {
    static float deltaTime();            // scaled; 0 at time scale 0
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // clamped at 0
    static double time();                // scaled seconds since start
    static double unscaledTime();
    static std::int64_t frameCount();
    static float fixedDeltaTime();

    static std::int64_t UtcNowSeconds();
    static std::int64_t UtcNowMilliseconds();
    static int LocalOffsetMinutes();
    // 0 = Sunday ... 6 = Saturday, in local time.
    static int LocalDayOfWeek();
};

}  // namespace engine
