/*
 * Draws a footstep key at random; the exclusive upper bound needs the + 1.
 */
#include "framework/audio/AudioLibrary.h"

#include "platform/engine/Random.h"

namespace Gameplay::AudioModule {

std::string AudioLibrary::GetRandomStepSound() {
    return "Player_Footstep_0" + std::to_string(engine::Random::Range(1, StepAudioCount + 1));
}

}  // namespace Gameplay::AudioModule
