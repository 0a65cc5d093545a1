#pragma once
#include <map>
#include <stack>
#include <string>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/rendering/Mesh.h"

namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator {

class ArrowIndicator;

// Guidance arrows over world objects, shown and hidden by string key. Arrows come
// from a pool (last returned first) or from the template "ArrowIndicator", and are
// never destroyed. Every show is announced, repeats included.
class ArrowIndicatorController {
public:
    static constexpr const char* TEMPLATE_PATH = "ArrowIndicator";

    void Show(const std::string& key, const engine::Vector3& position, const engine::Vector3& target);
    // On top of the collider's bounds, marking their centre.
    void Show(const std::string& key, const engine::Collider* collider);
    void Show(const std::string& key, const engine::MeshRenderer* renderer);
    void Hide(const std::string& key);
    bool IsArrowActive(const std::string& key) const;
    void AddToPool(ArrowIndicator* arrow);

    engine::Event<ArrowIndicator*> OnArrowIndicatorShown;
    engine::Event<ArrowIndicator*> OnArrowIndicatorHidden;

    std::size_t PoolSize() const { return _pool.size(); }

private:
    ArrowIndicator* Take(const std::string& key);

    engine::Handle<engine::GameObject> _arrowTemplate;
    std::stack<engine::Handle<ArrowIndicator>> _pool;
    std::map<std::string, engine::Handle<ArrowIndicator>> _activeIndicators;
};

struct ArrowIndicatorInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<ArrowIndicatorController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

// Registers the arrow template with the resources.
void RegisterArrowIndicatorTemplate();

}  // namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator
