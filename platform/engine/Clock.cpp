/*
 * Reads the system clock and forwards the game's time queries to the current engine, so Time needs
 * a running one. Wall time goes through the engine's clock object, which can be replaced.
 */
#include "platform/engine/Clock.h"

#include <chrono>
#include <ctime>

#include "platform/engine/Engine.h"

namespace engine {

std::int64_t SystemWallClock::UtcNowMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::LocalOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The offset is in seconds east of UTC and includes any daylight saving in force now.
    return static_cast<int>(local.tm_gmtoff / 60);
}

float Time::deltaTime() { return Engine::Current().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
float Time::timeScale() { return Engine::Current().timeScale(); }
void Time::SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
double Time::time() { return Engine::Current().time(); }
double Time::unscaledTime() { return Engine::Current().unscaledTime(); }
std::int64_t Time::frameCount() { return Engine::Current().FrameCount(); }
float Time::fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
std::int64_t Time::UtcNowMilliseconds() { return Engine::Current().WallClock().UtcNowMilliseconds(); }
std::int64_t Time::UtcNowSeconds() {
    std::int64_t ms = UtcNowMilliseconds();
    // Rounds down for times before 1970 too: -1 ms gives -1, where plain division would give 0.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}
int Time::LocalOffsetMinutes() { return Engine::Current().WallClock().LocalOffsetMinutes(); }
int Time::LocalDayOfWeek() {
    std::int64_t localSeconds = UtcNowSeconds() + static_cast<std::int64_t>(LocalOffsetMinutes()) * 60;
    std::int64_t days = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
    // 1970-01-01 was a Thursday (4).
    int d = static_cast<int>((days + 4) % 7);
    // The remainder keeps the dividend's sign: day -5 gives -1, which becomes 6, a Saturday.
    return d < 0 ? d + 7 : d;
}

}  // namespace engine
