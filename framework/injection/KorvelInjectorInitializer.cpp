/*
 * Builds a two-level chain of containers and injects components from it. Awake makes the project
 * container without parents, then a scene container whose only direct parent is the project one,
 * so scene services can reach project services but not the reverse. Both contexts are registered
 * in _contexts, and the two event handlers look them up there through GetContext.
 */
#include "framework/injection/KorvelInjectorInitializer.h"

#include <stdexcept>
#include <string>

#include "framework/injection/InjectAttribute.h"

namespace KorvelInjector {

void KorvelInjectorInitializer::Awake() {
    engine::Engine& eng = engine::Engine::Current();
    gameObject()->DontDestroyOnLoad();

    // Checked before anything is instantiated, so a missing template or one of another context
    // type stops start-up with no context registered.
    if (!_projectContext || _projectContext->ContextType() != ContextType::Project) throw std::runtime_error("Context type is not a project");

    Context* projectContext = eng.Instantiate(_projectContext, gameObject());
    if (!projectContext) throw std::runtime_error("The project context template holds no context");
    // Must come before the scene context is set up, because the scene container takes this
    // context's container as its parent.
    projectContext->Initialize(std::make_shared<KorvelContainer>());
    _contexts[ContextType::Project] = projectContext;

    Context* sceneContext = FindActiveSceneContext();
    if (!sceneContext) throw std::runtime_error("No active scene context was found");
    sceneContext->Initialize(std::make_shared<KorvelContainer>(std::vector<std::shared_ptr<KorvelContainer>>{projectContext->KorvelContainer()}));
    _contexts[ContextType::Scene] = sceneContext;

    // Handles are gathered first because Construct runs component code that may create or destroy
    // objects while the loop is under way; each handle is checked again just before use.
    std::vector<engine::Handle<engine::Component>> components;
    for (engine::GameObject* o : eng.AllObjects(true))
        for (const auto& c : o->components()) components.emplace_back(c.get());
    for (const auto& handle : components)
        if (engine::Component* c = handle.Get()) TryInjectComponent(c, sceneContext);

    // Subscribing last means both contexts are registered before either handler can run from here.
    ListenEvents();
}

void KorvelInjectorInitializer::TryInjectComponent(engine::Component* component, Context* context) {
    // Components without a marked Construct, and null pointers, drop out here, so a missing
    // container is an error only for a component that needs one.
    auto* injectable = dynamic_cast<IConstructInjectable*>(component);
    if (!injectable) return;
    if (!context || !context->KorvelContainer()) throw std::runtime_error("Cannot inject " + component->TypeName() + ": the context has no container");
    injectable->InjectConstruct(*context->KorvelContainer());
}

void KorvelInjectorInitializer::ListenEvents() {
    // The flag makes repeated calls harmless: each handler is subscribed once until
    // UnsubscribeFromEvents clears it.
    if (_listening) return;
    _listening = true;
    engine::Engine::Current().sceneLoaded.Subscribe(this, &KorvelInjectorInitializer::OnSceneLoaded);
    InjectableBehaviour::OnInjectableBehaviourSpawned.Subscribe(this, &KorvelInjectorInitializer::OnInjectableBehaviourSpawned);
}

void KorvelInjectorInitializer::UnsubscribeFromEvents() {
    if (!_listening) return;
    _listening = false;
    // The engine may already be gone at teardown, so it is asked for without assuming it exists;
    // the static spawn event is released either way.
    if (engine::Engine* eng = engine::Engine::CurrentOrNull()) eng->sceneLoaded.Unsubscribe(this, &KorvelInjectorInitializer::OnSceneLoaded);
    InjectableBehaviour::OnInjectableBehaviourSpawned.Unsubscribe(this, &KorvelInjectorInitializer::OnInjectableBehaviourSpawned);
}

Context* KorvelInjectorInitializer::FindActiveSceneContext() {
    for (Context* c : engine::Engine::Current().FindAll<Context>(false))
        if (c->ContextType() == ContextType::Scene && c->gameObject()->activeInHierarchy()) return c;
    return nullptr;
}

void KorvelInjectorInitializer::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    Context* sceneContext = FindActiveSceneContext();
    if (!sceneContext) throw std::runtime_error("No active scene context was found");
    // An already registered scene context keeps its container; initializing it again would hand it
    // a new one without the instances cached so far.
    if (sceneContext == GetContext(ContextType::Scene)) return;
    Context* projectContext = GetContext(ContextType::Project);
    if (!projectContext) throw std::runtime_error("The project context is gone");
    sceneContext->Initialize(std::make_shared<KorvelContainer>(std::vector<std::shared_ptr<KorvelContainer>>{projectContext->KorvelContainer()}));
    _contexts[ContextType::Scene] = sceneContext;
}

void KorvelInjectorInitializer::OnInjectableBehaviourSpawned(InjectableBehaviour* obj) {
    // The marker picks the container: a Project marker resolves without seeing scene bindings,
    // while a Scene marker sees both levels.
    Context* context = GetContext(obj->ContextType());
    if (!context) throw std::runtime_error("No context is registered for the marker's context type " + std::to_string(static_cast<int>(obj->ContextType())));
    for (engine::Component* c : obj->ComponentsToInject()) TryInjectComponent(c, context);
}

Context* KorvelInjectorInitializer::GetContext(ContextType type) const {
    auto it = _contexts.find(type);
    // Null covers two cases: the type was never registered, or its handle no longer yields a
    // context.
    return it == _contexts.end() ? nullptr : it->second.Get();
}

}  // namespace KorvelInjector
