/*
 * Defines what a sign-in asks for and how its outcome comes back: a back end that accepts an
 * AuthType receives a delegate and answers through it with an AuthResult.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace KorvelGames::BaseProject::AuthModule {

enum class AuthType : std::int32_t { Offline = 0, Anonymous = 1, Google = 2, Facebook = 3 };

struct AuthInfo {
    std::string Id;
    AuthInfo() = default;
    explicit AuthInfo(std::string id) : Id(std::move(id)) {}
};

// A default-constructed result equals Fail(): not valid, with an empty Id.
struct AuthResult {
    bool IsValid = false;
    // The type is qualified because the member takes the same name and hides it inside this
    // struct.
    AuthModule::AuthInfo AuthInfo;

    AuthResult() = default;
    AuthResult(bool isValid, AuthModule::AuthInfo info) : IsValid(isValid), AuthInfo(std::move(info)) {}
    static AuthResult Success(AuthModule::AuthInfo info) { return AuthResult(true, std::move(info)); }
    static AuthResult Fail() { return AuthResult(false, AuthModule::AuthInfo()); }
};

using AuthDelegate = std::function<void(AuthResult)>;

class IAuthService {
public:
    virtual ~IAuthService() = default;
    virtual bool CanAuth(AuthType authType) = 0;
    // AuthController calls this only after CanAuth accepted the type, and passes the delegate on
    // untested, so it may be empty here.
    virtual void SignIn(AuthType authType, const AuthDelegate& authDelegate) = 0;
    virtual void SignOut() = 0;
};

}  // namespace KorvelGames::BaseProject::AuthModule
