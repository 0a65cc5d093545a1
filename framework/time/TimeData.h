#pragma once
#include <cstdint>

namespace KorvelGames::TimeModule {

struct TimeData {
    // Whole Unix seconds (UTC), despite the name.
    static std::int64_t GetUtcNowAsTicks();
    static std::int64_t GetUtcNowAsMilliseconds();
    // The local time taken with its offset: the same number as GetUtcNowAsTicks.
    static std::int64_t GetNowAsTicks();
};

}  // namespace KorvelGames::TimeModule
