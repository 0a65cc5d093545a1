#include "app/Options.h"

#include <cstdlib>
#include <stdexcept>

namespace app {

const char* UsageText() {
    return "Usage: lumaro [options]\n"
           "  --headless           run without a window and print what happened\n"
           "  --demo               start the engine's small demo scene instead of the store\n"
           "  --seconds S          run S seconds of game time, then quit cleanly\n"
           "  --frames N           run N frames, then quit cleanly\n"
           "  --data-dir DIR       persistent data folder (default: $XDG_DATA_HOME/lumaro-simulator,\n"
           "                       else ~/.local/share/lumaro-simulator)\n"
           "  --seed N             seed of the game's random numbers (default 1)\n"
           "  --window WxH         window size (default 1280x720)\n"
           "  --fullscreen         open full screen\n"
           "  --screenshot FILE    write a PNG of the last frame before quitting\n"
           "  --sim-scenario FILE  behaviour of the simulated ad, consent and analytics networks\n"
           "  --sim-offline        the simulated device has no network\n"
           "  --sim-ram-mb N       the simulated device's memory in megabytes\n"
           "  --help               this text\n";
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/lumaro-simulator";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/lumaro-simulator";
    return "lumaro-simulator";
}

namespace {
double ToDouble(const std::string& name, const std::string& v) {
    try {
        std::size_t used = 0;
        double d = std::stod(v, &used);
        if (used != v.size() || d < 0) throw std::invalid_argument(v);
        return d;
    } catch (const std::exception&) {
        throw std::invalid_argument(name + " needs a non-negative number, got '" + v + "'");
    }
}
long ToLong(const std::string& name, const std::string& v) {
    try {
        std::size_t used = 0;
        long l = std::stol(v, &used);
        if (used != v.size() || l < 0) throw std::invalid_argument(v);
        return l;
    } catch (const std::exception&) {
        throw std::invalid_argument(name + " needs a non-negative whole number, got '" + v + "'");
    }
}
}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    o.dataDir = DefaultDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--seconds") o.seconds = ToDouble(a, value());
        else if (a == "--frames") o.frames = ToLong(a, value());
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--seed") o.seed = static_cast<std::uint64_t>(ToLong(a, value()));
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--sim-scenario") o.simScenario = value();
        else if (a == "--sim-offline") o.simOffline = true;
        else if (a == "--sim-ram-mb") o.simRamMb = ToLong(a, value());
        else if (a == "--window") {
            const std::string& v = value();
            auto x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--window needs WxH, got '" + v + "'");
            o.windowWidth = static_cast<int>(ToLong(a, v.substr(0, x)));
            o.windowHeight = static_cast<int>(ToLong(a, v.substr(x + 1)));
            if (o.windowWidth < 64 || o.windowHeight < 64) throw std::invalid_argument("--window is too small");
        } else {
            throw std::invalid_argument("unknown option '" + a + "' (see --help)");
        }
    }
    if (o.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder");
    return o;
}

}  // namespace app
