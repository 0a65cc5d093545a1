/*
 * Turns the catalogue text into one shared ShopData and binds it, then registers the licence
 * content and binds the licence controller. The controller comes last, so both the catalogue and
 * the licence content are in place before it is bound.
 */
#include "store/catalogue/ShopInstaller.h"

#include <memory>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "store/catalogue/CatalogueRules.h"
#include "store/licences/LicenceContent.h"
#include "store/licences/ShopLicenceController.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime::Installer {

void ShopInstaller::Install(KorvelInjector::KorvelContainer& container) {
    // Created empty first, so a valid instance is bound even when the text is missing.
    auto shopData = std::make_shared<ShopData>();
    if (std::optional<std::string> text = engine::Resources::LoadText(SHOP_DATA_RESOURCE))
        *shopData = ReadCatalogue(*text);
    else
        engine::Log::Error(std::string("ShopData: the text resource \"") + SHOP_DATA_RESOURCE + "\" is missing; the shop starts empty");
    container.BindInstance<ShopData>(shopData);

    LumaroSimulator::Scripts::Runtime::LicenseModule::RegisterLicenceContent();
    container.BindInterfacesAndSelf<LumaroSimulator::Scripts::Runtime::LicenseModule::ShopLicenceController>(KorvelInjector::ScopeType::Single,
                                                                                                              KorvelInjector::LazyType::NonLazy);
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime::Installer
