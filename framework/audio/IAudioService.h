#pragma once
#include <string>

#include "framework/injection/IDisposable.h"

namespace Gameplay::AudioModule {

// Plays named sound effects, each on an object of its own, and one looping music
// track. Every consumer holds its own instance.
class IAudioService : public KorvelInjector::IDisposable {
public:
    virtual void PlayEffect(const std::string& audioName, float volume, float pitch, bool isLooping) = 0;
    virtual void PlayMusic(const std::string& audioName, float volume, float pitch) = 0;
    virtual void Stop() = 0;
    virtual void Resume() = 0;
};

}  // namespace Gameplay::AudioModule
