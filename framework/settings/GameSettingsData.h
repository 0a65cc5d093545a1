#pragma once
#include <cstdint>
#include <memory>
#include <tuple>

#include "framework/persistence/JsonRecord.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime {

// The player's settings, the JSON file "SettingsData". A key missing from the file
// keeps its default.
class GameSettingsData {
public:
    float Sound = 1.0f;        // effects level, 0 to 1
    float Music = 1.0f;        // music level, 0 to 1
    bool Haptic = true;        // shown, never acted on
    std::int32_t Resolution = 2;  // render scale step: 0, 1, anything else
    std::int32_t FpsLimit = 60;
    bool Shadows = true;
    float Sensitivity = 6.0f;  // look sensitivity, read by the player's movement
};

inline constexpr auto JsonMembersOf(const GameSettingsData*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using G = GameSettingsData;
    return std::tuple{JsonMember{"Sound", &G::Sound},           JsonMember{"Music", &G::Music},     JsonMember{"Haptic", &G::Haptic},
                      JsonMember{"Resolution", &G::Resolution}, JsonMember{"FpsLimit", &G::FpsLimit}, JsonMember{"Shadows", &G::Shadows},
                      JsonMember{"Sensitivity", &G::Sensitivity}};
}

// Declared for the bus; nothing fires or hears it.
struct GameSettingsChangeSignal {
    std::shared_ptr<GameSettingsData> Data;
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime
