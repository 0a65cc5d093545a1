#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace Gameplay::AudioModule {

// The game's clips, made with the synthesiser and registered as assets under
// "SFX/" + key (the table is in GameSoundBank.cpp).
struct GameSoundBank {
    // Every key the bank makes, in table order.
    static const std::vector<std::string>& Keys();
    // Makes one clip; null for a key the bank does not know.
    static std::shared_ptr<engine::AudioClip> Make(const std::string& key);
    // Registers each clip's factory with the current engine, unless something is
    // already registered at its path.
    static void EnsureRegistered();
};

}  // namespace Gameplay::AudioModule
