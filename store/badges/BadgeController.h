#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"

namespace LumaroSimulator::Scripts::Runtime::BadgeModule {

// The notification dots of the shop button and the shop's sections and tabs.
enum class BadgeId : std::int32_t { ShopButton = 1, ProductSection = 2, LicenseSection = 3, FurnitureTab = 4, ProductTab = 5 };

// A badge was added (Status true) or removed (false).
struct BadgeStatusUpdatedSignal {
    BadgeModule::BadgeId BadgeId = BadgeId::ShopButton;
    bool Status = false;
};

// The active badges live in the save record (badgeInfo.Badges, in the order added,
// each at most once) until the player looks at what they mark. Signals only on a change.
class BadgeController {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using SignalTransceiver = ObserverModule::SignalTransceiver;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<SignalTransceiver>>;

    BadgeController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalTransceiver);

    bool HasBadge(BadgeId badgeId) const;
    void TryAddBadge(BadgeId badgeId);
    void TryRemoveBadge(BadgeId badgeId);

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
};

struct BadgeInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<BadgeController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::BadgeModule
