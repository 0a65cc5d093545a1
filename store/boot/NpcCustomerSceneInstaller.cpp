#include "store/boot/NpcCustomerSceneInstaller.h"

#include <stdexcept>

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void NpcCustomerSceneInstaller::Install(KorvelInjector::KorvelContainer& container) {
    // The spawn data, the checkout and shop targets and the register's screens are
    // bound before the toast, and the leave-checkout and day-end buttons after it,
    // followed by the customer module's installer, as those modules arrive.
    container.BindInstance<CustomerSpawnData>(_customerSpawnData);
    if (_checkoutNpcTarget) container.BindInstance<CheckoutNpcTargetView>(_checkoutNpcTarget.Get());
    if (_shopNpcTargetView) container.BindInstance<ShopNpcTargetView>(_shopNpcTargetView.Get());
    if (!_uiWarningScreen) throw std::runtime_error("NpcCustomerSceneInstaller: the warning screen is not set");
    container.BindInstance<PayMentModule::View::UIWarningScreen>(_uiWarningScreen.Get());
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
