#pragma once
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime::Installer {

// Reads the catalogue from the text resource "ShopData", binds it as the scene's
// ShopData and binds the licence service. A missing or unreadable resource logs an
// error and gives an empty catalogue; broken rows are logged and left out.
struct ShopInstaller : KorvelInjector::IInstaller {
    static constexpr const char* SHOP_DATA_RESOURCE = "ShopData";
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime::Installer
