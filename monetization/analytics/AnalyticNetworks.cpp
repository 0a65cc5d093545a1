/*
 * Translates the kit's events and ad revenue records into calls on the Firebase, AppMetrica and
 * Adjust SDKs. Firebase opens only after an asynchronous dependency check, and until then its
 * sends and revenue reports return without logging. AppMetrica reports itself ready at once and
 * can also send a path of strings as nested JSON. Adjust takes part in ad revenue only. The ready
 * callbacks lead back to PyxAnalyticsManager, which then releases the events it held.
 */
#include "monetization/analytics/AnalyticNetworks.h"

#include <nlohmann/json.hpp>

#include "monetization/analytics/PyxAnalyticsManager.h"
#include "monetization/kit/PyxKit.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

using AdModule::AdFormat;
using AdModule::AdRevenueInfo;

// ---------------------------------------------------------------- Firebase

bool FirebaseInitializer::IsInitialized() {
    // Without a current kit the answer is simply false, so the send methods can ask at any time.
    PyxKit* kit = PyxKit::Current();
    return kit && kit->Analytics().firebaseInitialized;
}

// The check finishes later, perhaps after the kit is gone, so the lambda watches the analytics
// state through a weak token. If the SDK is not available, onInitialized is never called and the
// manager goes on holding events for Firebase.
void FirebaseInitializer::InitFirebase(std::function<void()> onInitialized) {
    std::weak_ptr<char> life = PyxKit::Get().Analytics().life;
    sdk::Sdk::FirebaseAnalytics().CheckAndFixDependenciesAsync([life, onInitialized](sdk::DependencyStatus status) {
        if (life.expired() || status != sdk::DependencyStatus::Available) return;
        auto& firebase = sdk::Sdk::FirebaseAnalytics();
        firebase.DefaultInstance();
        // Must be set before onInitialized runs: that callback delivers the held events through
        // SendEvent, which discards everything while this flag is false.
        PyxKit::Get().Analytics().firebaseInitialized = true;
        engine::Log::Info("Enabling Firebase Analytics");
        firebase.SetAnalyticsCollectionEnabled(true);
        if (onInitialized) onInitialized();
    });
}

void FirebaseAnalyticNetwork::SendEvent(const std::string& name) {
    if (!FirebaseInitializer::IsInitialized()) return;
    sdk::Sdk::FirebaseAnalytics().LogEvent(name);
}

void FirebaseAnalyticNetwork::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (!FirebaseInitializer::IsInitialized()) return;
    std::vector<sdk::FirebaseParameter> list;
    for (auto& [key, value] : parameters) list.push_back({key, value});
    sdk::Sdk::FirebaseAnalytics().LogEvent(name, list);
}

void FirebaseAnalyticNetwork::ReportAdRevenue(const AdRevenueInfo& info) {
    if (!FirebaseInitializer::IsInitialized()) return;
    // An absent placement is sent as an empty string, so the ad_placement key is present in every
    // report.
    std::vector<sdk::FirebaseParameter> list{
        {"ad_platform", info.Platform},
        {"ad_source", info.AdSource},
        {"ad_unit_name", info.AdUnitName},
        {"ad_format", std::string(AdModule::ToString(info.AdFormat))},
        {"value", info.Revenue},
        {"currency", info.Currency},
        {"ad_placement", info.AdPlacement.value_or("")},
    };
    sdk::Sdk::FirebaseAnalytics().LogEvent("ad_impression", list);
}

// ---------------------------------------------------------------- AppMetrica

void AppMetricaAnalyticNetwork::Initialize(std::function<void()> onInitialized) {
    // Calls back before returning, so the manager already counts AppMetrica as ready when it runs
    // the work that waited for Initialize.
    if (onInitialized) onInitialized();
}

void AppMetricaAnalyticNetwork::SendEvent(const std::string& name) { sdk::Sdk::AppMetrica().ReportEvent(name); }

void AppMetricaAnalyticNetwork::SendEvent(const std::string& name, const AnalyticsParameters& parameters) { sdk::Sdk::AppMetrica().ReportEvent(name, parameters); }

void AppMetricaAnalyticNetwork::SendEvent(const std::string& name, const std::vector<std::string>& path) {
    sdk::Sdk::AppMetrica().ReportEvent(name, GetJsonFromParams(path));
}

std::string AppMetricaAnalyticNetwork::GetJsonFromParams(const std::vector<std::string>& path) {
    // Dumping through the JSON library escapes quotes and control characters. The replace handler
    // substitutes invalid UTF-8 bytes, where the default handler would throw.
    auto quoted = [](const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    std::string text;
    // Needed before the code below: on an empty path back() is undefined and size() - 1 would wrap
    // to a huge count.
    if (path.empty()) return text;
    // Each element but the last opens an object. For a, b, c this writes {"a":{"b": and the last
    // element then becomes the innermost value "c".
    for (std::size_t i = 0; i + 1 < path.size(); ++i) text += "{" + quoted(path[i]) + ":";
    text += quoted(path.back());
    // One closing brace per opened object: two for a path of three, none for a path of one, which
    // stays a bare JSON string.
    text.append(path.size() - 1, '}');
    return text;
}

void AppMetricaAnalyticNetwork::ReportAdRevenue(const AdRevenueInfo& info) {
    sdk::AppMetricaAdRevenue r;
    r.adRevenue = info.Revenue;
    r.currency = info.Currency;
    switch (info.AdFormat) {
        case AdFormat::Rewarded: r.adType = sdk::AppMetricaAdType::Rewarded; break;
        case AdFormat::Interstitial: r.adType = sdk::AppMetricaAdType::Interstitial; break;
        case AdFormat::Banner: r.adType = sdk::AppMetricaAdType::Banner; break;
        // No ad type is assigned for app-open ads, so adType keeps the value the struct starts
        // with.
        case AdFormat::AppOpen: break;
    }
    r.adNetwork = info.AdSource;
    r.adUnitId = info.AdUnitName;
    r.adUnitName = info.AdUnitName;
    // The optional is passed through, so a missing placement stays missing here, unlike in the
    // Firebase report.
    r.adPlacementName = info.AdPlacement;
    sdk::Sdk::AppMetrica().ReportAdRevenue(r);
}

// ---------------------------------------------------------------- Adjust

void AdjustAnalyticNetwork::ReportAdRevenue(const AdRevenueInfo& info) {
    // Stays empty for a platform other than these two, and the record is still sent.
    std::optional<std::string> source;
    if (info.Platform == AdModule::AdPlatforms::APPLOVIN)
        source = "applovin_max_sdk";
    else if (info.Platform == AdModule::AdPlatforms::ADMOB)
        source = "admob_sdk";
    sdk::AdjustAdRevenue r(source);
    r.SetRevenue(info.Revenue, info.Currency);
    r.adRevenueUnit = info.AdUnitName;
    r.adRevenueNetwork = info.AdSource;
    r.adRevenuePlacement = info.AdPlacement;
    sdk::Sdk::Adjust().TrackAdRevenue(r);
}

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
