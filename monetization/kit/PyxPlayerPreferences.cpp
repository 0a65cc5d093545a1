/*
 * Maps the kit's typed values onto a preference store through its int, float and string calls. A
 * bool is kept as 0 or 1 and a 64-bit integer as decimal text, so Get and Set of a type must
 * change together. The named values at the end bind each preference to its stored key. The policy
 * flag has its own key and, unlike the others, is saved as soon as it is set.
 */
#include "monetization/kit/PyxPlayerPreferences.h"

#include <charconv>

#include "platform/engine/Preferences.h"

namespace PyxMonetization::Scripts::Runtime {

using engine::Preferences;

// Get and Set have bodies only for the five types specialized here; using another type compiles
// but fails to link.
template <>
bool PyxPlayerPreferences::Preferences<bool>::Get() const {
    // Any positive number counts as true, unlike the policy flag below, which must be exactly 1.
    return engine::Preferences::GetInt(Key, 0) > 0;
}
template <>
void PyxPlayerPreferences::Preferences<bool>::Set(const bool& value) const {
    engine::Preferences::SetInt(Key, value ? 1 : 0);
}
template <>
int PyxPlayerPreferences::Preferences<int>::Get() const {
    return engine::Preferences::GetInt(Key, 0);
}
template <>
void PyxPlayerPreferences::Preferences<int>::Set(const int& value) const {
    engine::Preferences::SetInt(Key, value);
}
template <>
float PyxPlayerPreferences::Preferences<float>::Get() const {
    return engine::Preferences::GetFloat(Key, 0.0f);
}
template <>
void PyxPlayerPreferences::Preferences<float>::Set(const float& value) const {
    engine::Preferences::SetFloat(Key, value);
}
template <>
std::string PyxPlayerPreferences::Preferences<std::string>::Get() const {
    return engine::Preferences::GetString(Key);
}
template <>
void PyxPlayerPreferences::Preferences<std::string>::Set(const std::string& value) const {
    engine::Preferences::SetString(Key, value);
}
template <>
std::int64_t PyxPlayerPreferences::Preferences<std::int64_t>::Get() const {
    std::string text = engine::Preferences::GetString(Key);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "12x" stops at the x and gives 0, as do empty
    // and overflowing texts. Callers cannot tell this from a stored 0.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}
template <>
void PyxPlayerPreferences::Preferences<std::int64_t>::Set(const std::int64_t& value) const {
    // Text keeps the full 64 bits; Unix seconds, as stored for the first open, outgrow a 32-bit
    // int in 2038.
    engine::Preferences::SetString(Key, std::to_string(value));
}

// The key strings identify values already on players' devices, and some differ from the member
// name. Changing one makes the old value unreachable. These objects are built during static
// initialization, so static initializers in other files must not read them.
const PyxPlayerPreferences::Preferences<bool> PyxPlayerPreferences::IsDeviceDataSent{"PyxPrefs_IsDataSent"};
const PyxPlayerPreferences::Preferences<bool> PyxPlayerPreferences::IsRetentionDataSent{"PyxPrefs_IsRetentionDataSent"};
const PyxPlayerPreferences::Preferences<std::int64_t> PyxPlayerPreferences::FirstApplicationOpenTime{"PyxPrefs_AppOpenTime"};
const PyxPlayerPreferences::Preferences<int> PyxPlayerPreferences::UserLevel{"PyxPrefs_AUserLevel"};
const PyxPlayerPreferences::Preferences<int> PyxPlayerPreferences::WatchedRewardedCount{"PyxPrefs_WatchedRewardedCount"};
const PyxPlayerPreferences::Preferences<int> PyxPlayerPreferences::WatchedInterstitialCount{"PyxPrefs_WatchedInterstitialCount"};
const PyxPlayerPreferences::Preferences<std::int64_t> PyxPlayerPreferences::SpentTimeInFirstDay{"PyxPrefs_SpentTimeInFirstDay"};

bool ConsentSettings::PolicyAccepted() { return engine::Preferences::GetInt(KEY, 0) == 1; }

void ConsentSettings::AcceptPolicy() {
    engine::Preferences::SetInt(KEY, 1);
    engine::Preferences::Save();
}

}  // namespace PyxMonetization::Scripts::Runtime
