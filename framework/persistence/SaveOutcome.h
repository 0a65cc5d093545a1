#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace KorvelGames::UserModule::Scripts::Runtime {

// What became of the latest save of this run (an engine service), so that the program
// can say plainly, at the end, whether the game was saved.
struct SaveOutcome {
    explicit SaveOutcome(engine::Engine&) {}

    int attempts = 0;
    int failures = 0;
    bool lastSucceeded = true;
    std::string lastError;  // why the latest failed save failed
};

}  // namespace KorvelGames::UserModule::Scripts::Runtime
