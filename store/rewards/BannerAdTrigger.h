/*
 * Declares the link between game progress and the banner ad. The signals only say when to look:
 * both handlers ignore their argument and read the level from the shared user data.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "monetization/fronts/AdServices.h"
#include "store/boot/SplashFinishedSignal.h"
#include "store/levels/LevelUpSignal.h"

namespace Meta::Scripts::BannerAdModule {

// Shows the banner from shop level 3 on: when the splash ends and after each level-up.
// It never hides the banner.
class BannerAdTrigger : public KorvelInjector::IDisposable {
public:
    // The comparison is inclusive, so level 3 itself qualifies.
    static constexpr std::int32_t BANNER_SHOP_LEVEL = 3;

    using AdController = Gameplay::AdModule::AdController;
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<AdController>, std::shared_ptr<SignalTransceiver>,
                                        std::shared_ptr<UserData>>::Answers<KorvelInjector::IDisposable>;

    // All three pointers must be non-null: the constructor subscribes through the bus at once, and
    // the handlers use the other two without a check.
    BannerAdTrigger(std::shared_ptr<AdController> adController, std::shared_ptr<SignalTransceiver> signalBus, std::shared_ptr<UserData> userData);
    ~BannerAdTrigger() override;

    void ShowBanner();
    void DestroyBanner();
    // Must run before the object goes away, because the subscriptions were made with its raw
    // address.
    void Dispose() override;

private:
    void OnSplashFinished(LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal);
    void OnLevelUp(LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpSignal);
    void ShowWhenLevelReached();

    std::shared_ptr<AdController> _adController;
    std::shared_ptr<SignalTransceiver> _signalBus;
    std::shared_ptr<UserData> _userData;
    // True from the end of construction until the first Dispose.
    bool _subscribed = false;
};

}  // namespace Meta::Scripts::BannerAdModule
