/*
 * Reads the current time as whole Unix seconds or as milliseconds; both second counts go through
 * ToUnixTimeSeconds, which takes the local offset back out of Now.
 */
#include "framework/time/TimeData.h"

#include "framework/time/DateTimeHelper.h"
#include "platform/engine/Clock.h"

namespace KorvelGames::TimeModule {

std::int64_t TimeData::GetUtcNowAsTicks() { return Gameplay::Utility::DateTimeHelper::ToUnixTimeSeconds(Gameplay::Utility::DateTime::UtcNow()); }
std::int64_t TimeData::GetUtcNowAsMilliseconds() { return engine::Time::UtcNowMilliseconds(); }
std::int64_t TimeData::GetNowAsTicks() { return Gameplay::Utility::DateTimeHelper::ToUnixTimeSeconds(Gameplay::Utility::DateTime::Now()); }

}  // namespace KorvelGames::TimeModule
