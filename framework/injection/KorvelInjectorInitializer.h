#pragma once
#include <limits>
#include <map>

#include "framework/injection/Context.h"
#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/Engine.h"

namespace KorvelInjector {

// The start-up component of the first scene. Its creation step runs before every
// other component's: it builds the project context from its template, then the
// scene context, then calls the marked Construct of every component of the loaded
// scenes, inactive ones included; later it injects template objects through
// their InjectableBehaviour markers.
class KorvelInjectorInitializer : public engine::Component {
public:
    int ExecutionOrder() const override { return std::numeric_limits<int>::min(); }

    // The project context's template (a prototype, e.g. Resources::LoadTemplate<Context>(path)).
    void SetProjectContext(const Context* projectContextTemplate) { _projectContext = projectContextTemplate; }

    void Awake() override;
    void OnDestroy() override { UnsubscribeFromEvents(); }

    // Calls the component's marked Construct with services from the context's container.
    static void TryInjectComponent(engine::Component* component, Context* context);

    void ListenEvents();
    void UnsubscribeFromEvents();
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode loadMode);
    void OnInjectableBehaviourSpawned(InjectableBehaviour* obj);

    // The registered context of a type, or null.
    Context* GetContext(ContextType type) const;

private:
    static Context* FindActiveSceneContext();

    const Context* _projectContext = nullptr;
    std::map<ContextType, engine::Handle<Context>> _contexts;
    bool _listening = false;
};

}  // namespace KorvelInjector
