#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/ISerializationService.h"
#include "platform/engine/Resources.h"

namespace KorvelGames::SerializationModule::Scripts::Runtime {

// Reads records from text resources shipped with the game ("ShopData", "LevelUpData").
class ResourceSerializationController {
public:
    using ISerializationService = KorvelGames::BaseProject::SerializationModule::ISerializationService;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<ISerializationService>>;

    explicit ResourceSerializationController(std::shared_ptr<ISerializationService> serializationService)
        : _serializationService(std::move(serializationService)) {}

    // A missing resource is an error (std::runtime_error); a text that does not parse
    // gives the empty value of T.
    template <class T>
    T DeserializeFromResources(const std::string& textAssetPath) const {
        std::optional<std::string> text = engine::Resources::LoadText(textAssetPath);
        if (!text) throw std::runtime_error("Text resource not found: " + textAssetPath);
        return _serializationService->Deserialize<T>(*text);
    }

private:
    std::shared_ptr<ISerializationService> _serializationService;
};

}  // namespace KorvelGames::SerializationModule::Scripts::Runtime
