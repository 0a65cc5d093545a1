#pragma once
#include "store/boot/scene/HudBuilder.h"
#include "store/boot/scene/SceneBuilder.h"
#include "store/checkout/CashScreen.h"
#include "store/checkout/CashierUIController.h"
#include "store/checkout/CashPaymentPanel.h"
#include "store/checkout/CreditCardScreen.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/checkout/PosPaymentPanel.h"
#include "store/checkout/ProductScreen.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule {

struct CheckoutSceneObjects {
    View::ProductScreen* productScreen = nullptr;  // the register's display, world space
    View::CashScreen* cashScreen = nullptr;
    View::CreditCardScreen* creditCardScreen = nullptr;
    View::LeaveCheckOutButton* leaveCheckOutButton = nullptr;  // "LeaveCheckOutButton" on the HUD
    Controller::CashierUIController* cashierUIController = nullptr;
    PaymentModule::CashPaymentModule::UI::CashPaymentPanel* cashPaymentPanel = nullptr;  // "CashPaymentPanel" (inactive)
    CreditCardPaymentModule::UI::PosPaymentPanel* posPaymentPanel = nullptr;  // "PosPaymentPanel" (inactive)
};

// The register's display screens on the counter, and on the HUD the cash drawer, the
// card keypad, the leave-checkout button and the cashier HUD switch. The HUD objects
// hidden in cashier mode are the sticks, the action buttons and the settings button.
CheckoutSceneObjects BuildCheckoutScene(StoreScene::SceneBuilder& builder, const StoreScene::HudObjects& hud,
                                        const std::vector<engine::GameObject*>& hiddenInCashierMode);

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule
