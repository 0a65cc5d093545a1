/*
 * Hands the scene objects stored by the setters to the container, then runs the customer module's
 * installer. Most references are optional and are skipped when unset, but a missing warning screen
 * stops the installation with an exception.
 */
#include "store/boot/NpcCustomerSceneInstaller.h"

#include <stdexcept>

#include "framework/injection/IInstaller.h"
#include "store/customers/CustomerModuleInstaller.h"

#include "store/checkout/CashScreen.h"
#include "store/checkout/CreditCardScreen.h"
#include "store/checkout/LeaveCheckOutButton.h"
#include "store/checkout/ProductScreen.h"
#include "store/day/DayEndButton.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void NpcCustomerSceneInstaller::Install(KorvelInjector::KorvelContainer& container) {
    // The spawn data and the checkout and shop targets, the register's screens, the
    // toast, and the leave-checkout and day-end buttons, then the customer module's installer.
    container.BindInstance<CustomerSpawnData>(_customerSpawnData);
    // An unset handle leaves its type unbound instead of bound to null, so a class that needs it
    // finds no binding.
    if (_checkoutNpcTarget) container.BindInstance<CheckoutNpcTargetView>(_checkoutNpcTarget.Get());
    if (_shopNpcTargetView) container.BindInstance<ShopNpcTargetView>(_shopNpcTargetView.Get());
    if (_productScreen) container.BindInstance<PayMentModule::View::ProductScreen>(_productScreen.Get());
    if (_cashScreen) container.BindInstance<PayMentModule::View::CashScreen>(_cashScreen.Get());
    if (_creditCardScreen) container.BindInstance<PayMentModule::View::CreditCardScreen>(_creditCardScreen.Get());
    // By now the spawn data, the targets and the register's screens that were set are already
    // bound, so a throw leaves the container partly filled, without the buttons or the customer
    // module.
    if (!_uiWarningScreen) throw std::runtime_error("NpcCustomerSceneInstaller: the warning screen is not set");
    container.BindInstance<PayMentModule::View::UIWarningScreen>(_uiWarningScreen.Get());
    if (_leaveCheckOutButton) container.BindInstance<PayMentModule::View::LeaveCheckOutButton>(_leaveCheckOutButton.Get());
    if (_dayEndButton) container.BindInstance<DayModule::DayEndButton>(_dayEndButton.Get());
    // Runs last, when the scene objects it may depend on are already bound.
    KorvelInjector::StaticInstaller<CustomerModuleInstaller>::Install(container);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
