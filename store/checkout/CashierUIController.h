#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIComponentBase.h"
#include "framework/util/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "store/checkout/CheckoutScreenController.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller {

// Switches the HUD in and out of cashier mode (hiding the listed HUD objects and
// restoring exactly their earlier visibility) and opens the cash drawer or the card
// keypad when the customer pays.
class CashierUIController : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<CashierUIController> {
public:
    using PlayerStateController = StateController<PlayerModule::PlayerState>;

    void Construct(std::shared_ptr<PlayerStateController> playerStateController, std::shared_ptr<CheckoutScreenController> checkoutScreenController,
                   std::shared_ptr<View::LeaveCheckOutButton> leaveCheckOutButton, std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService) {
        _playerStateController = std::move(playerStateController);
        _checkoutScreenController = std::move(checkoutScreenController);
        _leaveCheckOutButton = std::move(leaveCheckOutButton);
        _audioService = std::move(audioService);
    }

    // Scene data: the HUD objects hidden in cashier mode, the drawer and the keypad.
    void SetObjectsToClose(const std::vector<engine::GameObject*>& objects);
    void SetPaymentPanels(engine::GameObject* cashPaymentPanel, engine::GameObject* posPaymentPanel) {
        _cashPaymentPanel = cashPaymentPanel;
        _posPaymentPanel = posPaymentPanel;
    }

    void Start() override;
    void OnDestroy() override;

    void OnStateChanged(PlayerModule::PlayerState state);
    void OnCustomerPaid(Model::ScreenState state);
    // status false on entering cashier mode, true on leaving it.
    void ToggleUI(bool status);

private:
    std::vector<engine::Handle<engine::GameObject>> objectsToClose;
    engine::Handle<engine::GameObject> _cashPaymentPanel;
    engine::Handle<engine::GameObject> _posPaymentPanel;
    std::shared_ptr<PlayerStateController> _playerStateController;
    std::shared_ptr<CheckoutScreenController> _checkoutScreenController;
    std::shared_ptr<View::LeaveCheckOutButton> _leaveCheckOutButton;
    std::shared_ptr<Gameplay::AudioModule::IAudioService> _audioService;
    std::map<const engine::GameObject*, bool> _activeBeforeCashier;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::Controller
