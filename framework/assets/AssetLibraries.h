#pragma once
// Caches in front of the engine's loading of resources by path: each path is loaded
// once per run and then handed out from memory, a missing resource included (it stays
// missing). Paths compare exactly, letter case included. The caches are cleared when
// a new engine starts.
//
// An asset is either an engine asset (clips, mixers, data assets: std::shared_ptr<T>)
// or a template (GameObject*, or a component of the template's root: T*).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Gameplay::AssetManagement {

// A request for an asset of the wrong type.
struct AssetCastError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a typed read hands out: the component or object of a template, or a shared asset.
template <class T>
using AssetHandle = std::conditional_t<std::is_base_of_v<engine::Component, T> || std::is_same_v<T, engine::GameObject>, T*, std::shared_ptr<T>>;

// One cached entry: empty, an engine asset of a known type, or a template object.
struct CachedAsset {
    std::shared_ptr<void> asset;
    std::type_index type = std::type_index(typeid(void));
    engine::GameObject* templateObject = nullptr;

    bool Empty() const { return !asset && !templateObject; }

    template <class T>
    AssetHandle<T> As(const std::string& path) const {
        if (Empty()) return AssetHandle<T>{};
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            if (templateObject) return templateObject;
        } else if constexpr (std::is_base_of_v<engine::Component, T>) {
            if (templateObject)
                if (T* c = templateObject->GetComponent<T>()) return c;
        } else {
            if (asset && type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(asset);
        }
        throw AssetCastError("The asset at \"" + path + "\" is not of the requested type");
    }
};

using CachedObjectMap = std::map<std::string, CachedAsset>;

// Untyped loads; the game fetches its sound clips through it.
class AssetLibrary {
public:
    static CachedObjectMap& CachedObjects();
    static const std::vector<std::string>& InitialAssetsResourcePaths();

    template <class T>
    static AssetHandle<T> LoadAndGetAsset(const std::string& resourceKey) {
        if (!CachedObjects().count(resourceKey)) LoadAsset(resourceKey);
        return GetAsset<T>(resourceKey);
    }
    // std::out_of_range for a path never loaded; AssetCastError for another type.
    template <class T>
    static AssetHandle<T> GetAsset(const std::string& resourceKey) {
        const CachedObjectMap& cache = CachedObjects();
        auto it = cache.find(resourceKey);
        if (it == cache.end()) throw std::out_of_range("No asset was loaded at \"" + resourceKey + "\"");
        return it->second.template As<T>(resourceKey);
    }
    // The first asset found at the path, or nothing; std::invalid_argument when the
    // path already has an entry (the first one stays).
    static void LoadAsset(const std::string& resourceKey);
    static void LoadInitialAssets();
};

// Typed loads; the game fetches its panel templates through it.
class ResourceAssetLibrary {
public:
    static CachedObjectMap& CachedObjects();
    static const std::vector<std::string>& InitialAssetsResourcePaths();

    template <class T>
    static AssetHandle<T> LoadAndGetAsset(const std::string& resourceKey) {
        if (!CachedObjects().count(resourceKey)) LoadAsset<T>(resourceKey);
        return CachedObjects().at(resourceKey).template As<T>(resourceKey);
    }
    // The asset of type T at the path, or nothing when there is none of that type.
    template <class T>
    static void LoadAsset(const std::string& resourceKey) {
        CachedAsset entry;
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            entry.templateObject = engine::Resources::LoadTemplate(resourceKey);
        } else if constexpr (std::is_base_of_v<engine::Component, T>) {
            engine::GameObject* prototype = engine::Resources::HasTemplate(resourceKey) ? engine::Resources::LoadTemplate(resourceKey) : nullptr;
            if (prototype && prototype->GetComponent<T>()) entry.templateObject = prototype;
        } else {
            entry.asset = engine::Resources::Load<T>(resourceKey);
            if (entry.asset) entry.type = std::type_index(typeid(T));
        }
        Store(resourceKey, std::move(entry));
    }
    static void LoadInitialAssets();

private:
    static void Store(const std::string& resourceKey, CachedAsset entry);
};

// Resource paths of the framework.
struct AssetResourceIds {
    static constexpr const char* REWARDS_MODEL = "Rewards/Model/RewardAssets";
    static constexpr const char* REWARDS_TEMPLATES = "Rewards/Templates/";
    static constexpr const char* INGAME_NOTIFICATION = "InGameNotification";
    static constexpr const char* AUDIO_PLAYER_OBJECT = "AudioPlayerObject";
    static constexpr const char* BASE_BASKET = "BaseBasket";
    static constexpr const char* DAILY_TASK = "DailyTask";
    static constexpr const char* GIFT_BOX = "GiftBox/";
    static constexpr const char* RIBBONED_ANIMATION = "RibbonedAnimation/";
    static constexpr const char* CHEST_ANIMATION = "ChestAnimation/";
};

}  // namespace Gameplay::AssetManagement
