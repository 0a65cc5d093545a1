#pragma once
#include <memory>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/AuthController.h"
#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/UserData.h"
#include "framework/persistence/UserDataController.h"
#include "store/economy/CurrencyController.h"

namespace KorvelGames::UserModule::Scripts::Runtime {

// Signs in, reads the save file and binds the record, the wallet service and the save
// step, all within Install. A missing or unreadable save starts a new game: 40.00 in
// the wallet and 100 energy, everything else zero.
//
// Defined in the header: it binds the game's CurrencyController, so it is compiled
// where the game is composed rather than inside the framework library.
struct UserDataInstaller : KorvelInjector::IInstaller {
    static constexpr std::int32_t NEW_GAME_MONEY = 4000;
    static constexpr std::int32_t NEW_GAME_ENERGY = 100;

    void Install(KorvelInjector::KorvelContainer& container) override {
        using namespace BaseProject::AuthModule;
        using namespace BaseProject::DatabaseModule;
        using KorvelInjector::LazyType;
        using KorvelInjector::ScopeType;

        auto authController = container.Resolve<AuthController>();
        auto databaseController = container.Resolve<DatabaseController>();
        std::shared_ptr<UserData> userData;
        authController->SignIn(AuthType::Offline, [&](AuthResult) {
            databaseController->Read<std::shared_ptr<UserData>>(DatabaseType::Offline, [&](DatabaseResult<std::shared_ptr<UserData>> result) {
                userData = result.Data;
                if (!userData) {
                    userData = std::make_shared<UserData>();
                    userData->wallet.Money = NEW_GAME_MONEY;
                    userData->wallet.Energy = NEW_GAME_ENERGY;
                }
                container.BindInstance<UserData>(userData);
                container.BindInterfacesAndSelf<LumaroSimulator::CurrencyModule::CurrencyController>(ScopeType::Single, LazyType::NonLazy);
                container.BindInterfacesAndSelf<UserDataController>(ScopeType::Single, LazyType::NonLazy);
            });
        });
    }
};

}  // namespace KorvelGames::UserModule::Scripts::Runtime
