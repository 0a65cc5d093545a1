#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIComponentBase.h"
#include "store/badges/BadgeController.h"

namespace LumaroSimulator::Scripts::Runtime::BadgeModule {

// A notification dot: its object is active exactly while its badge is. It keeps
// listening while hidden, so it reappears when the badge is added again.
class UIBadgeObject : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<UIBadgeObject> {
public:
    BadgeId _badgeId = BadgeId::ShopButton;

    void Construct(std::shared_ptr<BadgeController> badgeController, std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnBadgeStatusUpdated(BadgeStatusUpdatedSignal signal);
    void Refresh();

    std::shared_ptr<BadgeController> _badgeController;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::BadgeModule
