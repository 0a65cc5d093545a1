/*
 * Adapts AppLovin MAX to the kit's IAdNetwork interface, with one object per ad format behind a
 * single network class. ApplovinAdNetwork passes a load, show or query straight to the matching
 * format object and returns its answer. The formats share a base that holds the ad unit id, the
 * SDK pointer and the event subscriptions, and that publishes revenue and display events outward.
 * Rewarded ads carry extra state across a show, interstitial and app-open ads run on one common
 * class, and the banner tracks its view with two flags.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monetization/ads/AdTypes.h"
#include "monetization/kit/PyxMonetizationData.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

// Every AppLovin MAX callback is brought to the main thread through the kit's
// dispatcher before it touches the adapter; the handlers below run there.
class ApplovinFormatBase {
public:
    virtual ~ApplovinFormatBase();
    // The format travels beside the MAX ad info, so one handler can serve several formats. The
    // pair matches the parameters of ApplovinAdNetwork::ToRevenueInfo.
    PyxEvent<AdFormat, const sdk::MaxAdInfo&> OnAdRevenuePaidEvent;
    PyxEvent<AdFormat, const sdk::MaxAdInfo&> OnAdDisplayedEvent;

protected:
    // Must leave _sdk pointing at a live SDK object, because Sdk() dereferences it without a null
    // check.
    explicit ApplovinFormatBase(std::string adUnitId);
    sdk::IAppLovinMax& Sdk() const { return *_sdk; }
    // Subscribes handler to an SDK event; the handler runs on the main thread.
    template <class... A, class H>
    void Listen(sdk::SdkEvent<A...>& event, H handler);

    std::string _adUnitId;
    // A weak_ptr taken from this token expires with the object, so a callback that arrives late
    // can find out that the adapter is gone. Handing out strong copies would defeat that.
    std::shared_ptr<char> _life = std::make_shared<char>();

private:
    // Not owned: the SDK object has to outlive the adapter.
    sdk::IAppLovinMax* _sdk;
    // SdkEvent is a different type for each argument list, so its tokens cannot share one vector
    // directly. Wrapping each removal in a plain function lets a single list hold them all.
    struct Subscription {
        std::function<void()> remove;
    };
    std::vector<Subscription> _subscriptions;
};

class ApplovinRewarded : public ApplovinFormatBase {
public:
    explicit ApplovinRewarded(std::string adUnitId);
    void Load(LoadCallback callback);
    bool Has() const;
    bool Show(const std::string& placement, RewardedCallback callback);

private:
    void OnLoaded(AdLoadStatus status);
    // MAX reports the earned reward and the closing of the ad as separate callbacks, so what
    // happens between them has to be kept in the fields below.
    void OnReward();
    void OnHidden(const sdk::MaxAdInfo& info);
    void OnDisplayFailed();
    void Finish(RewardedAdResult result, const char* why);
    void EndShowing();

    LoadCallback _rewardedAdLoadCallback;
    // Held apart from the load callback, since a load and a show each have their own caller
    // waiting for an answer.
    RewardedCallback _rewardedAdCallback;
    std::uint64_t _callbackId = 0;  // identifies the pending result callback
    bool _showing = false;          // from the show until the ad is hidden or fails to display
    LoadCallback _loadAfterClose;   // a load asked for while the ad was on screen
};

// Interstitial and app-open ads share their behaviour.
class ApplovinCompletionFormat : public ApplovinFormatBase {
public:
    ApplovinCompletionFormat(std::string adUnitId, sdk::MaxAdFormat sdkFormat, AdFormat format);
    void Load(LoadCallback callback);
    bool Has() const;
    bool Show(CompletionCallback callback);

private:
    void OnLoaded(AdLoadStatus status);
    void OnHidden(const sdk::MaxAdInfo& info);
    void OnDisplayFailed();

    // The same ad kind in two enums: this one for calls to MAX, _format for the kit's events. The
    // constructor takes both and cannot check them, so a subclass must pass a matching pair.
    sdk::MaxAdFormat _sdkFormat;
    AdFormat _format;
    LoadCallback _loadCallback;
    CompletionCallback _adCallback;
};

// Adds no behaviour; it only fixes the format pair, so a change to interstitial handling belongs
// in the base and also affects app-open ads.
class ApplovinInterstitial : public ApplovinCompletionFormat {
public:
    explicit ApplovinInterstitial(std::string adUnitId) : ApplovinCompletionFormat(std::move(adUnitId), sdk::MaxAdFormat::Interstitial, AdFormat::Interstitial) {}
};

class ApplovinAppOpen : public ApplovinCompletionFormat {
public:
    explicit ApplovinAppOpen(std::string adUnitId) : ApplovinCompletionFormat(std::move(adUnitId), sdk::MaxAdFormat::AppOpen, AdFormat::AppOpen) {}
};

class ApplovinBanner : public ApplovinFormatBase {
public:
    ApplovinBanner(std::string adUnitId, PyxBannerInfo bannerInfo);
    PyxEvent<AdLoadStatus> OnBannerAdLoadEvent;

    // Static, so the mapping from banner settings to a MAX position can be used without a banner
    // object.
    static sdk::MaxBannerPosition MapPosition(const PyxBannerInfo& info);
    void CreateView();
    void Load();
    void Show();
    void Hide();
    void Destroy();
    bool HasBanner() const { return _hasBanner; }
    bool IsBannerActive() const { return _isBannerActive; }

private:
    PyxBannerInfo _bannerInfo;
    // Separate from _isBannerActive, because having a banner and having it active are two
    // questions that IAdNetwork asks separately. Both start false.
    bool _hasBanner = false;
    bool _isBannerActive = false;
};

class ApplovinAdNetwork : public IAdNetwork {
public:
    explicit ApplovinAdNetwork(const PyxMonetizationData& configuration);
    ~ApplovinAdNetwork() override;

    void Initialize() override;
    // The forwarding methods here and below dereference their format pointer unchecked, so all
    // four format objects must exist before the first call. Callbacks are taken by value and moved
    // on, which hands them over to the format.
    bool HasRewarded() const override { return _applovinRewarded->Has(); }
    bool HasInterstitial() const override { return _applovinInterstitial->Has(); }
    bool HasAppOpen() const override { return _applovinAppOpen->Has(); }
    bool HasBanner() const override { return _applovinBanner->HasBanner(); }
    bool IsBannerActive() const override { return _applovinBanner->IsBannerActive(); }
    void LoadRewarded(LoadCallback callback) override { _applovinRewarded->Load(std::move(callback)); }
    void LoadInterstitial(LoadCallback callback) override { _applovinInterstitial->Load(std::move(callback)); }
    void LoadAppOpen(LoadCallback callback) override { _applovinAppOpen->Load(std::move(callback)); }
    void LoadBanner() override { _applovinBanner->Load(); }
    bool ShowRewarded(const std::string& placement, RewardedCallback callback) override { return _applovinRewarded->Show(placement, std::move(callback)); }
    bool ShowInterstitial(CompletionCallback callback) override { return _applovinInterstitial->Show(std::move(callback)); }
    bool ShowAppOpen(CompletionCallback callback) override { return _applovinAppOpen->Show(std::move(callback)); }
    // The argument is unnamed and unused: the banner works from the PyxBannerInfo given to its
    // constructor.
    void ShowBanner(const PyxBannerInfo&) override { _applovinBanner->Show(); }
    void HideBanner() override { _applovinBanner->Hide(); }
    void DestroyBanner() override { _applovinBanner->Destroy(); }
    const char* Name() const override { return "AppLovin MAX"; }

    static AdRevenueInfo ToRevenueInfo(AdFormat format, const sdk::MaxAdInfo& info);
    static DisplayedAdInfo ToDisplayedInfo(AdFormat format, const sdk::MaxAdInfo& info);

private:
    void OnSdkInitialized();

    PyxMonetizationData::ApplovinInfo _applovinInfo;
    std::unique_ptr<ApplovinRewarded> _applovinRewarded;
    std::unique_ptr<ApplovinInterstitial> _applovinInterstitial;
    std::unique_ptr<ApplovinBanner> _applovinBanner;
    std::unique_ptr<ApplovinAppOpen> _applovinAppOpen;
    sdk::IAppLovinMax* _sdk;
    // Removing a handler from an SdkEvent needs the token that Add returned, so it is kept for as
    // long as the subscription lasts.
    sdk::SdkEvent<const sdk::MaxSdkConfiguration&>::Token _initToken = 0;
    // Members are destroyed in reverse order, so as the last one this token expires before the
    // format objects above go away. Keep it last.
    std::shared_ptr<char> _life = std::make_shared<char>();
};

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
