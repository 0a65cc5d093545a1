/*
 * Wraps the AdMob ad formats and joins them into one network. A load answer or ad event comes from
 * the SDK, is posted through PyxMainThreadDispatcher, and only then changes the held ad, answers
 * the stored callback and raises an adapter event, which the network forwards to its own
 * listeners. The full-screen classes hold one ad and one pending show callback; the banner holds a
 * view that can be hidden and shown again. Subscriptions have to be dropped while the ad or view
 * that owns the events still exists.
 */
#include "monetization/ads/admob/AdmobAdNetwork.h"

#include <stdexcept>
#include <tuple>

#include "monetization/kit/PyxMainThreadDispatcher.h"
#include "platform/engine/Log.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

// ---------------------------------------------------------------- base

AdmobFormatBase::~AdmobFormatBase() { DropSubscriptions(); }

void AdmobFormatBase::OnMain(std::function<void()> fn) {
    std::weak_ptr<char> life = _life;
    PyxMainThreadDispatcher::Dispatch([life, fn = std::move(fn)] {
        if (!life.expired()) fn();
    });
}

// The arguments are copied into a tuple, because references passed by the SDK may end with the
// raise while the handler runs later on the main thread. The queued call holds only a weak_ptr, so
// it does not keep the adapter alive and does nothing once the adapter is gone.
template <class... A, class H>
void AdmobFormatBase::Listen(sdk::SdkEvent<A...>& event, H handler) {
    std::weak_ptr<char> life = _life;
    auto token = event.Add([life, handler](A... args) {
        PyxMainThreadDispatcher::Dispatch([life, handler, values = std::make_tuple(std::decay_t<A>(args)...)] {
            if (life.expired()) return;
            std::apply(handler, values);
        });
    });
    // The remover refers to the event itself, so it has to run before the owner of that event is
    // released.
    _subscriptions.push_back([&event, token] { event.Remove(token); });
}

// Empties the list after running the removers, so the second call that comes from the base
// destructor finds nothing left to remove.
void AdmobFormatBase::DropSubscriptions() {
    for (auto& remove : _subscriptions) remove();
    _subscriptions.clear();
}

// ---------------------------------------------------------------- full-screen family

template <class Ad>
AdmobFullScreenFormat<Ad>::~AdmobFullScreenFormat() {
    // Needed although the base destructor makes the same call: _ad belongs to this class and is
    // released before the base destructor runs, when the removers would refer to events of a dead
    // ad.
    DropSubscriptions();
}

// Gives up the held ad first, so Has() is false until a new answer is stored. The callback gets
// Fail when the answer has no ad or carries an error, and a held ad is then left as it is.
template <class Ad>
void AdmobFullScreenFormat<Ad>::Load(LoadCallback callback) {
    if (_ad) {
        DropSubscriptions();
        _ad->Destroy();
        _ad = nullptr;
    }
    std::weak_ptr<char> life = _life;
    // On the SDK's thread this lambda only captures its values; members are touched inside the
    // dispatched call, after the life check.
    auto answer = [this, life, callback](std::shared_ptr<Ad> ad, std::optional<sdk::AdError> error) {
        PyxMainThreadDispatcher::Dispatch([this, life, callback, ad, error] {
            if (life.expired()) return;
            if (!ad || error) {
                if (callback) callback(AdLoadStatus::Fail);
                return;
            }
            // Reached when two loads overlap: both start with _ad empty, the first answer is
            // stored, and the second one lands here.
            if (_ad) {  // a newer answer replaces an ad still held
                DropSubscriptions();
                _ad->Destroy();
            }
            _ad = ad;
            // RevenuePlacement() is read when the payment arrives, not when the ad loads, so a
            // rewarded ad reports the placement given to Show.
            Listen(ad->OnAdPaid, [this](const sdk::AdValue& value) { OnAdRevenuePaidEvent.Invoke(_format, value, RevenuePlacement(), _adUnitId); });
            Listen(ad->OnAdFullScreenContentClosed, [this] { OnClosed(); });
            Listen(ad->OnAdFullScreenContentFailed, [this](const sdk::AdError&) { OnShowFailed(); });
            // Comes last, so a callback that shows the ad at once finds it stored and its events
            // connected.
            if (callback) callback(AdLoadStatus::Success);
        });
    };
    auto& mobileAds = sdk::Sdk::MobileAds();
    // The branch is picked at compile time because the answer takes a different ad type in each
    // case; the last branch is for AppOpenAd.
    if constexpr (std::is_same_v<Ad, sdk::InterstitialAd>)
        mobileAds.LoadInterstitialAd(_adUnitId, sdk::AdRequest{}, answer);
    else if constexpr (std::is_same_v<Ad, sdk::RewardedAd>)
        mobileAds.LoadRewardedAd(_adUnitId, sdk::AdRequest{}, answer);
    else
        mobileAds.LoadAppOpenAd(_adUnitId, sdk::AdRequest{}, answer);
}

// The member templates are defined in this .cpp, so each ad type is instantiated here. A new type
// needs a line here and a branch in Load, or it would fall into the app-open branch.
template class AdmobFullScreenFormat<sdk::InterstitialAd>;
template class AdmobFullScreenFormat<sdk::RewardedAd>;
template class AdmobFullScreenFormat<sdk::AppOpenAd>;

namespace {
void LogNoPending(const char* what) { engine::Log::Warning(std::string("AdMob: ") + what + " arrived with no pending callback; ignored"); }
}  // namespace

// On false the callback is dropped without being called, so the caller has to handle that case. On
// true it is answered later by OnClosed or OnShowFailed.
bool AdMobInterstitial::Show(CompletionCallback callback) {
    if (!Has()) return false;
    // Stored before the SDK is asked to show, so that a close or failure finds it.
    _onInterstitialClosed = std::move(callback);
    _ad->Show();
    return true;
}

void AdMobInterstitial::OnClosed() {
    // Moved out of the member before it runs, so a callback that starts another show can store its
    // own without having it cleared here.
    auto cb = std::move(_onInterstitialClosed);
    _onInterstitialClosed = nullptr;
    if (cb)
        cb();
    else
        LogNoPending("an interstitial close");
    OnAdDisplayedEvent.Invoke(DisplayedAdInfo{AdFormat::Interstitial, AdPlatforms::ADMOB, "Default"});
}

// The caller is released by the same argument-free callback as on a close, so it cannot tell the
// two apart. No displayed event is raised.
void AdMobInterstitial::OnShowFailed() {
    auto cb = std::move(_onInterstitialClosed);
    _onInterstitialClosed = nullptr;
    if (cb) cb();
}

bool AdmobAppOpen::Show(CompletionCallback callback) {
    if (!Has()) return false;
    _onAppOpenClosed = std::move(callback);
    _ad->Show();
    return true;
}

// The waiting caller is answered before the displayed event goes out, as with the interstitial.
void AdmobAppOpen::OnClosed() {
    auto cb = std::move(_onAppOpenClosed);
    _onAppOpenClosed = nullptr;
    if (cb)
        cb();
    else
        LogNoPending("an app-open close");
    OnAdDisplayedEvent.Invoke(DisplayedAdInfo{AdFormat::AppOpen, AdPlatforms::ADMOB, "Default"});
}

void AdmobAppOpen::OnShowFailed() {
    auto cb = std::move(_onAppOpenClosed);
    _onAppOpenClosed = nullptr;
    if (cb) cb();
}

bool AdMobRewarded::Show(const std::string& placement, RewardedCallback callback) {
    if (!Has()) return false;
    _placement = placement;
    // Reset for each show, so a reward from an earlier ad cannot count for this one.
    _rewardEarned = false;
    _onRewardedClosed = std::move(callback);
    _ad->Show([this, life = std::weak_ptr<char>(_life)](const sdk::Reward&) {
        PyxMainThreadDispatcher::Dispatch([this, life] {
            if (life.expired()) return;
            // A reward that arrives after the close has already answered the caller is logged and
            // leaves the flag alone.
            if (_onRewardedClosed)
                _rewardEarned = true;
            else
                LogNoPending("a reward");
        });
    });
    return true;
}

// The answer waits for the close even when the reward came earlier, so the caller continues with
// the ad off the screen.
void AdMobRewarded::OnClosed() {
    auto cb = std::move(_onRewardedClosed);
    _onRewardedClosed = nullptr;
    if (cb)
        cb(_rewardEarned ? RewardedAdResult::Success : RewardedAdResult::Fail);
    else
        LogNoPending("a rewarded close");
    _rewardEarned = false;
    OnAdDisplayedEvent.Invoke(DisplayedAdInfo{AdFormat::Rewarded, AdPlatforms::ADMOB, _placement});
}

void AdMobRewarded::OnShowFailed() {
    auto cb = std::move(_onRewardedClosed);
    _onRewardedClosed = nullptr;
    if (cb) cb(RewardedAdResult::Fail);
}

// ---------------------------------------------------------------- banner

AdMobBanner::~AdMobBanner() {
    // The view owns the events, so the removers run before it is destroyed and released.
    DropSubscriptions();
    if (_bannerView) _bannerView->Destroy();
}

// X picks the column and Y the row: Right with Top gives TopRight, while Left with Center finds no
// centre value and throws. Values outside either enum give Bottom.
sdk::AdPosition AdMobBanner::MapPosition(const PyxBannerInfo& info) {
    using P = sdk::AdPosition;
    auto y = info.BannerYPosition;
    auto row = [&](P top, std::optional<P> center, P bottom) -> P {
        switch (y) {
            case BannerYPosition::Top: return top;
            case BannerYPosition::Center:
                if (!center) throw std::runtime_error("Unexpected Admob Banner Position");
                return *center;
            case BannerYPosition::Bottom: return bottom;
        }
        return P::Bottom;
    };
    switch (info.BannerXPosition) {
        case BannerXPosition::Left: return row(P::TopLeft, std::nullopt, P::BottomLeft);
        case BannerXPosition::Center: return row(P::Top, P::Center, P::Bottom);
        case BannerXPosition::Right: return row(P::TopRight, std::nullopt, P::BottomRight);
    }
    return P::Bottom;
}

void AdMobBanner::CreateView() {
    sdk::AdPosition position = MapPosition(_bannerInfo);  // may throw: no view is made then
    if (_bannerView) DestroyAd();
    _bannerView = sdk::Sdk::MobileAds().CreateBannerView(_adUnitId, sdk::AdSize::Banner(), position);
    // Cleared as the new view starts, so a further Load leaves it alone while its request is
    // pending.
    _loadFailed = false;
    Listen(_bannerView->OnBannerAdLoaded, [this] {
        _hasBanner = true;
        _loadFailed = false;
        OnBannerAdLoadEvent.Invoke(AdLoadStatus::Success);
        OnAdDisplayedEvent.Invoke(DisplayedAdInfo{AdFormat::Banner, "AdMob", "Default"});
    });
    Listen(_bannerView->OnBannerAdLoadFailed, [this](const sdk::AdError&) {
        // Set before the event is raised, so a listener that calls Load at once gets a new view
        // instead of an early return.
        _loadFailed = true;
        OnBannerAdLoadEvent.Invoke(AdLoadStatus::Fail);
        _isBannerActive = false;
        _hasBanner = false;
    });
    Listen(_bannerView->OnAdPaid, [this](const sdk::AdValue& value) { OnAdRevenuePaidEvent.Invoke(AdFormat::Banner, value, std::nullopt, _adUnitId); });
}

void AdMobBanner::Load() {
    // A view whose load failed is replaced; a working view refreshes by itself.
    if (_bannerView && !_loadFailed) return;
    try {
        CreateView();
    } catch (const std::exception& e) {
        // The error is logged once per banner object, yet every failed attempt still reports Fail
        // to the listeners.
        if (!_positionReported) engine::Log::Error(std::string("AdMob banner: ") + e.what());
        _positionReported = true;
        OnBannerAdLoadEvent.Invoke(AdLoadStatus::Fail);
        return;
    }
    _bannerView->LoadAd(sdk::AdRequest{});
    // A loaded banner stays off the screen until Show() is called.
    _bannerView->Hide();
}

void AdMobBanner::Show() {
    if (_bannerView) _bannerView->Show();
    _isBannerActive = true;
}

void AdMobBanner::Hide() {
    if (_bannerView) _bannerView->Hide();
}

void AdMobBanner::DestroyAd() {
    if (!_bannerView) return;
    _hasBanner = false;
    DropSubscriptions();
    _bannerView->Destroy();
    _bannerView = nullptr;
}

// ---------------------------------------------------------------- network

AdmobAdNetwork::AdmobAdNetwork(const PyxMonetizationData& configuration) : _admobInfo(configuration.Admob) {
    const auto& units = _admobInfo.AdInfoAndroid;
    _adMobInterstitial = std::make_unique<AdMobInterstitial>(units.InterstitialID);
    _adMobBanner = std::make_unique<AdMobBanner>(units.BannerID, PyxBannerInfo{configuration.BannerXPosition, configuration.BannerYPosition});
    _adMobRewarded = std::make_unique<AdMobRewarded>(units.RewardedID);
    _admobAppOpen = std::make_unique<AdmobAppOpen>(units.AppOpenId);

    _adMobBanner->OnBannerAdLoadEvent += [this](AdLoadStatus status) { OnBannerLoadedEvent.Invoke(status); };
    auto displayed = [this](const DisplayedAdInfo& info) { OnAdDisplayedEvent.Invoke(info); };
    auto revenue = [this](AdFormat format, const sdk::AdValue& value, const std::optional<std::string>& placement, const std::string& unit) {
        OnAdRevenuePaidEvent.Invoke(ToRevenueInfo(format, value, placement, unit));
    };
    for (AdmobFormatBase* f : std::initializer_list<AdmobFormatBase*>{_adMobInterstitial.get(), _adMobBanner.get(), _adMobRewarded.get(), _admobAppOpen.get()}) {
        f->OnAdDisplayedEvent += displayed;
        f->OnAdRevenuePaidEvent += revenue;
    }
}

void AdmobAdNetwork::Initialize() {
    auto& mobileAds = sdk::Sdk::MobileAds();
    mobileAds.SetiOSAppPauseOnBackground(true);
    sdk::RequestConfiguration configuration;
    configuration.tagForUnderAgeOfConsent = sdk::RequestConfiguration::TagForUnderAgeOfConsent::False;
    mobileAds.SetRequestConfiguration(configuration);
    // Listen and Dispatch already bring events to the main thread, so the SDK's own hop is turned
    // off and its executor is destroyed below if it exists.
    mobileAds.RaiseAdEventsOnMainThread(false);
    std::weak_ptr<char> life = _life;
    mobileAds.Initialize([this, life](const sdk::InitializationStatus&) {
        PyxMainThreadDispatcher::Dispatch([this, life] {
            if (!life.expired()) OnInitializedEvent.Invoke();
        });
    });
    if (mobileAds.MainThreadEventExecutorExists()) mobileAds.DestroyMainThreadEventExecutor();
}

AdRevenueInfo AdmobAdNetwork::ToRevenueInfo(AdFormat format, const sdk::AdValue& value, const std::optional<std::string>& placement, const std::string& unit) {
    // The SDK counts in millionths of the currency unit: 2500000 micros become 2.5.
    float revenue = static_cast<float>(value.valueMicros) / 1000000.0f;
    return AdRevenueInfo{format, AdPlatforms::ADMOB, AdPlatforms::ADMOB, unit, static_cast<double>(revenue), value.currencyCode, placement};
}

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
