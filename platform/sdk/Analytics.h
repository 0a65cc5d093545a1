/*
 * Declares the calls a game makes to three analytics SDKs, Firebase, AppMetrica and Adjust, as
 * abstract interfaces with plain data structs for their arguments. Callers fill a struct or a
 * parameter list and pass it to an interface; the implementation decides how it is delivered.
 * Firebase is first asked for its dependency status through a continuation, while AppMetrica and
 * Adjust offer a readiness query.
 */
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/SdkEvent.h"

namespace sdk {

// ---- Firebase Analytics ----
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissingDependency, UnavailablePermission, UnavailableUpdating, UnavailableUpdateRequired, UnavailableOther };

struct FirebaseParameter {
    std::string name;
    // The type assigned picks the alternative: an int becomes long long, because turning it into a
    // double would be a narrowing conversion, and a string literal becomes std::string.
    std::variant<std::string, double, long long> value;
};

enum class FirebaseConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class FirebaseConsentStatus { Granted, Denied };

class IFirebaseAnalytics {
public:
    virtual ~IFirebaseAnalytics() = default;
    // The continuation runs on the main thread, at the start of a frame.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuationOnMainThread) = 0;
    virtual void DefaultInstance() = 0;  // the default app instance
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    // A map holds one status per consent type; a type left out carries no status in this call.
    virtual void SetConsent(const std::map<FirebaseConsentType, FirebaseConsentStatus>& consent) = 0;
};

// ---- AppMetrica ----
using EventParameters = std::vector<std::pair<std::string, std::string>>;  // in insertion order

enum class AppMetricaAdType { Native, Banner, Rewarded, Interstitial, Mrec, Other };

struct AppMetricaAdRevenue {
    double adRevenue = 0;
    std::string currency;
    // Unset optionals mean the detail is not known, which differs from an empty text.
    std::optional<AppMetricaAdType> adType;
    std::optional<std::string> adNetwork, adUnitId, adUnitName, adPlacementId, adPlacementName, precision, payload;
};

class IAppMetrica {
public:
    virtual ~IAppMetrica() = default;
    virtual bool IsActivated() const = 0;
    virtual void ReportEvent(const std::string& name) = 0;
    virtual void ReportEvent(const std::string& name, const EventParameters& parameters) = 0;
    // Takes the value as one JSON text. A string literal as second argument selects this overload,
    // an EventParameters object the one above.
    virtual void ReportEvent(const std::string& name, const std::string& jsonValue) = 0;
    virtual void ReportAdRevenue(const AppMetricaAdRevenue& revenue) = 0;
    virtual void SetUserProfileId(const std::string& id) = 0;
};

// ---- Adjust ----
struct AdjustAdRevenue {
    explicit AdjustAdRevenue(std::optional<std::string> source_ = std::nullopt) : source(std::move(source_)) {}
    std::optional<std::string> source;  // "applovin_max_sdk", "admob_sdk", ...
    std::optional<double> revenue;
    std::optional<std::string> currency, adRevenueNetwork, adRevenueUnit, adRevenuePlacement;
    // Sets amount and currency together, since an amount means nothing without its currency.
    void SetRevenue(double amount, const std::string& currencyCode) {
        revenue = amount;
        currency = currencyCode;
    }
};

struct AdjustThirdPartySharing {
    // Has three states: unset says nothing about sharing, while true and false are explicit
    // choices.
    std::optional<bool> isEnabled;
    struct Option {
        std::string partner, key, value;
    };
    std::vector<Option> granularOptions;
    // Appends without looking for duplicates, so repeated keys stay in the list in call order.
    void AddGranularOption(const std::string& partner, const std::string& key, const std::string& value) { granularOptions.push_back({partner, key, value}); }
};

class IAdjust {
public:
    virtual ~IAdjust() = default;
    // Adjust starts itself with the process; OnInitialized is raised once when it is ready.
    virtual bool IsInitialized() const = 0;
    // As it is raised only once, code that may subscribe late should also ask IsInitialized.
    SdkEvent<> OnInitialized;
    virtual void TrackAdRevenue(const AdjustAdRevenue& revenue) = 0;
    virtual void TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) = 0;
    // The default argument comes from the static type of the call, so it applies to calls made
    // through this interface whatever an override declares.
    virtual void TrackEvent(const std::string& eventToken, const EventParameters& callbackParameters = {}) = 0;
};

}  // namespace sdk
