#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// RGBA colour, floats in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // "RRGGBBAA", upper case.
    std::string ToHexRGBA() const;
    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nothing when malformed.
    static std::optional<Color> FromHex(const std::string& hex);
    // Rich-text colour names: black, blue, green, orange, purple, red, white, yellow, grey/gray, cyan, magenta.
    static std::optional<Color> FromName(const std::string& name);
    static Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    friend bool operator==(const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

}  // namespace engine
