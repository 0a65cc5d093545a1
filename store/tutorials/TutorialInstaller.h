#pragma once
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Binds the nine runners in id order, then the controller; the first runner's
// construction creates the controller, so every runner finds it to register with.
struct TutorialInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
