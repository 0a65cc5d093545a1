/*
 * Turns the kit's JSON configuration into a settings struct. Load picks the source and hands raw
 * text to FromJsonText, which parses it and lets FromJson read it field by field through the small
 * typed readers. An absent key keeps a default, while a key of the wrong type throws through Bad.
 * Load turns that exception into a log entry and default settings, so its callers need no handler
 * for a malformed text resource.
 */
#include "monetization/kit/PyxMonetizationData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace PyxMonetization::Scripts::Runtime {

using nlohmann::json;

namespace {

// Joins the field path and the complaint, for example "PyxMonetizationData.Admob.AndroidAppID must
// be a string".
[[noreturn]] void Bad(const std::string& field, const std::string& what) { throw std::invalid_argument("PyxMonetizationData." + field + " " + what); }

// An absent key reads as an empty string, but a key that is present with null is not a string and
// throws.
std::string Text(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return "";
    if (!j[key].is_string()) Bad(where + key, "must be a string");
    return j[key].get<std::string>();
}

// A number written with a fraction part, even 30.0, is not an integer to the JSON library and
// throws.
int Int(const json& j, const char* key, const std::string& where, int fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number_integer()) Bad(where + key, "must be a whole number");
    // Read into a wider type first, so that 3000000000 is refused by the range test instead of
    // being narrowed to a wrong int.
    auto v = j[key].get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) Bad(where + key, "is out of range");
    return static_cast<int>(v);
}

// An absent section reads as an empty object, so the fields below it take their own defaults
// without a check at each level. The result is a reference: the empty object is static to outlive
// the call, and otherwise the reference is valid only as long as j.
const json& Object(const json& j, const char* key, const std::string& where) {
    static const json empty = json::object();
    if (!j.contains(key)) return empty;
    if (!j[key].is_object()) Bad(where + key, "must be an object");
    return j[key];
}

PyxMonetizationData::AdInfo ParseAdInfo(const json& j, const std::string& where) {
    PyxMonetizationData::AdInfo a;
    a.BannerID = Text(j, "BannerID", where);
    a.MrecID = Text(j, "MrecID", where);
    a.InterstitialID = Text(j, "InterstitialID", where);
    a.RewardedID = Text(j, "RewardedID", where);
    a.AppOpenId = Text(j, "AppOpenId", where);
    return a;
}

}  // namespace

PyxMonetizationData PyxMonetizationData::FromJson(const json& j) {
    if (!j.is_object()) Bad("", "must be an object");
    PyxMonetizationData d;
    d.interstitialTimer = Int(j, "interstitialTimer", "", d.interstitialTimer);
    d.appOpenTimer = Int(j, "appOpenTimer", "", d.appOpenTimer);
    d.policyLink = Text(j, "policyLink", "");
    // The JSON holds the position as the enum's number, and the default passes through the same
    // conversion when the key is absent.
    d.BannerXPosition = static_cast<AdModule::BannerXPosition>(Int(j, "BannerXPosition", "", static_cast<int>(d.BannerXPosition)));
    d.BannerYPosition = static_cast<AdModule::BannerYPosition>(Int(j, "BannerYPosition", "", static_cast<int>(d.BannerYPosition)));
    const json& applovin = Object(j, "Applovin", "");
    d.Applovin.MaxSDKKey = Text(applovin, "MaxSDKKey", "Applovin.");
    // The path prefix ends in a dot because the readers append the key directly, giving names such
    // as "Applovin.AdInfoAndroid.BannerID".
    d.Applovin.AdInfoAndroid = ParseAdInfo(Object(applovin, "AdInfoAndroid", "Applovin."), "Applovin.AdInfoAndroid.");
    d.Applovin.AdInfoIOS = ParseAdInfo(Object(applovin, "AdInfoIOS", "Applovin."), "Applovin.AdInfoIOS.");
    const json& admob = Object(j, "Admob", "");
    d.Admob.AndroidAppID = Text(admob, "AndroidAppID", "Admob.");
    d.Admob.iOSAppID = Text(admob, "iOSAppID", "Admob.");
    d.Admob.AdInfoAndroid = ParseAdInfo(Object(admob, "AdInfoAndroid", "Admob."), "Admob.AdInfoAndroid.");
    d.Admob.AdInfoIOS = ParseAdInfo(Object(admob, "AdInfoIOS", "Admob."), "Admob.AdInfoIOS.");
    return d;
}

// A syntax error becomes the same exception type as a wrong field, so callers handle both in one
// way.
PyxMonetizationData PyxMonetizationData::FromJsonText(const std::string& text) {
    std::string why;
    auto j = engine::JsonFile::Parse<json>(text, &why);
    if (!j) throw std::invalid_argument("PyxMonetizationData: " + why);
    return FromJson(*j);
}

std::shared_ptr<const PyxMonetizationData> PyxMonetizationData::Load() {
    std::shared_ptr<const PyxMonetizationData> data = engine::Resources::Load<PyxMonetizationData>(RESOURCE);
    if (!data) {
        auto text = engine::Resources::LoadText(RESOURCE);
        if (!text) {
            engine::Log::Error("The monetization configuration \"PyxMonetizationData\" is missing; using defaults");
            data = std::make_shared<PyxMonetizationData>();
        } else {
            // One wrong field discards the whole text: the half-filled struct is lost with the
            // throw, and valid fields next to it fall back to defaults too.
            try {
                data = std::make_shared<PyxMonetizationData>(FromJsonText(*text));
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("The monetization configuration cannot be read: ") + e.what() + "; using defaults");
                data = std::make_shared<PyxMonetizationData>();
            }
        }
    }
    data->ReportBannerPosition();
    return data;
}

void PyxMonetizationData::ReportBannerPosition() const {
    // Only the Left and Right columns combined with the Center row are reported. The defaults,
    // column Center and row Bottom, pass silently.
    bool sideColumn = BannerXPosition == AdModule::BannerXPosition::Left || BannerXPosition == AdModule::BannerXPosition::Right;
    if (sideColumn && BannerYPosition == AdModule::BannerYPosition::Center)
        engine::Log::Error("PyxMonetizationData: AdMob cannot place a banner at column " + std::to_string(static_cast<int>(BannerXPosition)) +
                           ", row Center (Unexpected Admob Banner Position); AdMob banners will not load");
}

}  // namespace PyxMonetization::Scripts::Runtime
