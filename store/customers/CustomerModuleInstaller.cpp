/*
 * Registers four services with the injection container as single shared instances, so the customer
 * controllers and the checkout screen work on the same state.
 */
#include "store/customers/CustomerModuleInstaller.h"

#include "framework/injection/KorvelContainer.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerShoppingController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/racks/RackController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/checkout/CheckoutScreenController.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void CustomerModuleInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::LazyType;
    using KorvelInjector::ScopeType;
    // NonLazy matters because some of these do work in their constructors: the spawn controller
    // restores saved customers and starts the passers-by. Bound lazily, that would wait until
    // something asked for it.
    container.BindInterfacesAndSelf<CustomerActionController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<CustomerSpawnController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<CustomerShoppingController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<PayMentModule::Controller::CheckoutScreenController>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
