/*
 * Turns the command line into an Options value, or throws std::invalid_argument at the first
 * argument it cannot accept. ParseOptions starts from the defaults and walks the arguments once,
 * passing values to small strict parsers that check both the form and the range. Those parsers
 * accept plain digits only, so signs, spaces and exponents are refused rather than half read. The
 * usage text and the default data folder come from here as well.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace app {

// The limits and defaults in this text are written out by hand. When a bound or default in Options
// changes, the text has to be changed with it.
const char* UsageText() {
    return "Usage: lumaro [options]\n"
           "  --headless           run without a window and print what happened\n"
           "  --demo               start the engine's small demo scene instead of the store\n"
           "  --seconds S          run S seconds of game time (0 to 86400, e.g. 10 or 2.5), then quit cleanly\n"
           "  --frames N           run N frames (0 to 5184000), then quit cleanly\n"
           "  --data-dir DIR       persistent data folder (default: $XDG_DATA_HOME/lumaro-simulator,\n"
           "                       else ~/.local/share/lumaro-simulator)\n"
           "  --seed N             seed of the game's random numbers (0 to 18446744073709551615, default 1)\n"
           "  --window WxH         window size, each side 64 to 8192 (default 1280x720)\n"
           "  --fullscreen         open full screen\n"
           "  --screenshot FILE    write a PNG of the last frame before quitting (needs a display)\n"
           "  --sim-scenario FILE  behaviour of the simulated ad, consent and analytics networks\n"
           "                       (example: content/sim-scenario.example.json)\n"
           "  --sim-offline        the simulated device has no network\n"
           "  --sim-ram-mb N       the simulated device's memory in megabytes (1 to 16777216)\n"
           "  --help               this text\n";
}

// A variable that is set but empty counts as unset. XDG_DATA_HOME wins over HOME, and with neither
// the folder is relative to the working directory. HOME=/home/u gives
// /home/u/.local/share/lumaro-simulator.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/lumaro-simulator";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/lumaro-simulator";
    return "lumaro-simulator";
}

namespace {

// An empty string is not a number here, which also refuses a missing side such as "x720" in a
// window size.
bool AllDigits(const std::string& v) { return !v.empty() && v.find_first_not_of("0123456789") == std::string::npos; }

// Digits only: no sign, no spaces, no base prefix. Nothing when out of [low, high].
template <class T>
std::optional<T> WholeNumber(const std::string& v, T low, T high) {
    // std::from_chars would take a minus sign for a signed type, so the digit test has to come
    // first.
    if (!AllDigits(v)) return std::nullopt;
    T n{};
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // A number too large for T sets ec and is refused, not cut to the largest value. Leading zeros
    // pass: "007" is 7.
    if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high) return std::nullopt;
    return n;
}

// The throwing form of WholeNumber. The bounds in the message are the ones that were checked, so
// the two cannot drift apart.
template <class T>
T Whole(const std::string& name, const std::string& v, T low, T high) {
    if (auto n = WholeNumber<T>(v, low, high)) return *n;
    throw std::invalid_argument(name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", got '" + v + "'");
}

// A plain decimal: digits with an optional fraction ("10", "2.5", ".5"), nothing else.
double Seconds(const std::string& name, const std::string& v) {
    // Splits at the first dot. "2.5" gives "2" and "5"; "10" gives "10" and an empty fraction;
    // "1.2.3" leaves "2.3" as the fraction, which fails the digit test. A lone "." has both halves
    // empty and is refused, as is "1e3".
    const auto dot = v.find('.');
    const std::string whole = v.substr(0, dot), fraction = dot == std::string::npos ? "" : v.substr(dot + 1);
    const bool plain = (whole.empty() || AllDigits(whole)) && (fraction.empty() || AllDigits(fraction)) && !(whole.empty() && fraction.empty());
    // -1 stands for every kind of failure, bad form or failed conversion, so the range test below
    // is the one place that throws.
    double d = -1;
    if (plain) {
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::fixed);
        if (ec != std::errc() || end != v.data() + v.size()) d = -1;
    }
    if (!(d >= 0 && d <= Options::MAX_SECONDS))
        throw std::invalid_argument(name + " needs a number of seconds from 0 to 86400 (e.g. 10 or 2.5), got '" + v + "'");
    return d;
}

// Splits at the first lowercase x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
// "720x2" for the height and is refused. Both sides are checked before either is stored, so a bad
// size leaves the options unchanged.
void Window(const std::string& v, Options& o) {
    const auto x = v.find('x');
    std::optional<int> w, h;
    if (x != std::string::npos) {
        w = WholeNumber<int>(v.substr(0, x), Options::MIN_WINDOW_SIDE, Options::MAX_WINDOW_SIDE);
        h = WholeNumber<int>(v.substr(x + 1), Options::MIN_WINDOW_SIDE, Options::MAX_WINDOW_SIDE);
    }
    if (!w || !h) throw std::invalid_argument("--window needs WxH with each side from 64 to 8192 pixels, got '" + v + "'");
    o.windowWidth = *w;
    o.windowHeight = *h;
}

}  // namespace

// A repeated option overwrites the earlier value. --help only sets a flag and parsing goes on, so
// a bad argument after it still throws.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    o.dataDir = DefaultDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken as it stands: in "--data-dir --demo" the folder is "--demo". The name in a
        // stays valid, since it refers to the element and not to the index.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--seconds") o.seconds = Seconds(a, value());
        else if (a == "--frames") o.frames = Whole<long>(a, value(), 0, Options::MAX_FRAMES);
        else if (a == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder");
        } else if (a == "--seed") o.seed = Whole<std::uint64_t>(a, value(), 0, UINT64_MAX);
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--screenshot") {
            o.screenshot = value();
            // An empty name means "no screenshot" in Options, so an empty value given on purpose
            // is refused here instead of being silently ignored. The scenario file is handled the
            // same way.
            if (o.screenshot.empty()) throw std::invalid_argument("--screenshot needs a file name");
        } else if (a == "--sim-scenario") {
            o.simScenario = value();
            if (o.simScenario.empty()) throw std::invalid_argument("--sim-scenario needs a file");
        } else if (a == "--sim-offline") o.simOffline = true;
        else if (a == "--sim-ram-mb") o.simRamMb = Whole<long>(a, value(), 1, Options::MAX_SIM_RAM_MB);
        else if (a == "--window") Window(value(), o);
        else throw std::invalid_argument("unknown option '" + a + "' (see --help)");
    }
    return o;
}

}  // namespace app
