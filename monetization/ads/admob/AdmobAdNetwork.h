/*
 * Declares the AdMob adapter: a shared base for event handling, a template for full-screen ads, a
 * banner class, and the network object that owns one of each format. Calls go down from the
 * network to a format object, and results come back up through callbacks and PyxEvent members. A
 * full-screen ad has to be loaded before it can be shown, and Show returns false when none is
 * ready.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetization/ads/AdTypes.h"
#include "monetization/kit/PyxMonetizationData.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

// The SDK raises its events on its own thread; every one is brought to the main
// thread through the kit's dispatcher before it touches the adapter.
class AdmobFormatBase {
public:
    virtual ~AdmobFormatBase();
    // (format, paid value, placement, unit)
    PyxEvent<AdFormat, const sdk::AdValue&, const std::optional<std::string>&, const std::string&> OnAdRevenuePaidEvent;
    // Raised when a full-screen ad closes, and for the banner at each successful load.
    PyxEvent<const DisplayedAdInfo&> OnAdDisplayedEvent;

protected:
    explicit AdmobFormatBase(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}
    // Runs fn on the main thread while this object lives.
    void OnMain(std::function<void()> fn);
    // The event is kept by reference, so it has to stay alive until DropSubscriptions has run. The
    // body is in the .cpp, so calls to it belong there.
    template <class... A, class H>
    void Listen(sdk::SdkEvent<A...>& event, H handler);
    void DropSubscriptions();

    std::string _adUnitId;
    // Carries no data. Queued main-thread calls hold a weak_ptr to it and skip their work once
    // this object is destroyed.
    std::shared_ptr<char> _life = std::make_shared<char>();
    std::vector<std::function<void()>> _subscriptions;  // removers for the held ad's events
};

// Interstitial, rewarded and app-open ads: load, hold, show once, close.
template <class Ad>
class AdmobFullScreenFormat : public AdmobFormatBase {
public:
    void Load(LoadCallback callback);
    // Asks the SDK as well as the pointer, because an ad can still be held when it can no longer
    // be shown.
    bool Has() const { return _ad && _ad->CanShowAd(); }

protected:
    AdmobFullScreenFormat(std::string adUnitId, AdFormat format) : AdmobFormatBase(std::move(adUnitId)), _format(format) {}
    ~AdmobFullScreenFormat() override;
    // Runs on the main thread. Implementations take the pending callback, clear it and answer it,
    // so one show is answered once.
    virtual void OnClosed() = 0;
    virtual void OnShowFailed() = 0;
    // Formats whose Show takes no placement keep this default and report revenue without one.
    virtual std::optional<std::string> RevenuePlacement() const { return std::nullopt; }

    AdFormat _format;
    // Null until a load succeeds and again once a new Load starts. A close does not release it;
    // the next Load or the destructor does.
    std::shared_ptr<Ad> _ad;
};

class AdMobInterstitial : public AdmobFullScreenFormat<sdk::InterstitialAd> {
public:
    explicit AdMobInterstitial(std::string adUnitId) : AdmobFullScreenFormat(std::move(adUnitId), AdFormat::Interstitial) {}
    bool Show(CompletionCallback callback);

private:
    void OnClosed() override;
    void OnShowFailed() override;
    // Empty while no show is waiting for its close.
    CompletionCallback _onInterstitialClosed;
};

class AdmobAppOpen : public AdmobFullScreenFormat<sdk::AppOpenAd> {
public:
    explicit AdmobAppOpen(std::string adUnitId) : AdmobFullScreenFormat(std::move(adUnitId), AdFormat::AppOpen) {}
    bool Show(CompletionCallback callback);

private:
    void OnClosed() override;
    void OnShowFailed() override;
    CompletionCallback _onAppOpenClosed;
};

// Reports Success only when the reward was earned before the close.
class AdMobRewarded : public AdmobFullScreenFormat<sdk::RewardedAd> {
public:
    explicit AdMobRewarded(std::string adUnitId) : AdmobFullScreenFormat(std::move(adUnitId), AdFormat::Rewarded) {}
    bool Show(const std::string& placement, RewardedCallback callback);

private:
    void OnClosed() override;
    void OnShowFailed() override;
    std::optional<std::string> RevenuePlacement() const override { return _placement; }
    RewardedCallback _onRewardedClosed;
    // Placement of the latest successful Show. It is kept after the close, so revenue that arrives
    // later still carries it.
    std::string _placement;
    // Set by the reward, read at the close, and reset by the next Show.
    bool _rewardEarned = false;
};

class AdMobBanner : public AdmobFormatBase {
public:
    AdMobBanner(std::string adUnitId, PyxBannerInfo bannerInfo) : AdmobFormatBase(std::move(adUnitId)), _bannerInfo(bannerInfo) {}
    ~AdMobBanner() override;
    PyxEvent<AdLoadStatus> OnBannerAdLoadEvent;

    // Throws std::runtime_error("Unexpected Admob Banner Position") for a side column with the centre row.
    static sdk::AdPosition MapPosition(const PyxBannerInfo& info);
    // Makes a view and requests an ad when there is no view or its load failed; otherwise does
    // nothing. Failure is reported through OnBannerAdLoadEvent, not by an exception from the
    // position check.
    void Load();
    void Show();
    void Hide();
    // Does nothing without a view. Afterwards the next Load makes a new one.
    void DestroyAd();
    bool HasBanner() const { return _hasBanner; }
    bool IsBannerActive() const { return _isBannerActive; }
    bool HasView() const { return static_cast<bool>(_bannerView); }

private:
    void CreateView();

    // Fixed at construction and turned into an SDK position each time a view is made.
    PyxBannerInfo _bannerInfo;
    std::shared_ptr<sdk::BannerView> _bannerView;
    // True from a successful load until a failed one or DestroyAd.
    bool _hasBanner = false;
    bool _isBannerActive = false;
    // Tells Load to replace the view rather than leave it to refresh.
    bool _loadFailed = false;
    bool _positionReported = false;
};

class AdmobAdNetwork : public IAdNetwork {
public:
    explicit AdmobAdNetwork(const PyxMonetizationData& configuration);

    void Initialize() override;
    bool HasRewarded() const override { return _adMobRewarded->Has(); }
    bool HasInterstitial() const override { return _adMobInterstitial->Has(); }
    bool HasAppOpen() const override { return _admobAppOpen->Has(); }
    bool HasBanner() const override { return _adMobBanner->HasBanner(); }
    bool IsBannerActive() const override { return _adMobBanner->IsBannerActive(); }
    void LoadRewarded(LoadCallback callback) override { _adMobRewarded->Load(std::move(callback)); }
    void LoadInterstitial(LoadCallback callback) override { _adMobInterstitial->Load(std::move(callback)); }
    void LoadAppOpen(LoadCallback callback) override { _admobAppOpen->Load(std::move(callback)); }
    void LoadBanner() override { _adMobBanner->Load(); }
    bool ShowRewarded(const std::string& placement, RewardedCallback callback) override { return _adMobRewarded->Show(placement, std::move(callback)); }
    bool ShowInterstitial(CompletionCallback callback) override { return _adMobInterstitial->Show(std::move(callback)); }
    bool ShowAppOpen(CompletionCallback callback) override { return _admobAppOpen->Show(std::move(callback)); }
    // The position was set from the configuration when the view was made, so the argument is not
    // used.
    void ShowBanner(const PyxBannerInfo&) override { _adMobBanner->Show(); }
    void HideBanner() override { _adMobBanner->Hide(); }
    void DestroyBanner() override { _adMobBanner->DestroyAd(); }
    const char* Name() const override { return "AdMob"; }

    static AdRevenueInfo ToRevenueInfo(AdFormat format, const sdk::AdValue& value, const std::optional<std::string>& placement, const std::string& unit);

private:
    PyxMonetizationData::AdmobInfo _admobInfo;
    std::unique_ptr<AdMobInterstitial> _adMobInterstitial;
    std::unique_ptr<AdMobBanner> _adMobBanner;
    std::unique_ptr<AdMobRewarded> _adMobRewarded;
    std::unique_ptr<AdmobAppOpen> _admobAppOpen;
    // Declared last and so destroyed first: it has expired before the format objects go away.
    std::shared_ptr<char> _life = std::make_shared<char>();
};

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
