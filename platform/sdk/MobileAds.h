#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/SdkEvent.h"

namespace sdk {

// Front of the Google Mobile Ads SDK (AdMob): ads are loaded as objects, each with
// its own events; the banner is a view object.
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    std::int64_t valueMicros = 0;  // in millionths of the currency unit
    std::string currencyCode;
    PrecisionType precision = PrecisionType::Precise;
};

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
};

// Error codes the SDK reports.
struct AdErrorCode {
    static constexpr int INTERNAL_ERROR = 0;
    static constexpr int INVALID_REQUEST = 1;
    static constexpr int NETWORK_ERROR = 2;
    static constexpr int NO_FILL = 3;
};

struct AdRequest {
    std::string placement;  // not sent to the network; kept with the ad
};

struct RequestConfiguration {
    enum class TagForUnderAgeOfConsent { Unspecified, True, False };
    TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
};

struct InitializationStatus {
    bool ready = false;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

// A loaded full-screen ad. Can be shown once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual std::string AdUnitId() const = 0;

    SdkEvent<const AdValue&> OnAdPaid;
    SdkEvent<> OnAdImpressionRecorded;
    SdkEvent<> OnAdFullScreenContentOpened;
    SdkEvent<> OnAdFullScreenContentClosed;
    SdkEvent<const AdError&> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(const Reward&)> userRewardEarnedCallback) = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::string AdUnitId() const = 0;

    SdkEvent<> OnBannerAdLoaded;
    SdkEvent<const AdError&> OnBannerAdLoadFailed;
    SdkEvent<const AdValue&> OnAdPaid;
};

class IMobileAds {
public:
    virtual ~IMobileAds() = default;

    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // When true, ad events are raised on the engine's main thread (at the start of a frame).
    virtual void RaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    // The plugin's helper object that moves events to the main thread.
    virtual bool MainThreadEventExecutorExists() const = 0;
    virtual void DestroyMainThreadEventExecutor() = 0;

    // Exactly one of ad and error is set in the load callback.
    template <class T>
    using LoadCallback = std::function<void(std::shared_ptr<T> ad, std::optional<AdError> error)>;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<InterstitialAd> callback) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> callback) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> callback) = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
};

}  // namespace sdk
