#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    // What the command line accepts; a value outside these bounds is refused.
    static constexpr double MAX_SECONDS = 86400;    // a day of game time
    static constexpr long MAX_FRAMES = 5184000;     // a day at 60 frames a second
    static constexpr int MIN_WINDOW_SIDE = 64;
    static constexpr int MAX_WINDOW_SIDE = 8192;
    static constexpr long MAX_SIM_RAM_MB = 16777216;  // 16 TB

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

// Parses the command line and checks each value against its bounds; touches no file.
// Throws std::invalid_argument with a readable message.
Options ParseOptions(const std::vector<std::string>& args);
std::string DefaultDataDir();
const char* UsageText();

}  // namespace app
