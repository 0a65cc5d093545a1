#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "monetization/ads/AdTypes.h"
#include "monetization/kit/PyxMonetizationData.h"

namespace PyxMonetization::Scripts::Runtime::AdModule {

// Loads and shows every ad of the application through the networks in priority
// order. Main thread only: a call from another thread is logged and moved there.
class PyxAdManager {
public:
    static void Initialize(std::shared_ptr<const PyxMonetizationData> config);
    static bool HasInterstitial();
    static void ShowRewarded(const std::string& placement, RewardedCallback callback);
    static void ShowInterstitial(CompletionCallback callback);
    static void ShowAppOpen(CompletionCallback callback);
    static void ShowBanner(const PyxBannerInfo& info);
    static void HideBanner();
    static void DestroyBanner();
    static void BlockAppOpen();
    static void UnlockAppOpen();

    static bool IsInterstitialAdActive();
    static bool IsRewardedAdActive();
    static bool IsAppOpenBlocked();
    static std::vector<std::shared_ptr<IAdNetwork>> AdNetworks();
    // Replaces the network list that Initialize builds (tests).
    using NetworkFactory = std::function<std::vector<std::shared_ptr<IAdNetwork>>(const PyxMonetizationData&)>;
    static void SetNetworkFactory(NetworkFactory factory);
    static bool IsNetworkInitialized(const IAdNetwork* network);
};

class PyxAdManagerState {
public:
    ~PyxAdManagerState();

    enum class LoadState { Idle, Loading, RetryScheduled };
    using Key = std::pair<const IAdNetwork*, AdFormat>;

    std::vector<std::shared_ptr<IAdNetwork>> AdNetworks;
    std::map<const IAdNetwork*, bool> InitializedAdNetworks;
    bool IsInterstitialAdActive = false;
    bool IsRewardedAdActive = false;
    bool IsAppOpenBlocked = false;
    bool _isBannerShowed = false;
    bool _isAppOpenActive = false;
    std::shared_ptr<const PyxMonetizationData> configuration;
    float _lastDisplayedInterstitialTime = 0;
    float _lastDisplayedAppOpenTime = 0;

    // At most one load or pending retry per network and format.
    std::map<Key, LoadState> loads;
    std::map<Key, bool> showing;
    PyxAdManager::NetworkFactory factory;
};

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
