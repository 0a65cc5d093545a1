#pragma once
#include <type_traits>
#include <vector>

#include "framework/injection/TypeInfo.h"

namespace Gameplay::Utility {

// The implementations of an interface, listed explicitly: each implementing type
// registers itself once under the interface, typically from its own header:
//
//     inline const bool MONEY_CLAIM_REGISTERED = Gameplay::Utility::TypeHelper::Register<IRewardClaimStrategy, MoneyClaimStrategy>();
//
// The list keeps registration order. Abstract entries (derived interfaces, abstract
// classes) are kept too; their TypeInfo has no create function.
class TypeHelper {
public:
    using Type = KorvelInjector::Type;

    // Adds Impl to Interface's implementations; a second registration changes nothing.
    template <class Interface, class Impl>
    static bool Register() {
        static_assert(std::is_abstract_v<Interface>, "implementations are listed for interfaces only");
        static_assert(std::is_base_of_v<Interface, Impl> && !std::is_same_v<Interface, Impl>, "Impl must implement Interface");
        return Add(KorvelInjector::TypeOf<Interface>(), KorvelInjector::TypeOf<Impl>());
    }

    // Every type registered under baseType, in registration order; empty for a type
    // that is not an interface or has no implementations.
    static std::vector<Type> GetDerivedTypesOfInterface(Type baseType);
    template <class Interface>
    static std::vector<Type> GetDerivedTypesOfInterface() {
        if constexpr (!std::is_abstract_v<Interface>) return {};
        else return GetDerivedTypesOfInterface(KorvelInjector::TypeOf<Interface>());
    }

private:
    static bool Add(Type interfaceType, Type implementation);
};

}  // namespace Gameplay::Utility
