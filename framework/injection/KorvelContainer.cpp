/*
 * Resolves services from a list of bindings, creating objects on demand. Binding calls record
 * which types an implementation answers for; Resolve then tries parents, own bindings, finished
 * instances and arrays in turn, and otherwise goes to CreateInstance, whose create function
 * receives the container and can re-enter Resolve for dependencies. Single instances are cached
 * once built, transients are not. CompleteBinding builds the singles up front, after the binding
 * calls.
 */
#include "framework/injection/KorvelContainer.h"

#include <algorithm>
#include <cxxabi.h>

namespace KorvelInjector {

std::string detail::Demangle(const std::type_info& info) {
    int status = 0;
    char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : info.name();
    // __cxa_demangle returns a malloc'd buffer that the caller must free; on failure it is null,
    // which free accepts.
    std::free(d);
    return s;
}

bool Binding::Lists(Type type) const {
    if (!Types) return false;
    for (Type t : *Types)
        if (SameType(t, type)) return true;
    return false;
}

KorvelContainer::KorvelContainer(std::vector<std::shared_ptr<KorvelContainer>> parents) : _parents(std::move(parents)) {}

void KorvelContainer::AddBinding(Type spawnType, std::shared_ptr<const std::vector<Type>> types, ScopeType scope, LazyType lazy) {
    _bindings.push_back(Binding{spawnType, std::move(types), scope, lazy});
}

void KorvelContainer::BindInterfacesAndSelf(Type type, ScopeType scopeType, LazyType lazyType) {
    std::vector<Type> types{type};
    types.insert(types.end(), type->contracts.begin(), type->contracts.end());
    AddBinding(type, std::make_shared<const std::vector<Type>>(std::move(types)), scopeType, lazyType);
}

// The ready object goes straight into the single cache, so no creation is needed to resolve it.
// Just the given type is listed, not its contracts.
void KorvelContainer::AddInstance(Type type, Object instance) {
    auto types = std::make_shared<const std::vector<Type>>(std::vector<Type>{type});
    AddBinding(type, types, ScopeType::Single, LazyType::NonLazy);
    _singleSpawnedInfos.push_back(SingleSpawnedInfo{types, std::move(instance)});
}

// Resolve finds the factory by spawn type, so with two factories for one type the first added is
// used.
void KorvelContainer::AddFactory(Type type, std::function<Object()> create) {
    std::vector<Type> types{type};
    types.insert(types.end(), type->contracts.begin(), type->contracts.end());
    AddBinding(type, std::make_shared<const std::vector<Type>>(std::move(types)), ScopeType::Transient, LazyType::NonLazy);
    _transientSpawnedInfos.push_back(TransientSpawnInfo{type, std::move(create)});
}

// Looks at own bindings, not at parents. An array type that no binding lists gives false, although
// Resolve can still build the array.
bool KorvelContainer::CanResolve(Type type) const {
    for (const auto& b : _bindings)
        if (b.Lists(type)) return true;
    return false;
}

bool KorvelContainer::CanResolveWithParents(Type type) const {
    for (const auto& p : _parents)
        if (p && p->CanResolveWithParents(type)) return true;
    return CanResolve(type);
}

void KorvelContainer::AddSpawnTypes(Type elementType, std::vector<Type>& elementTypes, const std::vector<Binding>& bindings) {
    for (const auto& b : bindings)
        if (b.Lists(elementType)) elementTypes.push_back(b.SpawnType);
}

std::string KorvelContainer::ChainText() const {
    std::string s;
    for (Type t : _creating) {
        if (!s.empty()) s += " -> ";
        s += t->name;
    }
    return s;
}

Object KorvelContainer::Resolve(Type type) {
    // 1. Parents first: a direct parent with its own binding answers.
    for (const auto& p : _parents)
        if (p && p->CanResolve(type)) return p->Resolve(type);

    // 2. The first own binding that lists the type (copied: creation may add bindings).
    Binding binding;
    // Without a match SpawnType stays empty, which step 6 reports as an error once the cache and
    // array steps have had their turn.
    for (const auto& b : _bindings)
        if (b.Lists(type)) {
            binding = b;
            break;
        }

    // 3. Transient: a new object each time, never cached.
    if (binding.Scope == ScopeType::Transient) {
        for (const auto& info : _transientSpawnedInfos)
            if (SameType(info.Type, binding.SpawnType)) {
                auto create = info.CreateMethod;
                return create ? create() : Object();
            }
        return CreateInstance(binding.SpawnType);
    }

    // 4. The single cache, by the requested type, in creation order.
    for (const auto& info : _singleSpawnedInfos)
        if (std::any_of(info.Types->begin(), info.Types->end(), [type](Type t) { return SameType(t, type); })) return info.Instance;

    // 5. Arrays: every binding of the element type, own first, then direct parents'.
    if (type->IsArray()) {
        std::vector<Type> spawnTypes;
        AddSpawnTypes(type->element, spawnTypes, _bindings);
        for (const auto& p : _parents)
            if (p) AddSpawnTypes(type->element, spawnTypes, p->_bindings);
        std::vector<Object> elements;
        elements.reserve(spawnTypes.size());
        // Resolving by spawn type lets each binding supply its own implementation; asking for the
        // element type would keep returning the same first match. No bindings give an empty list
        // of elements, not an error.
        for (Type spawnType : spawnTypes) elements.push_back(Resolve(spawnType));
        return type->buildArray(elements);
    }

    // 6. Create and cache.
    if (!binding.SpawnType) {
        std::string message = "KorvelContainer: no binding for " + type->name;
        if (!_creating.empty()) message += " (needed by " + ChainText() + ")";
        throw ResolveError(message);
    }
    Object instance = CreateInstance(binding.SpawnType);
    // Caching follows creation, so a constructor that throws leaves no entry, and single
    // dependencies are cached before the object that needs them.
    _singleSpawnedInfos.push_back(SingleSpawnedInfo{binding.Types, instance});
    return instance;
}

Object KorvelContainer::CreateInstance(Type implementationType) {
    if (!implementationType) throw ResolveError("KorvelContainer: cannot create an instance of an empty type");
    if (!implementationType->create)
        throw ResolveError("KorvelContainer: " + implementationType->name +
                           " cannot be created (abstract, an array, or without an Inject declaration or default constructor)");
    // If A needs B and B needs A, the chain is A -> B when A comes up again, and the error shows A
    // -> B -> A instead of recursing without end.
    if (std::any_of(_creating.begin(), _creating.end(), [implementationType](Type t) { return SameType(t, implementationType); })) {
        throw ResolveError("KorvelContainer: cyclic constructor dependency: " + ChainText() + " -> " + implementationType->name);
    }
    _creating.push_back(implementationType);
    // The destructor also runs when create throws, so a failed type does not linger in the chain
    // and look like a cycle later.
    struct Pop {
        std::vector<Type>& chain;
        ~Pop() { chain.pop_back(); }
    } pop{_creating};
    return implementationType->create(*this);
}

void KorvelContainer::CompleteBinding() {
    // The count is re-read at each step: bindings added meanwhile are visited too.
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        // Transients are skipped, as an object made here would just be thrown away.
        if (_bindings[i].Scope != ScopeType::Single) continue;
        // Copied out first because Resolve may add bindings and reallocate the vector.
        Type spawnType = _bindings[i].SpawnType;
        Resolve(spawnType);
    }
}

}  // namespace KorvelInjector
