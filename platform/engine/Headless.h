#pragma once
#include <functional>
#include <memory>

#include "platform/engine/Engine.h"

namespace engine {

// The headless backend: no window, a fixed time step, a manual wall clock that
// moves with game frames, seeded randomness. Every test runs on it.
class Headless {
public:
    struct Options {
        std::string dataDir;  // empty: a fresh temporary folder, removed afterwards
        std::string contentDir;
        std::uint64_t seed = 1;
        float fixedDelta = 1.0f / 60.0f;
        std::int64_t startUtcMs = 1767225600000LL;  // 2026-01-01T00:00:00Z
        int localOffsetMinutes = 0;
    };

    Headless();
    explicit Headless(Options options);
    ~Headless();

    Engine& engine() { return *_engine; }
    ManualWallClock& clock() { return *_clock; }
    const std::string& dataDir() const { return _dataDir; }
    float fixedDelta() const { return _fixedDelta; }

    void RunFrame() { RunFrames(1); }
    void RunFrames(int n);
    // Steps until pred() holds (checked before each frame); returns whether it did.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    void RunSeconds(double seconds);
    // Focus lost, the wall clock moves on by the given seconds, focus regained.
    void Background(double seconds);
    void Quit() { _engine->Quit(); }

private:
    std::unique_ptr<Engine> _engine;
    std::shared_ptr<ManualWallClock> _clock;
    std::string _dataDir;
    bool _ownsDataDir = false;
    float _fixedDelta;
};

}  // namespace engine
