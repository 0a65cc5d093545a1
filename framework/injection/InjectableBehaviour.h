#pragma once
#include <vector>

#include "framework/injection/Context.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"

namespace KorvelInjector {

// Marker on objects made from templates: when created it has the listed
// components of its object injected from the context it names.
class InjectableBehaviour : public engine::Component {
public:
    static engine::Event<InjectableBehaviour*> OnInjectableBehaviourSpawned;

    KorvelInjector::ContextType ContextType() const { return _contextType; }
    const std::vector<engine::Component*>& ComponentsToInject() const { return _componentsToInject; }

    void SetContextType(KorvelInjector::ContextType type) { _contextType = type; }
    void SetComponentsToInject(std::vector<engine::Component*> components) { _componentsToInject = std::move(components); }

    void Awake() override;

private:
    KorvelInjector::ContextType _contextType = KorvelInjector::ContextType::Scene;
    std::vector<engine::Component*> _componentsToInject;
};

}  // namespace KorvelInjector
