/*
 * Binds the JSON service and the two controllers that read records from resources and from files,
 * each as a single, non-lazy instance.
 */
#pragma once
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/FileSerializationController.h"
#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/ResourceSerializationController.h"

namespace KorvelGames::BaseProject::SerializationModule {

struct SerializationInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        using KorvelInjector::LazyType;
        using KorvelInjector::ScopeType;
        container.BindInterfacesAndSelf<JsonSerializationService>(ScopeType::Single, LazyType::NonLazy);
        // This controller takes an ISerializationService in its constructor, so the container must
        // be able to supply one by the time it builds the controller.
        container.BindInterfacesAndSelf<KorvelGames::SerializationModule::Scripts::Runtime::ResourceSerializationController>(ScopeType::Single,
                                                                                                                           LazyType::NonLazy);
        container.BindInterfacesAndSelf<FileSerializationController>(ScopeType::Single, LazyType::NonLazy);
    }
};

}  // namespace KorvelGames::BaseProject::SerializationModule
