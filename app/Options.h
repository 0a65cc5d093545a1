#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool demo = false;
    bool help = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string dataDir;
    std::uint64_t seed = 1;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string screenshot;
    std::string simScenario;
    bool simOffline = false;
    std::optional<long> simRamMb;
};

// Parses the command line; throws std::invalid_argument with a readable message.
Options ParseOptions(const std::vector<std::string>& args);
std::string DefaultDataDir();
const char* UsageText();

}  // namespace app
