/*
 * Collects references to the customer scene's objects so that they can be bound together later.
 * The setters only store what they are given; Install reads the stored values, so they have to be
 * called before it, and a later call does not change bindings already made.
 */
#pragma once
#include "framework/injection/Context.h"
#include "platform/engine/Handle.h"
#include "store/boot/UIWarningScreen.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/NpcTargetViewBase.h"
#include "store/customers/WalkPath.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {
// Forward declarations are enough here, since this header only passes pointers and names handle
// types; the source file that binds the screens includes their full definitions.
class ProductScreen;
class CashScreen;
class CreditCardScreen;
class LeaveCheckOutButton;
}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// The scene context's second installer: the customer scene objects and services. It
// stands after SceneInstaller on the scene context, so customer services tick after
// the scene's own.
class NpcCustomerSceneInstaller : public KorvelInjector::ComponentInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override;

    // Required before Install, which throws if the screen is still null.
    void SetUIWarningScreen(PayMentModule::View::UIWarningScreen* screen) { _uiWarningScreen = screen; }
    // The spawn data is taken by value and moved into the member. Either target may be null, and
    // Install then leaves that one out.
    void SetCustomerObjects(CustomerSpawnData spawnData, CheckoutNpcTargetView* checkoutNpcTarget, ShopNpcTargetView* shopNpcTargetView) {
        _customerSpawnData = std::move(spawnData);
        _checkoutNpcTarget = checkoutNpcTarget;
        _shopNpcTargetView = shopNpcTargetView;
    }
    // Each screen is tested separately in Install, so passing null for one does not affect the
    // others.
    void SetRegisterScreens(PayMentModule::View::ProductScreen* productScreen, PayMentModule::View::CashScreen* cashScreen,
                            PayMentModule::View::CreditCardScreen* creditCardScreen) {
        _productScreen = productScreen;
        _cashScreen = cashScreen;
        _creditCardScreen = creditCardScreen;
    }
    void SetLeaveCheckOutButton(PayMentModule::View::LeaveCheckOutButton* button) { _leaveCheckOutButton = button; }

private:
    engine::Handle<PayMentModule::View::ProductScreen> _productScreen;
    engine::Handle<PayMentModule::View::CashScreen> _cashScreen;
    engine::Handle<PayMentModule::View::CreditCardScreen> _creditCardScreen;
    engine::Handle<PayMentModule::View::UIWarningScreen> _uiWarningScreen;
    // Has no unset state that Install checks: if SetCustomerObjects was never called, it is bound
    // as default-constructed.
    CustomerSpawnData _customerSpawnData;
    engine::Handle<CheckoutNpcTargetView> _checkoutNpcTarget;
    engine::Handle<ShopNpcTargetView> _shopNpcTargetView;
    engine::Handle<PayMentModule::View::LeaveCheckOutButton> _leaveCheckOutButton;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
