#pragma once
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/injection/IDisposable.h"

// Contracts whose omission from a type's declaration would silently drop a
// service from ticking, saving or disposal; the bind operations check them.
namespace LumaroSimulator::Scripts::Runtime::TickableModule {
class ITickable;
class IApplicationFocusHandler;
}  // namespace LumaroSimulator::Scripts::Runtime::TickableModule

namespace KorvelInjector {

class KorvelContainer;

// Raised for every failure of the container: a type nothing binds, a type that
// cannot be constructed, a cyclic constructor dependency, a result of the wrong type.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class... Ts>
struct TypeList {};

// ---- how a type declares itself to the container -------------------------------
//
// A service declares, once, next to its constructor:
//
//     using Inject = KorvelInjector::Ctor<std::shared_ptr<IFoo>, KorvelInjector::Array<IBar>>::Answers<ITickable, IDisposable>;
//
// Ctor<...> lists the constructor's parameter types in declaration order (each a
// std::shared_ptr<X> or an Array<E>); Answers<...> lists the contracts the type
// answers for with BindInterfacesAndSelf. A type without Inject is built with its
// default constructor and answers for itself only. Inside a template whose
// parameters appear in Ctor<...>, write `typename Ctor<...>::template Answers<...>`.
//
// Arrays: an array of E is spelled Array<E> = std::vector<std::shared_ptr<E>>. It is
// a type key of its own; the container answers it with every binding of E (own
// bindings first, then the direct parents'), unless a binding lists the array type
// itself, which is found first.
template <class E>
using Array = std::vector<std::shared_ptr<E>>;

template <class Params, class Contracts>
struct InjectSpec;

template <class... Ps, class... Is>
struct InjectSpec<TypeList<Ps...>, TypeList<Is...>> {
    using Params = TypeList<Ps...>;
    using Contracts = TypeList<Is...>;
};

template <class... Ps>
struct Ctor : InjectSpec<TypeList<Ps...>, TypeList<>> {
    template <class... Is>
    using Answers = InjectSpec<TypeList<Ps...>, TypeList<Is...>>;
};

namespace detail {

template <class T>
struct ArrayTraits : std::false_type {};
template <class E>
struct ArrayTraits<std::vector<std::shared_ptr<E>>> : std::true_type {
    using Element = E;
};

template <class T>
concept HasInjectSpec = requires {
    typename T::Inject::Params;
    typename T::Inject::Contracts;
};

template <class T>
struct SpecOf {
    using Params = TypeList<>;
    using Contracts = TypeList<>;
};
template <HasInjectSpec T>
struct SpecOf<T> {
    using Params = typename T::Inject::Params;
    using Contracts = typename T::Inject::Contracts;
};

template <class X, class List>
struct Contains;
template <class X, class... Ts>
struct Contains<X, TypeList<Ts...>> : std::bool_constant<(std::is_same_v<X, Ts> || ...)> {};

template <class T, class C>
constexpr bool DeclaresIfDerived() {
    if constexpr (std::is_same_v<T, C>) {
        return true;
    } else {
        return !std::is_base_of_v<C, T> || Contains<C, typename SpecOf<T>::Contracts>::value;
    }
}

template <class T, class List>
struct AllBases;
template <class T, class... Is>
struct AllBases<T, TypeList<Is...>> : std::bool_constant<((std::is_base_of_v<Is, T> && !std::is_same_v<Is, T>) && ...)> {};

// Compile-time check of a type's declared contracts.
template <class T>
constexpr void CheckContracts() {
    static_assert(AllBases<T, typename SpecOf<T>::Contracts>::value,
                  "every contract listed in Inject's Answers<...> must be a base class of the type");
    static_assert(DeclaresIfDerived<T, LumaroSimulator::Scripts::Runtime::TickableModule::ITickable>(),
                  "the type derives from ITickable but does not list it in Inject's Answers<...>");
    static_assert(DeclaresIfDerived<T, LumaroSimulator::Scripts::Runtime::TickableModule::IApplicationFocusHandler>(),
                  "the type derives from IApplicationFocusHandler but does not list it in Inject's Answers<...>");
    static_assert(DeclaresIfDerived<T, IDisposable>(),
                  "the type derives from IDisposable but does not list it in Inject's Answers<...>");
}

std::string Demangle(const std::type_info& info);

}  // namespace detail

struct TypeInfo;
using Type = const TypeInfo*;

// A type-erased object with a typed view for each type it answers for. Views are
// std::shared_ptr<X> values made from the concrete pointer, so each carries its
// own pointer adjustment under multiple inheritance.
class Object {
public:
    Object() = default;

    template <class T>
    static Object Of(std::shared_ptr<T> instance);

    bool HasValue() const { return _data != nullptr; }
    explicit operator bool() const { return HasValue(); }
    Type ConcreteType() const { return _data ? _data->type : nullptr; }
    // True when the object can be seen as X.
    bool Is(const std::type_index& x) const;

    // The object as X; empty for an empty object; ResolveError when it is not an X.
    template <class X>
    std::shared_ptr<X> As() const;

private:
    struct Data {
        Type type;
        std::vector<std::pair<std::type_index, std::any>> views;
    };
    std::shared_ptr<const Data> _data;
};

// The run-time type key with what the container needs to know about the type.
struct TypeInfo {
    std::type_index id;
    std::string name;
    // Arrays: the element type and the builder of an array from resolved elements.
    Type element = nullptr;
    Object (*buildArray)(const std::vector<Object>& elements) = nullptr;
    // Constructible types: creates one object, resolving constructor parameters.
    Object (*create)(KorvelContainer& container) = nullptr;
    // The contracts the type declares (Inject's Answers<...>), in declaration order.
    std::vector<Type> contracts;

    bool IsArray() const { return element != nullptr; }
    friend bool operator==(const TypeInfo& a, const TypeInfo& b) { return a.id == b.id; }
};

template <class T>
Type TypeOf();

// TypeOf<T>() gives one TypeInfo per type in the program (the libraries link
// statically), so keys compare by address; that keeps the linear scans cheap.
inline bool SameType(Type a, Type b) { return a == b; }

// ---- implementation ----

namespace detail {

template <class... Is>
struct ViewsFor;
template <class... Is>
struct ViewsFor<TypeList<Is...>> {
    template <class T>
    static void Add(const std::shared_ptr<T>& p, std::vector<std::pair<std::type_index, std::any>>& views) {
        (views.emplace_back(std::type_index(typeid(Is)), std::any(std::shared_ptr<Is>(p))), ...);
    }
};

template <class P>
P ResolveParam(KorvelContainer& container);

template <class T, class... Ps>
Object CreateWith(KorvelContainer& container, TypeList<Ps...>) {
    static_assert(std::is_constructible_v<T, Ps...>, "the parameters listed in Inject's Ctor<...> do not match a constructor of the type");
    // Braced initialisation evaluates the parameters left to right, in declaration order.
    std::tuple<Ps...> args{ResolveParam<Ps>(container)...};
    auto instance = std::apply([](auto&&... a) { return std::make_shared<T>(std::move(a)...); }, std::move(args));
    return Object::Of<T>(std::move(instance));
}

template <class T>
Object Create(KorvelContainer& container) {
    return CreateWith<T>(container, typename SpecOf<T>::Params{});
}

template <class T>
Object BuildArray(const std::vector<Object>& elements) {
    using E = typename ArrayTraits<T>::Element;
    auto array = std::make_shared<T>();
    array->reserve(elements.size());
    for (const auto& e : elements) array->push_back(e.template As<E>());
    return Object::Of<T>(std::move(array));
}

template <class... Is>
void AddAnswers(std::vector<Type>& out, TypeList<Is...>) {
    (out.push_back(TypeOf<Is>()), ...);
}

template <class T>
TypeInfo MakeTypeInfo() {
    TypeInfo info{std::type_index(typeid(T)), Demangle(typeid(T)), nullptr, nullptr, nullptr, {}};
    if constexpr (ArrayTraits<T>::value) {
        info.element = TypeOf<typename ArrayTraits<T>::Element>();
        info.buildArray = &BuildArray<T>;
    } else if constexpr (std::is_class_v<T> && !std::is_abstract_v<T>) {
        if constexpr (HasInjectSpec<T> || std::is_default_constructible_v<T>) info.create = &Create<T>;
    }
    return info;
}

}  // namespace detail

template <class T>
Type TypeOf() {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "type keys are plain types");
    static const TypeInfo info = [] {
        TypeInfo i = detail::MakeTypeInfo<T>();
        detail::AddAnswers(i.contracts, typename detail::SpecOf<T>::Contracts{});
        return i;
    }();
    return &info;
}

template <class T>
Object Object::Of(std::shared_ptr<T> instance) {
    Object o;
    if (!instance) return o;
    auto data = std::make_shared<Data>();
    data->type = TypeOf<T>();
    data->views.emplace_back(std::type_index(typeid(T)), std::any(instance));
    detail::ViewsFor<typename detail::SpecOf<T>::Contracts>::Add(instance, data->views);
    o._data = std::move(data);
    return o;
}

inline bool Object::Is(const std::type_index& x) const {
    if (!_data) return false;
    for (const auto& [id, view] : _data->views)
        if (id == x) return true;
    return false;
}

template <class X>
std::shared_ptr<X> Object::As() const {
    if (!_data) return nullptr;
    for (const auto& [id, view] : _data->views)
        if (id == std::type_index(typeid(X))) return *std::any_cast<std::shared_ptr<X>>(&view);
    throw ResolveError("KorvelContainer: the object of type " + _data->type->name + " is not a " + detail::Demangle(typeid(X)));
}

}  // namespace KorvelInjector
