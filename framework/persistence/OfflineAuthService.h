#pragma once
#include <string>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/AuthTypes.h"

namespace KorvelGames::BaseProject::AuthModule {

// Identifies the device by a random identifier kept in the preference store.
class OfflineAuthService : public IAuthService {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<IAuthService>;

    static constexpr const char* OFFLINE_USER_ID_KEY = "OfflineUserId";

    bool CanAuth(AuthType authType) override { return authType == AuthType::Offline; }
    void SignIn(AuthType authType, const AuthDelegate& authDelegate) override;
    void SignOut() override;

    std::string GetOfflineUserId();
    // A new version-4 UUID as 32 lowercase hexadecimal digits.
    static std::string NewIdentifier();
};

}  // namespace KorvelGames::BaseProject::AuthModule
