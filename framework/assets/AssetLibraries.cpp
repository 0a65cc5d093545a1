/*
 * Keeps two separate caches of assets by path, one for untyped and one for typed loads. A missing
 * path is loaded into an entry, which StoreIn files even when it is empty, so the lookup is not
 * repeated. Both states are replaced whole by a reset registered with the engine.
 */
#include "framework/assets/AssetLibraries.h"

#include "platform/engine/Engine.h"

namespace Gameplay::AssetManagement {

namespace {

struct LibraryState {
    CachedObjectMap objects;
    bool prepared = false;
};

LibraryState& UntypedState() {
    static LibraryState state;
    return state;
}
LibraryState& TypedState() {
    static LibraryState state;
    return state;
}

// Exists for its initializer, which registers the reset before main code needs it. A fresh state
// also clears prepared, so the initial assets load again on next use.
const bool g_resetRegistered = [] {
    engine::Engine::RegisterStaticReset([] {
        UntypedState() = LibraryState{};
        TypedState() = LibraryState{};
    });
    return true;
}();

void StoreIn(CachedObjectMap& map, const std::string& resourceKey, CachedAsset entry) {
    if (!map.emplace(resourceKey, std::move(entry)).second)
        throw std::invalid_argument("An asset is already stored at \"" + resourceKey + "\"");
}

// The first asset at the path, whatever its type: a template, else a registered asset.
CachedAsset LoadUntyped(const std::string& resourceKey) {
    CachedAsset entry;
    if (engine::Resources::HasTemplate(resourceKey)) {
        entry.templateObject = engine::Resources::LoadTemplate(resourceKey);
        return entry;
    }
    auto& assets = engine::Engine::Current().Assets();
    auto it = assets.find(resourceKey);
    if (it == assets.end()) return entry;
    // The factory's result is kept in the engine's record, so a later lookup here reuses the same
    // object.
    if (!it->second.cached && it->second.factory) it->second.cached = it->second.factory();
    entry.asset = it->second.cached;
    if (entry.asset) entry.type = it->second.type;
    return entry;
}

}  // namespace

CachedObjectMap& AssetLibrary::CachedObjects() {
    LibraryState& state = UntypedState();
    if (!state.prepared) {
        // Set before loading, because LoadInitialAssets comes back here through LoadAsset and
        // would otherwise recurse without end.
        state.prepared = true;
        LoadInitialAssets();
    }
    return state.objects;
}

const std::vector<std::string>& AssetLibrary::InitialAssetsResourcePaths() {
    static const std::vector<std::string> paths{AssetResourceIds::REWARDS_MODEL};
    return paths;
}

void AssetLibrary::LoadAsset(const std::string& resourceKey) { StoreIn(CachedObjects(), resourceKey, LoadUntyped(resourceKey)); }

void AssetLibrary::LoadInitialAssets() {
    for (const auto& path : InitialAssetsResourcePaths()) LoadAsset(path);
}

CachedObjectMap& ResourceAssetLibrary::CachedObjects() {
    // Unlike the untyped cache, first use triggers no initial load.
    TypedState().prepared = true;
    return TypedState().objects;
}

const std::vector<std::string>& ResourceAssetLibrary::InitialAssetsResourcePaths() {
    static const std::vector<std::string> paths;
    return paths;
}

void ResourceAssetLibrary::Store(const std::string& resourceKey, CachedAsset entry) { StoreIn(CachedObjects(), resourceKey, std::move(entry)); }

void ResourceAssetLibrary::LoadInitialAssets() {
    for (const auto& path : InitialAssetsResourcePaths()) Store(path, LoadUntyped(path));
}

}  // namespace Gameplay::AssetManagement
