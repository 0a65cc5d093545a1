/*
 * Drives an Engine and a manual wall clock in lockstep, one fixed delta per frame. The constructor
 * settles the data folder and the clock first, because the config passes both to the engine.
 * RunUntil and RunSeconds go through RunFrames, which stops early once the engine has quit.
 * Background moves the clock alone, so that time passes without frames.
 */
#include "platform/engine/Headless.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {
std::string FreshTempDir() {
    static std::atomic<int> counter{0};
    // The process id separates concurrent processes, and the counter separates instances within
    // one.
    auto base = std::filesystem::temp_directory_path() /
                ("lumaro-headless-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    std::filesystem::create_directories(base, ec);
    return base.string();
}
}  // namespace

Headless::Headless() : Headless(Options{}) {}

Headless::Headless(Options o) : _fixedDelta(o.fixedDelta) {
    if (o.dataDir.empty()) {
        _dataDir = FreshTempDir();
        _ownsDataDir = true;
    } else {
        _dataDir = o.dataDir;
    }
    _clock = std::make_shared<ManualWallClock>(o.startUtcMs, o.localOffsetMinutes);
    EngineConfig cfg;
    cfg.dataDir = _dataDir;
    cfg.contentDir = o.contentDir;
    cfg.seed = o.seed;
    cfg.fixedDeltaTime = o.fixedDelta;
    cfg.wallClock = _clock;
    _engine = std::make_unique<Engine>(cfg);
}

Headless::~Headless() {
    // The engine goes first, so it is finished with the folder before the folder is deleted. A
    // folder named by the caller is kept.
    _engine.reset();
    if (_ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
}

void Headless::RunFrames(int n) {
    for (int i = 0; i < n && !_engine->HasQuit(); ++i) {
        _clock->AdvanceSeconds(_fixedDelta);
        _engine->Step(_fixedDelta);
    }
}

bool Headless::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        RunFrames(1);
    }
    return pred();
}

void Headless::RunSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame. One second over the float 1/60 is just under 60,
    // which truncation alone would turn into 59.
    int frames = static_cast<int>(seconds / _fixedDelta + 0.5);
    RunFrames(frames);
}

void Headless::Background(double seconds) {
    _engine->SetFocus(false);
    _engine->SetPaused(true);
    _clock->AdvanceSeconds(seconds);
    _engine->SetPaused(false);
    _engine->SetFocus(true);
}

}  // namespace engine
