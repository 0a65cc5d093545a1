#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The engine's shared generator (per engine instance, seedable).
struct Random {
    static void InitState(std::uint64_t seed);
    // Uniform over [low, high); high <= low gives low.
    static int Range(int low, int high);
    // Uniform over [a, b] (either order).
    static float Range(float a, float b);
    static float value();  // [0, 1]
    static std::mt19937_64& Generator();
};

}  // namespace engine
