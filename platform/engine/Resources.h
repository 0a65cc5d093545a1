#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace engine {

class GameObject;

// Builds the objects and components of a template under the given root.
using TemplateBuilder = std::function<void(GameObject& root)>;

// Loading by resource path ("Racks/Rack_23", "ShopData"). Paths are case-sensitive
// and may contain spaces. A missing resource gives nothing, never an error.
struct Resources {
    // Text from content/Resources/<path> with one of .json, .txt, .bytes or no extension.
    static std::optional<std::string> LoadText(const std::string& path);

    // Templates (object prototypes). The prototype is built once, the first time it is
    // asked for, and is never activated; Engine::Instantiate makes live copies.
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool HasTemplate(const std::string& path);
    static GameObject* LoadTemplate(const std::string& path);
    template <class T>
    static T* LoadTemplate(const std::string& path);

    // Other assets (clips, mixers, atlases, data assets): a factory per path, run once.
    template <class T>
    static void RegisterAsset(const std::string& path, std::function<std::shared_ptr<T>()> factory);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);

    static std::string ContentPath();  // the content/ folder
    static void ClearCaches();

private:
    static std::shared_ptr<void> LoadErased(const std::string& path, std::type_index type);
    static void RegisterErased(const std::string& path, std::type_index type, std::function<std::shared_ptr<void>()> f);
};

template <class T>
void Resources::RegisterAsset(const std::string& path, std::function<std::shared_ptr<T>()> factory) {
    RegisterErased(path, std::type_index(typeid(T)), [factory]() -> std::shared_ptr<void> { return factory(); });
}

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
    return std::static_pointer_cast<T>(LoadErased(path, std::type_index(typeid(T))));
}

}  // namespace engine
