#include "store/tutorials/TutorialInstaller.h"

#include "store/tutorials/CheckoutCustomerTutorialBase.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::TutorialModule::Scripts {

void TutorialInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::LazyType;
    using KorvelInjector::ScopeType;
    container.BindInterfacesAndSelf<TwoCustomersTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<FiveCustomersTutorialRunner>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<TutorialController>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
