/*
 * Passes the game's ad requests on to the kit's ad manager. InterstitialAdTrigger decides whether
 * a full-screen ad is due and hands it to AdController, which repeats each call on every bound
 * service; NoxAdService then translates arguments and results for the kit.
 */
#include "monetization/fronts/AdServices.h"

#include "monetization/ads/PyxAdManager.h"

namespace Gameplay::AdModule {

namespace Kit = PyxMonetization::Scripts::Runtime::AdModule;

void NoxAdService::ShowRewardedVideo(const std::string& placementName, RewardedVideoDelegate rewardedVideoDelegate) {
    Kit::PyxAdManager::ShowRewarded(placementName, [rewardedVideoDelegate](Kit::RewardedAdResult result) {
        // Any result other than Success is reported as Failed, so a reward should hang on
        // Completed alone. The delegate may be empty.
        if (rewardedVideoDelegate) rewardedVideoDelegate(result == Kit::RewardedAdResult::Success ? AdStatus::Completed : AdStatus::Failed);
    });
}

void NoxAdService::ShowInterstitialAd(InterstitialAdDelegate interstitialAdDelegate) {
    Kit::PyxAdManager::ShowInterstitial([interstitialAdDelegate] {
        // The kit's callback carries no result, so Completed is reported whenever it runs.
        if (interstitialAdDelegate) interstitialAdDelegate(AdStatus::Completed);
    });
}

// Identifier and layout are ignored: the banner is placed at the bottom centre whatever the caller
// asks for.
void NoxAdService::ShowBannerAd(const std::string&, const BannerAdInfo&) {
    Kit::PyxAdManager::ShowBanner(Kit::PyxBannerInfo{Kit::BannerXPosition::Center, Kit::BannerYPosition::Bottom});
}

void NoxAdService::DestroyBannerAd(const std::string&) { Kit::PyxAdManager::DestroyBanner(); }
void NoxAdService::HideBannerAd(const std::string&) { Kit::PyxAdManager::HideBanner(); }

void AdController::ShowRewardedVideo(const std::string& placementName, RewardedVideoDelegate d) {
    // Each service gets its own copy of the delegate, so with two services bound it can run twice.
    for (auto& s : _adServices) s->ShowRewardedVideo(placementName, d);
}
void AdController::ShowInterstitialAd(InterstitialAdDelegate d) {
    for (auto& s : _adServices) s->ShowInterstitialAd(d);
}
void AdController::ShowBannerAd(const std::string& id, const BannerAdInfo& info) {
    for (auto& s : _adServices) s->ShowBannerAd(id, info);
}
void AdController::DestroyBannerAd(const std::string& id) {
    for (auto& s : _adServices) s->DestroyBannerAd(id);
}
void AdController::HideBannerAd(const std::string& id) {
    for (auto& s : _adServices) s->HideBannerAd(id);
}

void AdInstaller::Install(KorvelInjector::KorvelContainer& container) {
    container.BindInterfacesAndSelf<NoxAdService>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    container.BindInterfacesAndSelf<AdController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
}

}  // namespace Gameplay::AdModule

namespace KorvelGames::AdModule::Scripts::Runtime {

void InterstitialAdTrigger::ShowInterstitial(Gameplay::AdModule::InterstitialAdDelegate interstitialAdDelegate) {
    // Level 3 is the first to pass. Missing user data counts as not eligible.
    if (_userData && _userData->ShopLevel > 2 && PyxMonetization::Scripts::Runtime::AdModule::PyxAdManager::HasInterstitial()) {
        _adController->ShowInterstitialAd(std::move(interstitialAdDelegate));
        return;
    }
    // With no ad to show, the delegate runs at once with Completed, so a caller waiting to go on
    // is not held up.
    if (interstitialAdDelegate) interstitialAdDelegate(Gameplay::AdModule::AdStatus::Completed);
}

}  // namespace KorvelGames::AdModule::Scripts::Runtime
