/*
 * Adapts the AppLovin MAX SDK to the network interface. Its format objects subscribe once, at
 * construction, to events that belong to the SDK rather than to a single ad, and each event is
 * posted to the main thread before it answers a stored callback or is forwarded by the network.
 * Initialize sets the key and starts the SDK; when the SDK reports back, the banner is created and
 * listeners are told that the network is ready. Rewarded ads need extra state, because the reward
 * and the close are separate events and a load may be asked for between them.
 */
#include "monetization/ads/applovin/ApplovinAdNetwork.h"

#include <tuple>

#include "monetization/kit/PyxMainThreadDispatcher.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Log.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

namespace {
void LogNoPending(const char* what) { engine::Log::Warning(std::string("AppLovin MAX: ") + what + " arrived with no pending callback; ignored"); }
}  // namespace

// ---------------------------------------------------------------- format base

ApplovinFormatBase::ApplovinFormatBase(std::string adUnitId) : _adUnitId(std::move(adUnitId)), _sdk(&sdk::Sdk::AppLovin()) {}

// The SDK's events outlive this object, so its handlers have to be taken off them here. Calls
// already queued are stopped by the expired life token.
ApplovinFormatBase::~ApplovinFormatBase() {
    for (auto& s : _subscriptions) s.remove();
}

// Arguments are copied before the hop to the main thread, since references from the SDK may not
// last that long. The weak_ptr lets a queued call notice that its format object is gone.
template <class... A, class H>
void ApplovinFormatBase::Listen(sdk::SdkEvent<A...>& event, H handler) {
    std::weak_ptr<char> life = _life;
    auto token = event.Add([life, handler](A... args) {
        PyxMainThreadDispatcher::Dispatch([life, handler, values = std::make_tuple(std::decay_t<A>(args)...)] {
            if (life.expired()) return;
            std::apply(handler, values);
        });
    });
    _subscriptions.push_back({[&event, token] { event.Remove(token); }});
}

// ---------------------------------------------------------------- rewarded

ApplovinRewarded::ApplovinRewarded(std::string adUnitId) : ApplovinFormatBase(std::move(adUnitId)) {
    auto& cb = Sdk().Rewarded;
    Listen(cb.OnAdLoadedEvent, [this](const std::string&, const sdk::MaxAdInfo&) { OnLoaded(AdLoadStatus::Success); });
    Listen(cb.OnAdLoadFailedEvent, [this](const std::string&, const sdk::MaxErrorInfo&) { OnLoaded(AdLoadStatus::Fail); });
    Listen(cb.OnAdHiddenEvent, [this](const std::string&, const sdk::MaxAdInfo& info) { OnHidden(info); });
    Listen(cb.OnAdDisplayFailedEvent, [this](const std::string&, const sdk::MaxErrorInfo&, const sdk::MaxAdInfo&) { OnDisplayFailed(); });
    // The reward event sits on the SDK object itself, not in the rewarded callback group like the
    // others.
    Listen(Sdk().OnRewardedAdReceivedRewardEvent, [this](const std::string&, const sdk::MaxReward&, const sdk::MaxAdInfo&) { OnReward(); });
    Listen(cb.OnAdRevenuePaidEvent, [this](const std::string&, const sdk::MaxAdInfo& info) { OnAdRevenuePaidEvent.Invoke(AdFormat::Rewarded, info); });
}

void ApplovinRewarded::Load(LoadCallback callback) {
    // The SDK takes no load for a unit whose ad is still on screen (the reward can come
    // well before the close) and never answers one: such a load waits for the close.
    if (_showing) {
        // One load can wait at a time: a second one during the same show replaces this callback.
        _loadAfterClose = std::move(callback);
        return;
    }
    Sdk().LoadRewardedAd(_adUnitId);
    _rewardedAdLoadCallback = std::move(callback);
}

// Ends the on-screen state after a close or a display failure and starts the load that waited for
// it.
void ApplovinRewarded::EndShowing() {
    // Cleared before Load is called, or Load would only put the request back into _loadAfterClose.
    _showing = false;
    if (!_loadAfterClose) return;
    auto callback = std::move(_loadAfterClose);
    _loadAfterClose = nullptr;
    Load(std::move(callback));
}

void ApplovinRewarded::OnLoaded(AdLoadStatus status) {
    // Moved out and cleared before the call, so a callback that starts a new load keeps the
    // callback it stores.
    auto cb = std::move(_rewardedAdLoadCallback);
    _rewardedAdLoadCallback = nullptr;
    if (!cb) return LogNoPending("a rewarded load result");
    cb(status);
}

bool ApplovinRewarded::Has() const { return Sdk().IsRewardedAdReady(_adUnitId); }

// On false the callback is not kept or called. On true it is answered by the reward, by a display
// failure, or by the delayed check that follows a close without a reward.
bool ApplovinRewarded::Show(const std::string& placement, RewardedCallback callback) {
    if (!Has()) return false;
    _showing = true;
    Sdk().ShowRewardedAd(_adUnitId, placement);
    _rewardedAdCallback = std::move(callback);
    // Numbers the shows, so the delayed check in OnHidden can tell whether its own show is still
    // the current one.
    ++_callbackId;
    return true;
}

// Answers the waiting caller once: the member is emptied first, so a second outcome for the same
// show finds nothing and is only logged under the name in why.
void ApplovinRewarded::Finish(RewardedAdResult result, const char* why) {
    auto cb = std::move(_rewardedAdCallback);
    _rewardedAdCallback = nullptr;
    if (!cb) return LogNoPending(why);
    cb(result);
}

// Success is reported as soon as the reward arrives, which may be while the ad is still on screen;
// the later close then finds no callback and skips the grace check.
void ApplovinRewarded::OnReward() { Finish(RewardedAdResult::Success, "a reward"); }

void ApplovinRewarded::OnDisplayFailed() {
    EndShowing();
    // Tested here so that a failure with nobody waiting passes without the warning that Finish
    // would log.
    if (_rewardedAdCallback) Finish(RewardedAdResult::Fail, "a display failure");
}

// A close without a reward is not yet a Fail, because the reward event may still be on its way.
// The check is queued behind the work already dispatched and then delayed, and only a callback
// that is still waiting after that gets Fail.
void ApplovinRewarded::OnHidden(const sdk::MaxAdInfo& info) {
    EndShowing();
    OnAdDisplayedEvent.Invoke(AdFormat::Rewarded, info);
    if (!_rewardedAdCallback) return;
    std::weak_ptr<char> life = _life;
    PyxMainThreadDispatcher::Dispatch([this, life] {
        if (life.expired() || !_rewardedAdCallback) return;
        std::uint64_t noted = _callbackId;
        PyxMonetizationEntry::Invoke(1, [this, life, noted] {
            // If show 4 closes and show 5 starts before the check runs, noted is 4 and _callbackId
            // is 5, so the callback of show 5 is left alone.
            if (life.expired() || !_rewardedAdCallback || _callbackId != noted) return;
            Finish(RewardedAdResult::Fail, "the reward grace check");
        });
    });
}

// ---------------------------------------------------------------- interstitial, app-open

ApplovinCompletionFormat::ApplovinCompletionFormat(std::string adUnitId, sdk::MaxAdFormat sdkFormat, AdFormat format)
    : ApplovinFormatBase(std::move(adUnitId)), _sdkFormat(sdkFormat), _format(format) {
    // One class serves both interstitial and app-open ads: sdkFormat selects the SDK's event group
    // and calls, while _format labels the events sent upward.
    auto& cb = Sdk().Callbacks(sdkFormat);
    Listen(cb.OnAdLoadedEvent, [this](const std::string&, const sdk::MaxAdInfo&) { OnLoaded(AdLoadStatus::Success); });
    Listen(cb.OnAdLoadFailedEvent, [this](const std::string&, const sdk::MaxErrorInfo&) { OnLoaded(AdLoadStatus::Fail); });
    Listen(cb.OnAdHiddenEvent, [this](const std::string&, const sdk::MaxAdInfo& info) { OnHidden(info); });
    Listen(cb.OnAdDisplayFailedEvent, [this](const std::string&, const sdk::MaxErrorInfo&, const sdk::MaxAdInfo&) { OnDisplayFailed(); });
    Listen(cb.OnAdRevenuePaidEvent, [this](const std::string&, const sdk::MaxAdInfo& info) { OnAdRevenuePaidEvent.Invoke(_format, info); });
}

void ApplovinCompletionFormat::Load(LoadCallback callback) {
    Sdk().LoadAd(_sdkFormat, _adUnitId);
    _loadCallback = std::move(callback);
}

// Passes the load result to the waiting caller, or logs it when no load is waiting.
void ApplovinCompletionFormat::OnLoaded(AdLoadStatus status) {
    auto cb = std::move(_loadCallback);
    _loadCallback = nullptr;
    if (!cb) return LogNoPending("a load result");
    cb(status);
}

bool ApplovinCompletionFormat::Has() const { return Sdk().IsAdReady(_sdkFormat, _adUnitId); }

// False means that no ad was ready and the callback will not be called. Otherwise OnHidden or
// OnDisplayFailed answers it.
bool ApplovinCompletionFormat::Show(CompletionCallback callback) {
    if (!Has()) return false;
    Sdk().ShowAd(_sdkFormat, _adUnitId);
    _adCallback = std::move(callback);
    return true;
}

void ApplovinCompletionFormat::OnHidden(const sdk::MaxAdInfo& info) {
    auto cb = std::move(_adCallback);
    // Cleared before the call, so a new show started from inside the callback keeps its own.
    _adCallback = nullptr;
    if (cb)
        cb();
    else
        LogNoPending("an ad close");
    OnAdDisplayedEvent.Invoke(_format, info);
}

// The caller gets the same argument-free call as after a close, but no displayed event follows.
void ApplovinCompletionFormat::OnDisplayFailed() {
    auto cb = std::move(_adCallback);
    _adCallback = nullptr;
    if (cb) cb();
}

// ---------------------------------------------------------------- banner

ApplovinBanner::ApplovinBanner(std::string adUnitId, PyxBannerInfo bannerInfo) : ApplovinFormatBase(std::move(adUnitId)), _bannerInfo(bannerInfo) {
    auto& cb = Sdk().Banner;
    // With auto-refresh on, this can run many times for one banner, and each successful load is
    // also reported as a display.
    Listen(cb.OnAdLoadedEvent, [this](const std::string&, const sdk::MaxAdInfo& info) {
        _hasBanner = true;
        OnBannerAdLoadEvent.Invoke(AdLoadStatus::Success);
        OnAdDisplayedEvent.Invoke(AdFormat::Banner, info);
    });
    Listen(cb.OnAdLoadFailedEvent, [this](const std::string&, const sdk::MaxErrorInfo&) {
        _hasBanner = false;
        OnBannerAdLoadEvent.Invoke(AdLoadStatus::Fail);
    });
    Listen(cb.OnAdRevenuePaidEvent, [this](const std::string&, const sdk::MaxAdInfo& info) { OnAdRevenuePaidEvent.Invoke(AdFormat::Banner, info); });
}

sdk::MaxBannerPosition ApplovinBanner::MapPosition(const PyxBannerInfo& info) {
    using P = sdk::MaxBannerPosition;
    static const P table[3][3] = {
        {P::TopLeft, P::CenterLeft, P::BottomLeft},        // Left: Top, Center, Bottom
        {P::TopCenter, P::Centered, P::BottomCenter},      // Center
        {P::TopRight, P::CenterRight, P::BottomRight},     // Right
    };
    int x = static_cast<int>(info.BannerXPosition), y = static_cast<int>(info.BannerYPosition);
    // Guards the table lookup against values outside the enums. Within range, x = 2 and y = 0 give
    // TopRight.
    if (x < 0 || x > 2 || y < 0 || y > 2) return P::BottomCenter;
    return table[x][y];
}

// Creates the banner at its configured place and has the SDK refresh it by itself, with 10 passed
// as the refresh seconds. It is called once the SDK has reported that it is initialized.
void ApplovinBanner::CreateView() {
    Sdk().CreateBanner(_adUnitId, MapPosition(_bannerInfo));
    Sdk().StartBannerAutoRefresh(_adUnitId);
    Sdk().SetBannerExtraParameter(_adUnitId, "adaptive_banner", "true");
    Sdk().SetBannerExtraParameter(_adUnitId, "ad_refresh_seconds", "10");
}

void ApplovinBanner::Load() { Sdk().LoadBanner(_adUnitId); }

// Records the request at once, whether or not an ad has loaded; HasBanner() tells about the load.
void ApplovinBanner::Show() {
    _isBannerActive = true;
    Sdk().ShowBanner(_adUnitId);
}

void ApplovinBanner::Hide() {
    _isBannerActive = false;
    Sdk().HideBanner(_adUnitId);
}

// Both flags are reset, so the banner counts as neither loaded nor active.
void ApplovinBanner::Destroy() {
    _hasBanner = false;
    _isBannerActive = false;
    Sdk().DestroyBanner(_adUnitId);
}

// ---------------------------------------------------------------- network

ApplovinAdNetwork::ApplovinAdNetwork(const PyxMonetizationData& configuration) : _applovinInfo(configuration.Applovin), _sdk(&sdk::Sdk::AppLovin()) {
    const auto& units = _applovinInfo.AdInfoAndroid;
    _applovinRewarded = std::make_unique<ApplovinRewarded>(units.RewardedID);
    _applovinInterstitial = std::make_unique<ApplovinInterstitial>(units.InterstitialID);
    _applovinBanner = std::make_unique<ApplovinBanner>(units.BannerID, PyxBannerInfo{configuration.BannerXPosition, configuration.BannerYPosition});
    _applovinAppOpen = std::make_unique<ApplovinAppOpen>(units.AppOpenId);

    std::weak_ptr<char> life = _life;
    // Subscribed in the constructor, so the handler is in place before Initialize can start the
    // SDK.
    _initToken = _sdk->OnSdkInitializedEvent.Add([this, life](const sdk::MaxSdkConfiguration&) {
        PyxMainThreadDispatcher::Dispatch([this, life] {
            if (!life.expired()) OnSdkInitialized();
        });
    });
    auto revenue = [this](AdFormat format, const sdk::MaxAdInfo& info) { OnAdRevenuePaidEvent.Invoke(ToRevenueInfo(format, info)); };
    auto displayed = [this](AdFormat format, const sdk::MaxAdInfo& info) { OnAdDisplayedEvent.Invoke(ToDisplayedInfo(format, info)); };
    // The same two handlers serve all the formats, because each event carries its format as the
    // first argument.
    for (ApplovinFormatBase* f : std::initializer_list<ApplovinFormatBase*>{_applovinRewarded.get(), _applovinInterstitial.get(), _applovinBanner.get(), _applovinAppOpen.get()}) {
        f->OnAdRevenuePaidEvent += revenue;
        f->OnAdDisplayedEvent += displayed;
    }
    _applovinBanner->OnBannerAdLoadEvent += [this](AdLoadStatus status) { OnBannerLoadedEvent.Invoke(status); };
}

// The SDK object lives on after this network, so the handler that captures this has to be removed.
ApplovinAdNetwork::~ApplovinAdNetwork() { _sdk->OnSdkInitializedEvent.Remove(_initToken); }

void ApplovinAdNetwork::Initialize() {
    // The key is set before the SDK is started, since InitializeSdk takes no argument and relies
    // on it.
    _sdk->SetSdkKey(_applovinInfo.MaxSDKKey);
    _sdk->InitializeSdk();
}

void ApplovinAdNetwork::OnSdkInitialized() {
    // Done before the event is raised, so a listener that loads or shows a banner at once finds it
    // created.
    _applovinBanner->CreateView();
    OnInitializedEvent.Invoke();
}

// The amount is passed on unchanged as USD, without the micros conversion that AdMob values need.
// The network name comes from the ad info, so it names the network that filled the ad.
AdRevenueInfo ApplovinAdNetwork::ToRevenueInfo(AdFormat format, const sdk::MaxAdInfo& info) {
    return AdRevenueInfo{format, AdPlatforms::APPLOVIN, info.networkName, info.adUnitIdentifier, info.revenue, "USD", info.placement};
}

DisplayedAdInfo ApplovinAdNetwork::ToDisplayedInfo(AdFormat format, const sdk::MaxAdInfo& info) {
    // An empty placement becomes "Default", the label that the AdMob adapter uses for formats
    // without a placement.
    return DisplayedAdInfo{format, info.networkName, info.placement.empty() ? std::string("Default") : info.placement};
}

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
