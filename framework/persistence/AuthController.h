#pragma once
#include <memory>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/AuthTypes.h"

namespace KorvelGames::BaseProject::AuthModule {

// Passes a sign-in to every back end that accepts its kind; the delegate runs once per
// accepting back end, and never when none accepts.
class AuthController {
public:
    using Services = KorvelInjector::Array<IAuthService>;
    using Inject = KorvelInjector::Ctor<Services>;

    explicit AuthController(Services authServices) : _authServices(std::move(authServices)) {}

    void SignIn(AuthType authType, const AuthDelegate& authDelegate) {
        for (const auto& s : _authServices)
            if (s && s->CanAuth(authType)) s->SignIn(authType, authDelegate);
    }

    void SignOut() {
        for (const auto& s : _authServices)
            if (s) s->SignOut();
    }

private:
    Services _authServices;
};

}  // namespace KorvelGames::BaseProject::AuthModule
