/*
 * Declares the interface through which a game loads, shows and listens to MAX ads. Full-screen
 * formats share three virtual calls that take the format as an argument, with a thin named wrapper
 * per format, while banners have their own set of calls. Results come back through events: one
 * group per format, plus separate events for SDK start and earned rewards. A full-screen ad goes
 * through load, ready check and show, with each outcome reported by the events of its format.
 */
#pragma once
#include <string>

#include "platform/sdk/SdkEvent.h"

namespace sdk {

// Front of the AppLovin MAX SDK: one process-wide SDK addressed by ad unit id,
// with callbacks grouped by format.
enum class MaxAdFormat { Rewarded, Interstitial, AppOpen, Banner };

enum class MaxBannerPosition { TopLeft, TopCenter, TopRight, CenterLeft, Centered, CenterRight, BottomLeft, BottomCenter, BottomRight };

struct MaxAdInfo {
    std::string adUnitIdentifier;
    std::string format;       // "REWARDED", "INTER", "APPOPEN", "BANNER"
    std::string networkName;  // the network that served the ad
    std::string placement;    // the placement given to the show; empty when none
    double revenue = 0;       // USD; meaningful in revenue callbacks
};

// Used for both load and display failures; the codes to compare with are in MaxErrorCode.
struct MaxErrorInfo {
    int code = 0;
    std::string message;
};

struct MaxReward {
    std::string label;
    int amount = 0;
};

struct MaxSdkConfiguration {
    // Starts as false, so a configuration counts as failed until the implementation sets it.
    bool isSuccessfullyInitialized = false;
};

// Error codes the SDK reports.
struct MaxErrorCode {
    static constexpr int UNSPECIFIED = -1;
    static constexpr int NO_FILL = 204;
    static constexpr int NO_NETWORK = -1009;
    static constexpr int NOT_INITIALIZED = -5601;
    static constexpr int FULLSCREEN_AD_NOT_READY = -24;
};

class IAppLovinMax {
public:
    virtual ~IAppLovinMax() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;

    // Full-screen formats (Rewarded, Interstitial, AppOpen).
    virtual void LoadAd(MaxAdFormat format, const std::string& adUnitId) = 0;
    // Const, so it can be polled before a show; readiness is asked per format and ad unit
    // together.
    virtual bool IsAdReady(MaxAdFormat format, const std::string& adUnitId) const = 0;
    // The defaults belong to this declaration and apply to calls through the interface. The
    // wrappers below repeat them and pass both texts on explicitly.
    virtual void ShowAd(MaxAdFormat format, const std::string& adUnitId, const std::string& placement = "", const std::string& customData = "") = 0;

    // The wrappers are not virtual: each only fixes the format, so an implementation overrides
    // LoadAd, IsAdReady and ShowAd once and serves all three formats.
    void LoadRewardedAd(const std::string& unit) { LoadAd(MaxAdFormat::Rewarded, unit); }
    bool IsRewardedAdReady(const std::string& unit) const { return IsAdReady(MaxAdFormat::Rewarded, unit); }
    void ShowRewardedAd(const std::string& unit, const std::string& placement = "", const std::string& customData = "") { ShowAd(MaxAdFormat::Rewarded, unit, placement, customData); }
    void LoadInterstitial(const std::string& unit) { LoadAd(MaxAdFormat::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const { return IsAdReady(MaxAdFormat::Interstitial, unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement = "", const std::string& customData = "") { ShowAd(MaxAdFormat::Interstitial, unit, placement, customData); }
    void LoadAppOpenAd(const std::string& unit) { LoadAd(MaxAdFormat::AppOpen, unit); }
    bool IsAppOpenAdReady(const std::string& unit) const { return IsAdReady(MaxAdFormat::AppOpen, unit); }
    void ShowAppOpenAd(const std::string& unit, const std::string& placement = "", const std::string& customData = "") { ShowAd(MaxAdFormat::AppOpen, unit, placement, customData); }

    // Banner.
    virtual void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) = 0;
    // Banner calls name no format, because the ad unit id alone picks the banner that CreateBanner
    // made.
    virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
    virtual void StopBannerAutoRefresh(const std::string& adUnitId) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) = 0;
    virtual void LoadBanner(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // Callbacks; delivered on the thread the SDK chooses.
    struct FormatCallbacks {
        // The first text in each event is the ad unit id, so one handler can serve several units
        // of a format.
        SdkEvent<const std::string&, const MaxAdInfo&> OnAdLoadedEvent;
        SdkEvent<const std::string&, const MaxErrorInfo&> OnAdLoadFailedEvent;
        SdkEvent<const std::string&, const MaxAdInfo&> OnAdDisplayedEvent;
        // Carries both the error and the ad, since an ad was already loaded when its display
        // failed; a load failure has no ad to describe.
        SdkEvent<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> OnAdDisplayFailedEvent;
        SdkEvent<const std::string&, const MaxAdInfo&> OnAdHiddenEvent;
        SdkEvent<const std::string&, const MaxAdInfo&> OnAdRevenuePaidEvent;
    };
    SdkEvent<const MaxSdkConfiguration&> OnSdkInitializedEvent;
    // The members share their names with the MaxAdFormat enumerators. This is no conflict, because
    // an enum class keeps its names in its own scope.
    FormatCallbacks Rewarded, Interstitial, AppOpen, Banner;
    // Stands outside FormatCallbacks because only rewarded ads grant a reward; code that wires up
    // formats through Callbacks must subscribe to this one separately.
    SdkEvent<const std::string&, const MaxReward&, const MaxAdInfo&> OnRewardedAdReceivedRewardEvent;

    // Returns a reference to the member itself, so subscriptions land on this object. Callers
    // should bind it with auto&, not auto.
    FormatCallbacks& Callbacks(MaxAdFormat f) {
        switch (f) {
            case MaxAdFormat::Rewarded: return Rewarded;
            case MaxAdFormat::Interstitial: return Interstitial;
            case MaxAdFormat::AppOpen: return AppOpen;
            // Leaves the switch to reach the shared return, which also gives a value outside the
            // enum a valid reference.
            case MaxAdFormat::Banner: break;
        }
        return Banner;
    }
};

}  // namespace sdk
