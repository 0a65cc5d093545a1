#pragma once
#include <tuple>
#include <type_traits>

#include "framework/injection/KorvelContainer.h"

namespace KorvelInjector {

// What the injector calls on a component that takes part in injection.
class IConstructInjectable {
public:
    virtual ~IConstructInjectable() = default;
    virtual void InjectConstruct(KorvelContainer& container) = 0;
};

namespace detail {

template <class P>
P ConstructSlot(KorvelContainer& container) {
    if constexpr (ArrayTraits<P>::value) {
        // Never filled in practice: no binding lists an array type.
        return container.CanResolveWithParents(TypeOf<P>()) ? container.Resolve<P>() : P{};
    } else {
        static_assert(IsSharedPtr<P>::value, "Construct parameters are std::shared_ptr<X> or Array<E>");
        using X = typename P::element_type;
        return container.CanResolveWithParents(TypeOf<X>()) ? container.Resolve<X>() : P{};
    }
}

template <class Self, class C, class... Ps>
void InvokeConstruct(Self& self, KorvelContainer& container, void (C::*construct)(Ps...)) {
    static_assert(std::is_same_v<C, Self>, "the marked Construct must be declared by the marked component type itself");
    // Braced initialisation resolves the slots left to right, in declaration order.
    std::tuple<std::remove_cvref_t<Ps>...> args{ConstructSlot<std::remove_cvref_t<Ps>>(container)...};
    std::apply([&](auto&... a) { (self.*construct)(std::move(a)...); }, args);
}

}  // namespace detail

// The mark of a component's injection method. A component takes part in injection
// by deriving from InjectAttribute<Self> and declaring one public
//     void Construct(std::shared_ptr<A> a, std::shared_ptr<B> b, ...);
// Each parameter receives the service when the context's container (or a parent)
// binds it, and nothing otherwise. A Construct without the mark is never called.
template <class Self>
class InjectAttribute : public IConstructInjectable {
public:
    void InjectConstruct(KorvelContainer& container) override {
        detail::InvokeConstruct<Self>(static_cast<Self&>(*this), container, &Self::Construct);
    }
};

}  // namespace KorvelInjector
