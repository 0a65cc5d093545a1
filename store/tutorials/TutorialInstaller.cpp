/*
 * Binds the tutorial runners and their controller as single objects that are created eagerly.
 * Runners register from their constructors and the controller starts the first eligible one in
 * registration order, so the order in which they are created decides which tutorial wins when two
 * qualify.
 */
#include "store/tutorials/TutorialInstaller.h"

#include "store/tutorials/CheckoutCustomerTutorialBase.h"
#include "store/tutorials/OpenStoreTutorialRunner.h"
#include "store/tutorials/PlaceProductTutorialRunner.h"
#include "store/tutorials/RestockTutorialRunner.h"
#include "store/tutorials/SetPriceTutorialRunner.h"
#include "store/tutorials/ShopTutorialRunners.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/WelcomeTutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

void TutorialInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::LazyType;
    using KorvelInjector::ScopeType;
    // NonLazy matters because a runner registers only when it is constructed; one that is not yet
    // made is unknown to the controller and cannot be started by it.
    container.BindInterfacesAndSelf<WelcomeTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<PlaceProductTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<SetPriceTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<OpenStoreTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<TwoCustomersTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<RestockTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<FiveCustomersTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<LicenseTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<FurnitureTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    // Single gives the runners one common controller, hence one registration list.
    container.BindInterfacesAndSelf<TutorialController>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
