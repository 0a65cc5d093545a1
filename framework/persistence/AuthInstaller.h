/*
 * Binds the offline sign-in back end and the controller that passes sign-ins on, both with Single
 * scope and NonLazy creation. AuthController takes its back ends as an array of IAuthService, so
 * it names no concrete one itself.
 */
#pragma once
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/AuthController.h"
#include "framework/persistence/OfflineAuthService.h"

namespace KorvelGames::AuthModule::Scripts::Runtime {

struct AuthInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        using KorvelInjector::LazyType;
        using KorvelInjector::ScopeType;
        container.BindInterfacesAndSelf<BaseProject::AuthModule::OfflineAuthService>(ScopeType::Single, LazyType::NonLazy);
        container.BindInterfacesAndSelf<BaseProject::AuthModule::AuthController>(ScopeType::Single, LazyType::NonLazy);
    }
};

}  // namespace KorvelGames::AuthModule::Scripts::Runtime
