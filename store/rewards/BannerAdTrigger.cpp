/*
 * Ties two signals, the end of the splash and a level-up, to one check of the saved shop level,
 * and asks the ad controller for a banner once the level is high enough. The constructor
 * subscribes and Dispose undoes it. ShowBanner and DestroyBanner can also be called directly and
 * then skip the level check.
 */
#include "store/rewards/BannerAdTrigger.h"

namespace Meta::Scripts::BannerAdModule {

using LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpSignal;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

BannerAdTrigger::BannerAdTrigger(std::shared_ptr<AdController> adController, std::shared_ptr<SignalTransceiver> signalBus,
                                 std::shared_ptr<UserData> userData)
    : _adController(std::move(adController)), _signalBus(std::move(signalBus)), _userData(std::move(userData)) {
    _signalBus->Subscribe<SplashFinishedSignal>(this, &BannerAdTrigger::OnSplashFinished);
    _signalBus->Subscribe<LevelUpSignal>(this, &BannerAdTrigger::OnLevelUp);
    _subscribed = true;
}

BannerAdTrigger::~BannerAdTrigger() { Dispose(); }

void BannerAdTrigger::Dispose() {
    // A second call, such as the destructor's after an explicit Dispose, ends here.
    if (!_subscribed) return;
    _signalBus->Unsubscribe<SplashFinishedSignal>(this, &BannerAdTrigger::OnSplashFinished);
    _signalBus->Unsubscribe<LevelUpSignal>(this, &BannerAdTrigger::OnLevelUp);
    _subscribed = false;
}

// The ad service places the banner at the bottom centre whatever the request says.
void BannerAdTrigger::ShowBanner() { _adController->ShowBannerAd("", Gameplay::AdModule::BannerAdInfo{}); }

void BannerAdTrigger::DestroyBanner() { _adController->DestroyBannerAd(""); }

void BannerAdTrigger::OnSplashFinished(SplashFinishedSignal) { ShowWhenLevelReached(); }
void BannerAdTrigger::OnLevelUp(LevelUpSignal) { ShowWhenLevelReached(); }

void BannerAdTrigger::ShowWhenLevelReached() {
    // At level 2 nothing happens; at 3 and above each signal requests the banner again, as no flag
    // records an earlier request.
    if (_userData->ShopLevel >= BANNER_SHOP_LEVEL) ShowBanner();
}

}  // namespace Meta::Scripts::BannerAdModule
