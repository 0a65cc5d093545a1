#include "store/customers/CustomerModuleInstaller.h"

#include "framework/injection/KorvelContainer.h"
#include "store/checkout/CheckoutScreenController.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void CustomerModuleInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::LazyType;
    using KorvelInjector::ScopeType;
    // CustomerActionController, CustomerSpawnController and CustomerShoppingController
    // come first here once the racks, levels and products they are built with are bound.
    container.BindInterfacesAndSelf<PayMentModule::Controller::CheckoutScreenController>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
