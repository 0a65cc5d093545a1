/*
 * Binds the offline database service and the controller that routes records to it, both with
 * Single scope and NonLazy creation. The controller sees the service only as an entry in its array
 * of IDatabaseService.
 */
#pragma once
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/OfflineDatabaseService.h"

namespace KorvelGames::BaseProject::DatabaseModule {

struct DatabaseInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        using KorvelInjector::LazyType;
        using KorvelInjector::ScopeType;
        container.BindInterfacesAndSelf<OfflineDatabaseService>(ScopeType::Single, LazyType::NonLazy);
        container.BindInterfacesAndSelf<DatabaseController>(ScopeType::Single, LazyType::NonLazy);
    }
};

}  // namespace KorvelGames::BaseProject::DatabaseModule
