/*
 * Loads the settings record, or creates one, and binds it together with the controller that takes
 * it in its constructor.
 */
#include "framework/settings/GameSettingsInstaller.h"

namespace Gameplay::UI::GameSettingsModule::Scripts::Runtime {

using namespace KorvelGames::GameSettingsModule::Scripts::Runtime;
using KorvelGames::BaseProject::SerializationModule::FileSerializationController;
using KorvelGames::BaseProject::SerializationModule::SerializationType;
using KorvelInjector::LazyType;
using KorvelInjector::ScopeType;

void GameSettingsInstaller::Install(KorvelInjector::KorvelContainer& container) {
    // Resolved during Install, so the file controller must have been bound by an earlier
    // installer.
    auto files = container.Resolve<FileSerializationController>();
    auto data = files->DeserializeFromFile<std::shared_ptr<GameSettingsData>>(SerializationType::JSON, GameSettingsController::SETTINGS_SAVE_PATH());
    // A null record is replaced by the defaults, such as full sound levels and a limit of 60
    // frames.
    if (!data) data = std::make_shared<GameSettingsData>();
    container.BindInstance<GameSettingsData>(data);
    container.Bind<GameSettingsController>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace Gameplay::UI::GameSettingsModule::Scripts::Runtime
