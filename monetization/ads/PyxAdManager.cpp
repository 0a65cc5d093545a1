/*
 * Chooses between ad networks, keeps their ads loaded and shows them, with all state held in the
 * PyxAdManagerState owned by PyxKit. List order is priority: a show takes the first network with a
 * ready ad and reports a failover when that is not the front one. Each network and format pair has
 * a load state that moves from Idle to Loading and back, or through RetryScheduled after a
 * failure. Initialize must run first; a network is asked to load only after it raises its
 * initialized event. Public actions called from another thread are queued to the main thread.
 */
#include "monetization/ads/PyxAdManager.h"

#include <algorithm>

#include "monetization/ads/admob/AdmobAdNetwork.h"
#include "monetization/ads/applovin/ApplovinAdNetwork.h"
#include "monetization/analytics/PyxAnalyticsManager.h"
#include "monetization/analytics/PyxMarketingAnalyticsManager.h"
#include "monetization/kit/PyxKit.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

namespace {
using AnalyticsModule::PyxAnalyticsManager;
using AnalyticsModule::PyxMarketingAnalyticsManager;
using State = PyxAdManagerState;
using LoadState = PyxAdManagerState::LoadState;

State& S() { return PyxKit::Get().AdManager(); }
float GameTime() { return static_cast<float>(engine::Time::time()); }

// Runs the call on the main thread; from another thread it is logged and queued.
template <class F>
bool OnMain(const char* operation, F&& again) {
    // False tells the caller to return at once, because the queued call will do the work later.
    // That is why callers capture their arguments by value.
    if (PyxKit::Get().CheckMainThread(operation)) return true;
    PyxMainThreadDispatcher::Dispatch(std::forward<F>(again));
    return false;
}

// Turns a raw pointer back into its owner, or null once the network has left the list. It compares
// addresses without dereferencing n, so a handler may pass a pointer it has merely kept.
std::shared_ptr<IAdNetwork> Find(const IAdNetwork* n) {
    for (auto& net : S().AdNetworks)
        if (net.get() == n) return net;
    return nullptr;
}

bool Has(IAdNetwork& n, AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded: return n.HasRewarded();
        case AdFormat::Interstitial: return n.HasInterstitial();
        case AdFormat::AppOpen: return n.HasAppOpen();
        case AdFormat::Banner: return n.HasBanner();
    }
    return false;
}

// The front network is the preferred one; showing from any other counts as a failover.
bool IsFirst(const IAdNetwork* n) { return !S().AdNetworks.empty() && S().AdNetworks.front().get() == n; }

void SendFailover(AdFormat f, const std::string* placement = nullptr) {
    AnalyticsModule::AnalyticsParameters p{{"AdFormat", ToString(f)}};
    if (placement) p.emplace_back("Placement", *placement);
    PyxAnalyticsManager::SendEvent("Failover", p);
}

void StartLoad(const std::shared_ptr<IAdNetwork>& n, AdFormat f);
void RequestLoad(const std::shared_ptr<IAdNetwork>& n, AdFormat f);

void ScheduleRetry(const IAdNetwork* n, AdFormat f) {
    S().loads[{n, f}] = LoadState::RetryScheduled;
    // A weak pointer, so a waiting retry does not keep a removed network alive.
    std::weak_ptr<IAdNetwork> weak = Find(n);
    PyxMonetizationEntry::Invoke(10, [weak, f] {
        auto net = weak.lock();
        if (!net || !Find(net.get())) return;
        auto& s = S();
        auto& state = s.loads[{net.get(), f}];
        if (state != LoadState::RetryScheduled) return;
        // Back to Idle before the next test, so that a retry skipped there does not block later
        // load requests.
        state = LoadState::Idle;
        if (Has(*net, f) || s.showing[{net.get(), f}]) return;  // a ready ad is kept
        StartLoad(net, f);
    });
}

void OnLoadResult(const IAdNetwork* n, AdFormat f, AdLoadStatus status) {
    auto& state = S().loads[{n, f}];
    // Drops a late or repeated result: after the first one the state is no longer Loading.
    if (state != LoadState::Loading) return;
    state = LoadState::Idle;
    if (status == AdLoadStatus::Fail) ScheduleRetry(n, f);
}

void StartLoad(const std::shared_ptr<IAdNetwork>& n, AdFormat f) {
    // Set before the load call, so a network that answers from inside that call finds the state
    // OnLoadResult expects.
    S().loads[{n.get(), f}] = LoadState::Loading;
    const IAdNetwork* raw = n.get();
    auto handler = [raw, f](AdLoadStatus status) {
        // The kit is tested first, because Find reads its state and the answer may arrive after
        // the kit is gone.
        if (PyxKit::Current() && Find(raw)) OnLoadResult(raw, f, status);
    };
    switch (f) {
        case AdFormat::Rewarded: n->LoadRewarded(handler); break;
        case AdFormat::Interstitial: n->LoadInterstitial(handler); break;
        case AdFormat::AppOpen: n->LoadAppOpen(handler); break;
        // Takes no handler; the result comes back through OnBannerLoadedEvent and OnBannerLoaded.
        case AdFormat::Banner: n->LoadBanner(); break;
    }
}

// The checks run when the queued call executes, not when it is requested. Of two requests queued
// together, the second finds Loading and does nothing, so callers can ask freely.
void RequestLoad(const std::shared_ptr<IAdNetwork>& n, AdFormat f) {
    std::weak_ptr<IAdNetwork> weak = n;
    PyxMainThreadDispatcher::Dispatch([weak, f] {
        auto net = weak.lock();
        if (!net || !Find(net.get())) return;
        auto& s = S();
        if (!s.InitializedAdNetworks[net.get()]) return;
        if (Has(*net, f) || s.showing[{net.get(), f}] || s.loads[{net.get(), f}] != LoadState::Idle) return;
        StartLoad(net, f);
    });
}

void TryLoad(AdFormat f) {
    for (auto& n : S().AdNetworks) RequestLoad(n, f);
}

void OnNetworkReady(const IAdNetwork* raw) {
    auto n = Find(raw);
    if (!n) return;
    S().InitializedAdNetworks[raw] = true;
    for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner, AdFormat::AppOpen}) RequestLoad(n, f);
}

void OnBannerLoaded(const IAdNetwork* raw, AdLoadStatus status) {
    auto& s = S();
    auto& state = s.loads[{raw, AdFormat::Banner}];
    if (status == AdLoadStatus::Fail) {
        // A retry already pending is kept rather than doubled. Unlike OnLoadResult, a failure that
        // arrives while Idle schedules one too.
        if (state != LoadState::RetryScheduled) ScheduleRetry(raw, AdFormat::Banner);
        return;
    }
    if (state == LoadState::Loading) state = LoadState::Idle;
    // A banner requested before one was ready appears now, at the configured position.
    if (s._isBannerShowed && s.configuration) PyxAdManager::ShowBanner(PyxBannerInfo{s.configuration->BannerXPosition, s.configuration->BannerYPosition});
}

void OnAdDisplayed(const DisplayedAdInfo& info) {
    std::string label = info.AdFormat == AdFormat::Interstitial ? "RewardedInt" : ToString(info.AdFormat);
    // Any displayed format prompts a top-up of rewarded ads; networks that have one ready, showing
    // or loading ignore it.
    TryLoad(AdFormat::Rewarded);
    PyxAnalyticsManager::SendAppMetricaEvent("Placements", {label, info.Placement, info.NetworkName});
}

template <class F>
std::shared_ptr<IAdNetwork> FirstWith(F&& test) {
    for (auto& n : S().AdNetworks)
        if (test(*n)) return n;
    return nullptr;
}
}  // namespace

PyxAdManagerState::~PyxAdManagerState() = default;

void PyxAdManager::Initialize(std::shared_ptr<const PyxMonetizationData> config) {
    if (!OnMain("PyxAdManager.Initialize", [config] { Initialize(config); })) return;
    auto& s = S();
    // A non-empty network list is what marks the manager as initialised.
    if (!s.AdNetworks.empty()) {
        engine::Log::Warning("PyxAdManager is already initialised");
        return;
    }
    // A null config is replaced by a default one, so the lines below can dereference it.
    s.configuration = config ? std::move(config) : std::make_shared<PyxMonetizationData>();
    // A factory that has been set takes precedence over the memory test. At a RamSize of exactly
    // 2.0 AdMob runs alone; above it AppLovin comes first, with AdMob as the fallback.
    if (s.factory)
        s.AdNetworks = s.factory(*s.configuration);
    else if (PyxMonetizationEntry::RamSize() <= 2.0f)
        s.AdNetworks = {std::make_shared<AdmobAdNetwork>(*s.configuration)};
    else
        s.AdNetworks = {std::make_shared<ApplovinAdNetwork>(*s.configuration), std::make_shared<AdmobAdNetwork>(*s.configuration)};
    for (auto& n : s.AdNetworks) s.InitializedAdNetworks[n.get()] = false;
    // Both timers start now, so the first interstitial also waits out interstitialTimer.
    s._lastDisplayedAppOpenTime = s._lastDisplayedInterstitialTime = GameTime();
    // Loops over a copy, so handlers that run during Initialize cannot disturb the iteration.
    auto networks = s.AdNetworks;
    for (auto& n : networks) {
        const IAdNetwork* raw = n.get();
        n->OnAdRevenuePaidEvent += [](const AdRevenueInfo& info) { PyxAnalyticsManager::ReportAdRevenue(info); };
        n->OnAdDisplayedEvent += [](const DisplayedAdInfo& info) { OnAdDisplayed(info); };
        // Captures the raw pointer because a shared one, stored in the network's own event, would
        // keep the network alive for good. Subscribing before Initialize also catches a network
        // that is ready at once.
        n->OnInitializedEvent += [raw] { OnNetworkReady(raw); };
        n->OnBannerLoadedEvent += [raw](AdLoadStatus status) { OnBannerLoaded(raw, status); };
        n->Initialize();
    }
}

bool PyxAdManager::HasInterstitial() {
    PyxKit::Get().CheckMainThread("PyxAdManager.HasInterstitial");
    return FirstWith([](IAdNetwork& n) { return n.HasInterstitial(); }) != nullptr;
}

void PyxAdManager::ShowRewarded(const std::string& placement, RewardedCallback callback) {
    if (!OnMain("PyxAdManager.ShowRewarded", [placement, callback] { ShowRewarded(placement, callback); })) return;
    auto n = FirstWith([](IAdNetwork& net) { return net.HasRewarded(); });
    if (!n) {
        if (callback) callback(RewardedAdResult::Fail);
        return;
    }
    if (!IsFirst(n.get())) SendFailover(AdFormat::Rewarded, &placement);
    auto& s = S();
    // Both flags are set before the show, so a callback that runs inside the call clears them
    // last. Set afterwards, they would stay true with no ad on screen.
    s.IsRewardedAdActive = true;
    s.showing[{n.get(), AdFormat::Rewarded}] = true;
    std::weak_ptr<IAdNetwork> weak = n;
    bool started = n->ShowRewarded(placement, [weak, callback](RewardedAdResult result) {
        auto& st = S();
        st.IsRewardedAdActive = false;
        if (auto net = weak.lock()) st.showing[{net.get(), AdFormat::Rewarded}] = false;
        // A rewarded ad restarts the interstitial timer too, so an interstitial does not follow
        // right behind it.
        st._lastDisplayedInterstitialTime = GameTime();
        if (callback) callback(result);
        PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Rewarded);
        if (auto net = weak.lock()) RequestLoad(net, AdFormat::Rewarded);
    });
    if (!started) {
        engine::Log::Warning(std::string(n->Name()) + " refused to show its rewarded ad");
        s.IsRewardedAdActive = false;
        s.showing[{n.get(), AdFormat::Rewarded}] = false;
        // A refused show never calls its callback, so the failure is reported here, and the caller
        // still hears exactly once.
        if (callback) callback(RewardedAdResult::Fail);
        RequestLoad(n, AdFormat::Rewarded);
    }
}

void PyxAdManager::ShowInterstitial(CompletionCallback callback) {
    if (!OnMain("PyxAdManager.ShowInterstitial", [callback] { ShowInterstitial(callback); })) return;
    auto& s = S();
    // A negative timer turns interstitials off. With a timer of 30 and the last ad ending at 100,
    // one may show from 130 on.
    if (s.configuration && s.configuration->interstitialTimer >= 0 && GameTime() - s._lastDisplayedInterstitialTime >= static_cast<float>(s.configuration->interstitialTimer)) {
        if (auto n = FirstWith([](IAdNetwork& net) { return net.HasInterstitial(); })) {
            if (!IsFirst(n.get())) SendFailover(AdFormat::Interstitial);
            s.IsInterstitialAdActive = true;
            s.showing[{n.get(), AdFormat::Interstitial}] = true;
            std::weak_ptr<IAdNetwork> weak = n;
            bool started = n->ShowInterstitial([weak, callback] {
                auto& st = S();
                st.IsInterstitialAdActive = false;
                if (auto net = weak.lock()) st.showing[{net.get(), AdFormat::Interstitial}] = false;
                st._lastDisplayedInterstitialTime = GameTime();
                TryLoad(AdFormat::Interstitial);
                if (callback) callback();
                PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Interstitial);
            });
            // Once started, the ad's own callback finishes the job. Every other path falls through
            // to the last line, so the caller's flow continues without an ad.
            if (started) return;
            engine::Log::Warning(std::string(n->Name()) + " refused to show its interstitial");
            s.IsInterstitialAdActive = false;
            s.showing[{n.get(), AdFormat::Interstitial}] = false;
            TryLoad(AdFormat::Interstitial);
        }
    }
    if (callback) callback();
}

void PyxAdManager::ShowAppOpen(CompletionCallback callback) {
    if (!OnMain("PyxAdManager.ShowAppOpen", [callback] { ShowAppOpen(callback); })) return;
    auto& s = S();
    if (s._isAppOpenActive || s.AdNetworks.empty()) return;
    // Too early: the callback runs at once with no ad. Unlike the interstitial timer, a negative
    // appOpenTimer means no wait, and a last-shown time of exactly 0 skips the test.
    if (s._lastDisplayedAppOpenTime != 0 && s.configuration && GameTime() - s._lastDisplayedAppOpenTime < static_cast<float>(s.configuration->appOpenTimer)) {
        if (callback) callback();
        return;
    }
    auto n = FirstWith([](IAdNetwork& net) { return net.HasAppOpen(); });
    // Returns without running the callback, as do the cases of an open ad or an empty network list
    // above.
    if (!n) return;
    if (!IsFirst(n.get())) SendFailover(AdFormat::AppOpen);
    s._isAppOpenActive = true;
    s.showing[{n.get(), AdFormat::AppOpen}] = true;
    std::weak_ptr<IAdNetwork> weak = n;
    bool started = n->ShowAppOpen([weak, callback] {
        auto& st = S();
        st._isAppOpenActive = false;
        if (auto net = weak.lock()) st.showing[{net.get(), AdFormat::AppOpen}] = false;
        st._lastDisplayedAppOpenTime = GameTime();
        TryLoad(AdFormat::AppOpen);
        if (callback) callback();
    });
    if (!started) {
        engine::Log::Warning(std::string(n->Name()) + " refused to show its app-open ad");
        s._isAppOpenActive = false;
        s.showing[{n.get(), AdFormat::AppOpen}] = false;
        TryLoad(AdFormat::AppOpen);
        if (callback) callback();
    }
}

void PyxAdManager::ShowBanner(const PyxBannerInfo& info) {
    if (!OnMain("PyxAdManager.ShowBanner", [info] { ShowBanner(info); })) return;
    auto& s = S();
    // Remembered even when no banner is ready, so that OnBannerLoaded can show it later.
    s._isBannerShowed = true;
    auto n = FirstWith([](IAdNetwork& net) { return net.HasBanner(); });
    if (!n) {
        TryLoad(AdFormat::Banner);
        return;
    }
    // Hides banners of the other networks first, so that two are not on screen together.
    for (auto& other : s.AdNetworks)
        if (other != n && other->IsBannerActive()) other->HideBanner();
    if (!IsFirst(n.get())) SendFailover(AdFormat::Banner);
    n->ShowBanner(info);
}

void PyxAdManager::HideBanner() {
    if (!OnMain("PyxAdManager.HideBanner", [] { HideBanner(); })) return;
    auto& s = S();
    // Cleared so that a banner that finishes loading later does not bring itself back.
    s._isBannerShowed = false;
    for (auto& n : s.AdNetworks)
        if (n->IsBannerActive()) n->HideBanner();
}

void PyxAdManager::DestroyBanner() {
    if (!OnMain("PyxAdManager.DestroyBanner", [] { DestroyBanner(); })) return;
    auto& s = S();
    s._isBannerShowed = false;
    for (auto& n : s.AdNetworks)
        if (n->IsBannerActive()) n->DestroyBanner();
}

void PyxAdManager::BlockAppOpen() {
    if (!OnMain("PyxAdManager.BlockAppOpen", [] { BlockAppOpen(); })) return;
    // ShowAppOpen does not read this flag; callers learn of it through IsAppOpenBlocked.
    S().IsAppOpenBlocked = true;
}

void PyxAdManager::UnlockAppOpen() {
    if (!OnMain("PyxAdManager.UnlockAppOpen", [] { UnlockAppOpen(); })) return;
    S().IsAppOpenBlocked = false;
}

bool PyxAdManager::IsInterstitialAdActive() { return S().IsInterstitialAdActive; }
bool PyxAdManager::IsRewardedAdActive() { return S().IsRewardedAdActive; }
bool PyxAdManager::IsAppOpenBlocked() { return S().IsAppOpenBlocked; }
std::vector<std::shared_ptr<IAdNetwork>> PyxAdManager::AdNetworks() { return S().AdNetworks; }
// Takes effect only when set before Initialize builds the network list.
void PyxAdManager::SetNetworkFactory(NetworkFactory factory) { S().factory = std::move(factory); }

bool PyxAdManager::IsNetworkInitialized(const IAdNetwork* network) {
    auto& m = S().InitializedAdNetworks;
    // Uses find because operator[] would add an entry for an unknown network.
    auto it = m.find(network);
    return it != m.end() && it->second;
}

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
