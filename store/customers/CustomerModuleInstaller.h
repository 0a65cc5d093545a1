#pragma once
#include "framework/injection/IInstaller.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// Binds the customer services, each to its contracts and itself, created at once.
struct CustomerModuleInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
