#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace PyxMonetization::Scripts::Runtime {

// The kit's values kept across launches in the game's preference store.
struct PyxPlayerPreferences {
    template <class T>
    struct Preferences {
        explicit Preferences(std::string key) : Key(std::move(key)) {}
        std::string Key;

        T Get() const;
        // Writes into the store; the store saves on its own schedule.
        void Set(const T& value) const;
    };

    static const Preferences<bool> IsDeviceDataSent;
    static const Preferences<bool> IsRetentionDataSent;
    static const Preferences<std::int64_t> FirstApplicationOpenTime;
    static const Preferences<int> UserLevel;
    static const Preferences<int> WatchedRewardedCount;
    static const Preferences<int> WatchedInterstitialCount;
    static const Preferences<std::int64_t> SpentTimeInFirstDay;
};

// The privacy-policy flag.
struct ConsentSettings {
    static constexpr const char* KEY = "PrivacyPolicy";
    static bool PolicyAccepted();
    // Stores the acceptance and saves the preference store at once.
    static void AcceptPolicy();
};

}  // namespace PyxMonetization::Scripts::Runtime
