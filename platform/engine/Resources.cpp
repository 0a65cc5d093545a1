/*
 * Resolves resource paths in three ways: text files on disk, template prototypes and factory-made
 * assets. Templates and assets live in registries owned by the current engine, so they must be
 * registered with that engine before they can be found. Assets are built at first load and then
 * shared.
 */
#include "platform/engine/Resources.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"

namespace engine {

std::string Resources::ContentPath() { return Engine::Current().Config().contentDir; }

std::optional<std::string> Resources::LoadText(const std::string& path) {
    // Any path containing two consecutive dots is refused, even inside a name such as "a..b".
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    std::filesystem::path base = std::filesystem::path(ContentPath()) / "Resources";
    // The order sets precedence: "ShopData" finds ShopData.json before ShopData.txt.
    for (const char* ext : {".json", ".txt", ".bytes", ""}) {
        auto p = base / (path + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            std::string why;
            auto text = JsonFile::ReadText(p.string(), &why);
            // A file that exists but cannot be read ends the search; later extensions are not
            // tried.
            if (!text) Log::Error("Resource \"" + path + "\" cannot be loaded: " + why);
            return text;
        }
    }
    return std::nullopt;
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    auto& t = Engine::Current().Templates();
    auto& entry = t[path];
    entry.builder = std::move(builder);
}

bool Resources::HasTemplate(const std::string& path) { return Engine::Current().Templates().count(path) > 0; }

GameObject* Resources::LoadTemplate(const std::string& path) { return Engine::Current().PrototypeFor(path); }

void Resources::RegisterErased(const std::string& path, std::type_index type, std::function<std::shared_ptr<void>()> f) {
    auto& entry = Engine::Current().Assets()[path];
    entry.type = type;
    entry.factory = std::move(f);
    // Registering a path again drops the old instance, so the next load runs the new factory.
    entry.cached.reset();
}

std::shared_ptr<void> Resources::LoadErased(const std::string& path, std::type_index type) {
    auto& assets = Engine::Current().Assets();
    auto it = assets.find(path);
    // The type must match exactly, since Load casts the untyped pointer to T on the strength of
    // this test.
    if (it == assets.end() || it->second.type != type) return nullptr;
    // A null result from the factory is not remembered, so the next load calls it again.
    if (!it->second.cached && it->second.factory) it->second.cached = it->second.factory();
    return it->second.cached;
}

void Resources::ClearCaches() {
    // Only the registry's reference goes. Assets still held elsewhere live on, and a later load
    // builds a separate instance.
    for (auto& [k, v] : Engine::Current().Assets()) v.cached.reset();
}

}  // namespace engine
