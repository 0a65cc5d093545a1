#pragma once
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/settings/GameSettingsController.h"

namespace Gameplay::UI::GameSettingsModule::Scripts::Runtime {

// Reads the settings file (defaults when it is missing or unreadable) and binds the
// record and the controller, which applies the settings when the container completes.
struct GameSettingsInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace Gameplay::UI::GameSettingsModule::Scripts::Runtime
