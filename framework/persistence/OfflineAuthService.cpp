/*
 * Signs a user in locally with an identifier kept in the engine's preferences. Signing in looks
 * the identifier up, creates and stores one if needed, and reports success through the delegate
 * before SignIn returns.
 */
#include "framework/persistence/OfflineAuthService.h"

#include <array>
#include <cstdint>
#include <random>

#include "platform/engine/Preferences.h"

namespace KorvelGames::BaseProject::AuthModule {

void OfflineAuthService::SignIn(AuthType /*authType*/, const AuthDelegate& authDelegate) {
    std::string id = GetOfflineUserId();
    if (authDelegate) authDelegate(AuthResult::Success(AuthInfo(id)));
}

void OfflineAuthService::SignOut() { engine::Preferences::SetString(OFFLINE_USER_ID_KEY, ""); }

std::string OfflineAuthService::GetOfflineUserId() {
    std::string id = engine::Preferences::GetString(OFFLINE_USER_ID_KEY, "");
    // A stored identifier is reused, so repeated sign-ins give the same user.
    if (!id.empty()) return id;
    id = NewIdentifier();
    engine::Preferences::SetString(OFFLINE_USER_ID_KEY, id);
    return id;
}

std::string OfflineAuthService::NewIdentifier() {
    // Not the engine's seeded generator: every installation needs its own identifier.
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t r = device();
        // Splits each 32-bit draw lowest byte first: 0x11223344 fills 44, 33, 22, 11.
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // The high half of the byte is replaced, so 0xAB becomes 0x4B and the 13th hex digit is always
    // 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so 0xFF becomes 0xBF and the 17th digit is 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    // Two digits for each of the 16 bytes, without dashes.
    out.reserve(32);
    for (std::uint8_t b : bytes) {
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 0x0F]);
    }
    return out;
}

}  // namespace KorvelGames::BaseProject::AuthModule
