/*
 * Keeps the screen size and safe area for the layout code, and converts colours to and from text.
 * The size is stored before its event is raised, so listeners that query the screen see the new
 * values. Named colours go through the hex parser, and text that cannot be parsed gives an empty
 * optional.
 */
#include "platform/engine/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/engine/ui/Color.h"

namespace engine {

Screen::Screen(Engine&) {}

Screen& Screen::Current() { return Engine::Current().Service<Screen>(); }

void Screen::SetSize(int width, int height) {
    // At least one pixel each way, so code dividing by the size never meets zero.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    onSizeChanged.Invoke(width, height);
}

Rect Screen::safeArea() const {
    return _hasSafeArea ? _safeArea : Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
}

void Screen::SetSafeArea(const Rect& area) {
    _safeArea = area;
    _hasSafeArea = true;
}

// ---------------------------------------------------------------- Color

std::string Color::ToHexRGBA() const {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, printed as 80. Values outside 0 to 1 are
    // clamped first, which keeps each channel at two digits.
    auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Eight digits and the terminating null.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

std::optional<Color> Color::FromHex(const std::string& hex) {
    std::string h = !hex.empty() && hex[0] == '#' ? hex.substr(1) : hex;
    if (h.size() != 6 && h.size() != 8) return std::nullopt;
    // Six digits leave the fourth entry alone, so the colour is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < h.size(); i += 2) {
        unsigned byte = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(h[j])));
            unsigned d;
            if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
            else return std::nullopt;
            // The first digit ends up as the high one: "A0" gives 10, then 10 * 16 + 0 = 160.
            byte = byte * 16 + d;
        }
        v[i / 2] = byte;
    }
    return FromBytes(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
                     static_cast<std::uint8_t>(v[3]));
}

std::optional<Color> Color::FromName(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "black") return FromHex("000000");
    if (n == "blue") return FromHex("0000FF");
    if (n == "green") return FromHex("00FF00");
    if (n == "orange") return FromHex("FF8000");
    if (n == "purple") return FromHex("A020F0");
    if (n == "red") return FromHex("FF0000");
    if (n == "white") return FromHex("FFFFFF");
    if (n == "yellow") return FromHex("FFFF00");
    if (n == "grey" || n == "gray") return FromHex("808080");
    if (n == "cyan") return FromHex("00FFFF");
    if (n == "magenta") return FromHex("FF00FF");
    return std::nullopt;
}

}  // namespace engine
