/*
 * Declares the game's side of advertising, kept apart from the kit's own types. Game code talks to
 * AdController or, for interstitials, to InterstitialAdTrigger; both are built by the injector
 * from their Inject declarations. AdController holds the services as IAdService, so another
 * network can be added by binding one more implementation. Outcomes come back through delegates
 * that take an AdStatus.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"

namespace Gameplay::AdModule {

enum class AdStatus : int { Failed = 0, Completed = 1 };
using RewardedVideoDelegate = std::function<void(AdStatus)>;
using InterstitialAdDelegate = std::function<void(AdStatus)>;

// The caller's wish for size and place; a service is free to disregard it, as NoxAdService does.
// Left alone, it means top left with zero width.
struct BannerAdInfo {
    // Center is 2 on both axes, while 0 and 1 are the two edges. These enums are separate from the
    // kit's, so convert by name and not by number.
    enum class BannerXPosition : int { Left = 0, Right = 1, Center = 2 };
    enum class BannerYPosition : int { Top = 0, Bottom = 1, Center = 2 };
    float Width = 0;
    BannerXPosition XPosition = BannerXPosition::Left;
    BannerYPosition YPosition = BannerYPosition::Top;
};

struct AdPlacements {
    static constexpr const char* SPEED_UP = "SpeedUp";
};

struct AdSettingDTO {
    std::string key;
    bool value = false;
};

// The values are written out, so a new type can be added without shifting the existing numbers.
enum class RewardedVideoType : int { SkipLevel = 0, AddBooster = 1, DailySpin = 2, SecondChance = 3, SuccessMultiplier = 4, DailyTask = 5 };

// The contract AdController relies on. It calls every service with the same arguments, so an
// implementation has to cope with an identifier it does not use.
class IAdService {
public:
    virtual ~IAdService() = default;
    // The delegate may be empty, so test it before calling.
    virtual void ShowRewardedVideo(const std::string& placementName, RewardedVideoDelegate rewardedVideoDelegate) = 0;
    virtual void ShowInterstitialAd(InterstitialAdDelegate interstitialAdDelegate) = 0;
    virtual void ShowBannerAd(const std::string& adUnitIdentifier, const BannerAdInfo& bannerAdInfo) = 0;
    virtual void DestroyBannerAd(const std::string& adUnitIdentifier) = 0;
    virtual void HideBannerAd(const std::string& adUnitIdentifier) = 0;
};

// Speaks to the kit's ad manager.
class NoxAdService : public IAdService {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<IAdService>;
    void ShowRewardedVideo(const std::string& placementName, RewardedVideoDelegate rewardedVideoDelegate) override;
    void ShowInterstitialAd(InterstitialAdDelegate interstitialAdDelegate) override;
    void ShowBannerAd(const std::string& adUnitIdentifier, const BannerAdInfo& bannerAdInfo) override;
    void DestroyBannerAd(const std::string& adUnitIdentifier) override;
    void HideBannerAd(const std::string& adUnitIdentifier) override;
};

// The game's ad API: every bound ad service, in binding order.
class AdController {
public:
    using Inject = KorvelInjector::Ctor<KorvelInjector::Array<IAdService>>;
    // Takes the array over by move; the set of services is fixed from then on, as no method adds
    // or removes one.
    explicit AdController(KorvelInjector::Array<IAdService> adServices) : _adServices(std::move(adServices)) {}

    void ShowRewardedVideo(const std::string& placementName, RewardedVideoDelegate rewardedVideoDelegate);
    void ShowInterstitialAd(InterstitialAdDelegate interstitialAdDelegate);
    void ShowBannerAd(const std::string& adUnitIdentifier, const BannerAdInfo& bannerAdInfo);
    void DestroyBannerAd(const std::string& adUnitIdentifier);
    void HideBannerAd(const std::string& adUnitIdentifier);

private:
    KorvelInjector::Array<IAdService> _adServices;
};

// Binds service and controller as single, non-lazy instances.
class AdInstaller : public KorvelInjector::IInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace Gameplay::AdModule

namespace KorvelGames::AdModule::Scripts::Runtime {

// The single gate through which the game asks for a full-screen ad: shop levels 1 and 2 see none.
class InterstitialAdTrigger {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<Gameplay::AdModule::AdController>, std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData>>;
    // Both dependencies are shared with the container's other users, so the shop level is read
    // live at each request, not copied here.
    InterstitialAdTrigger(std::shared_ptr<Gameplay::AdModule::AdController> adController, std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData)
        : _adController(std::move(adController)), _userData(std::move(userData)) {}

    // The delegate runs with Completed even when no ad is shown, so Completed alone doesn't prove
    // that one was seen.
    void ShowInterstitial(Gameplay::AdModule::InterstitialAdDelegate interstitialAdDelegate);

private:
    std::shared_ptr<Gameplay::AdModule::AdController> _adController;
    // May be null; then no interstitial is requested.
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
};

}  // namespace KorvelGames::AdModule::Scripts::Runtime
