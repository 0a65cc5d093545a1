#pragma once
#include <functional>
#include <optional>
#include <string>

#include "monetization/kit/PyxEvent.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

enum class AdFormat : int { Rewarded = 0, Interstitial = 1, Banner = 2, AppOpen = 3 };
enum class AdLoadStatus : int { Success = 0, Fail = 1 };
enum class RewardedAdResult : int { Success = 0, Fail = 1 };
// Stored as plain numbers in the configuration; values outside the names are kept.
enum class BannerXPosition : int { Left = 0, Center = 1, Right = 2 };
enum class BannerYPosition : int { Top = 0, Center = 1, Bottom = 2 };

const char* ToString(AdFormat format);

struct AdPlatforms {
    static constexpr const char* APPLOVIN = "AppLovin";
    static constexpr const char* ADMOB = "Simple_Admob";
};

struct PyxBannerInfo {
    AdModule::BannerXPosition BannerXPosition = AdModule::BannerXPosition::Center;
    AdModule::BannerYPosition BannerYPosition = AdModule::BannerYPosition::Bottom;
};

struct DisplayedAdInfo {
    AdModule::AdFormat AdFormat = AdModule::AdFormat::Rewarded;
    std::string NetworkName;
    std::string Placement;
};

struct AdRevenueInfo {
    AdModule::AdFormat AdFormat = AdModule::AdFormat::Rewarded;
    std::string Platform;
    std::string AdSource;
    std::string AdUnitName;
    double Revenue = 0;
    std::string Currency;
    std::optional<std::string> AdPlacement;

    std::string ToString() const;
};

using LoadCallback = std::function<void(AdLoadStatus)>;
using RewardedCallback = std::function<void(RewardedAdResult)>;
using CompletionCallback = std::function<void()>;

// One ad network behind the ad manager. The events may be raised on the main
// thread only: the adapters bring their SDK's callbacks there first.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    PyxEvent<> OnInitializedEvent;
    PyxEvent<const AdRevenueInfo&> OnAdRevenuePaidEvent;
    PyxEvent<const DisplayedAdInfo&> OnAdDisplayedEvent;
    PyxEvent<AdLoadStatus> OnBannerLoadedEvent;

    virtual void Initialize() = 0;
    virtual bool HasRewarded() const = 0;
    virtual bool HasInterstitial() const = 0;
    virtual bool HasAppOpen() const = 0;
    virtual bool HasBanner() const = 0;
    virtual bool IsBannerActive() const = 0;
    virtual void LoadRewarded(LoadCallback callback) = 0;
    virtual void LoadInterstitial(LoadCallback callback) = 0;
    virtual void LoadAppOpen(LoadCallback callback) = 0;
    virtual void LoadBanner() = 0;
    // A show the network cannot start returns false and never calls the callback;
    // once started, the callback runs exactly once (a display failure reports
    // Fail for rewarded ads).
    virtual bool ShowRewarded(const std::string& placement, RewardedCallback callback) = 0;
    virtual bool ShowInterstitial(CompletionCallback callback) = 0;
    virtual bool ShowAppOpen(CompletionCallback callback) = 0;
    virtual void ShowBanner(const PyxBannerInfo& info) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    // For logs.
    virtual const char* Name() const = 0;
};

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
