#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/injection/TypeInfo.h"

namespace KorvelInjector {

// The dependency-injection container.
//
// Type keys are TypeOf<T>(). A service declares its constructor parameters and
// the contracts it answers for with a `using Inject = Ctor<...>::Answers<...>;`
// line (see TypeInfo.h). Arrays are spelled Array<E> (std::vector<std::shared_ptr<E>>).
//
// Ownership: services are held by std::shared_ptr; single instances live as long
// as the container that created or was given them. BindInstance(T*) holds an
// object that someone else owns (a scene component) without owning it.
//
// Resolution, first match wins:
//   1. a direct parent whose own bindings list the type answers it;
//   2. the first own binding listing the type is chosen;
//   3. a Transient binding gives a new object from its factory (or its constructor);
//   4. the first cached single instance listing the type;
//   5. an array type gets every binding of its element (own, then direct parents'),
//      each slot resolved on this container, built anew for each request;
//   6. otherwise the binding's type is constructed and cached.
// A type nothing binds fails with ResolveError, as does a cyclic constructor
// dependency (the message names the chain).
enum class ScopeType : std::int32_t { Single = 0, Transient = 1 };
enum class LazyType : std::int32_t { Lazy = 0, NonLazy = 1 };

struct Binding {
    Type SpawnType = nullptr;
    std::shared_ptr<const std::vector<Type>> Types;
    ScopeType Scope = ScopeType::Single;
    LazyType Lazy = LazyType::NonLazy;

    bool Lists(Type type) const;
};

struct SingleSpawnedInfo {
    std::shared_ptr<const std::vector<Type>> Types;
    Object Instance;
};

struct TransientSpawnInfo {
    KorvelInjector::Type Type = nullptr;
    std::function<Object()> CreateMethod;

    Object CreateInstance() const { return CreateMethod ? CreateMethod() : Object(); }
    template <class T>
    std::shared_ptr<T> CreateInstance() const {
        return CreateInstance().template As<T>();
    }
};

template <class T>
using Resolved = std::conditional_t<detail::ArrayTraits<T>::value, T, std::shared_ptr<T>>;

class KorvelContainer {
public:
    explicit KorvelContainer(std::vector<std::shared_ptr<KorvelContainer>> parents = {});
    KorvelContainer(const KorvelContainer&) = delete;
    KorvelContainer& operator=(const KorvelContainer&) = delete;

    // ---- binding ----
    template <class T>
    void Bind(ScopeType scopeType = ScopeType::Single, LazyType lazyType = LazyType::NonLazy) {
        AddBinding(TypeOf<T>(), std::make_shared<const std::vector<Type>>(std::vector<Type>{TypeOf<T>()}), scopeType, lazyType);
    }

    template <class T>
    void BindInterfacesAndSelf(ScopeType scopeType = ScopeType::Single, LazyType lazyType = LazyType::NonLazy) {
        detail::CheckContracts<T>();
        BindInterfacesAndSelf(TypeOf<T>(), scopeType, lazyType);
    }
    void BindInterfacesAndSelf(Type type, ScopeType scopeType = ScopeType::Single, LazyType lazyType = LazyType::NonLazy);

    // A supplied single instance, found under T only.
    template <class T>
    void BindInstance(std::shared_ptr<T> instance) {
        AddInstance(TypeOf<T>(), Object::Of<T>(std::move(instance)));
    }
    // A value copied at binding time.
    template <class T>
        requires(!std::is_pointer_v<T> && std::is_copy_constructible_v<T>)
    void BindInstance(const T& value) {
        BindInstance<T>(std::make_shared<T>(value));
    }
    // An object owned elsewhere (an engine component); the container does not own it.
    template <class T>
    void BindInstance(T* instance) {
        BindInstance<T>(std::shared_ptr<T>(instance, [](T*) {}));
    }
    // A factory: a Transient binding for T and its contracts; each resolution calls it.
    template <class T, class F>
        requires std::is_invocable_v<F&> && std::is_convertible_v<std::invoke_result_t<F&>, std::shared_ptr<T>>
    void BindInstance(F createCallback) {
        detail::CheckContracts<T>();
        std::function<Object()> create = [cb = std::move(createCallback)]() mutable {
            return Object::Of<T>(std::shared_ptr<T>(cb()));
        };
        AddFactory(TypeOf<T>(), std::move(create));
    }

    // ---- lookup and creation ----
    Object Resolve(Type type);
    template <class T>
    Resolved<T> Resolve() {
        Object o = Resolve(TypeOf<T>());
        if constexpr (detail::ArrayTraits<T>::value) {
            auto array = o.template As<T>();
            return array ? *array : T{};
        } else {
            return o.template As<T>();
        }
    }

    bool CanResolve(Type type) const;
    bool CanResolveWithParents(Type type) const;

    Object CreateInstance(Type implementationType);
    template <class T>
    std::shared_ptr<T> CreateInstance() {
        return CreateInstance(TypeOf<T>()).template As<T>();
    }

    void CompleteBinding();

    static void AddSpawnTypes(Type elementType, std::vector<Type>& elementTypes, const std::vector<Binding>& bindings);

    // Read access (diagnostics and tests).
    const std::vector<Binding>& Bindings() const { return _bindings; }
    const std::vector<SingleSpawnedInfo>& SingleSpawnedInfos() const { return _singleSpawnedInfos; }
    const std::vector<std::shared_ptr<KorvelContainer>>& Parents() const { return _parents; }

private:
    void AddBinding(Type spawnType, std::shared_ptr<const std::vector<Type>> types, ScopeType scope, LazyType lazy);
    void AddInstance(Type type, Object instance);
    void AddFactory(Type type, std::function<Object()> create);
    std::string ChainText() const;

    std::vector<Binding> _bindings;
    std::vector<SingleSpawnedInfo> _singleSpawnedInfos;
    std::vector<TransientSpawnInfo> _transientSpawnedInfos;
    std::vector<std::shared_ptr<KorvelContainer>> _parents;
    std::vector<Type> _creating;  // types whose constructors are running, outermost first
};

// A deferred accessor for one type: created on first use, then kept.
template <class T>
class LazyBinding {
public:
    explicit LazyBinding(std::shared_ptr<KorvelContainer> korvelContainer) : _korvelContainer(std::move(korvelContainer)) {}

    std::shared_ptr<T> GetInstance() {
        if (_hasValueSet) return _value;
        _value = _korvelContainer->CreateInstance<T>();
        _hasValueSet = true;
        return _value;
    }

private:
    std::shared_ptr<KorvelContainer> _korvelContainer;
    std::shared_ptr<T> _value;
    bool _hasValueSet = false;
};

namespace detail {

template <class P>
struct IsSharedPtr : std::false_type {};
template <class X>
struct IsSharedPtr<std::shared_ptr<X>> : std::true_type {};

template <class P>
P ResolveParam(KorvelContainer& container) {
    if constexpr (ArrayTraits<P>::value) {
        return container.Resolve<P>();
    } else {
        static_assert(IsSharedPtr<P>::value, "constructor parameters are std::shared_ptr<X> or Array<E>");
        return container.Resolve<typename P::element_type>();
    }
}

}  // namespace detail

}  // namespace KorvelInjector
