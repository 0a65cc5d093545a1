/*
 * Draws uniform numbers from the current engine's generator, so all callers share one sequence and
 * the order of calls affects the results.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Engine.h"

namespace engine {

std::mt19937_64& Random::Generator() { return Engine::Current().Rng(); }

void Random::InitState(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int low, int high) {
    // An empty range returns without drawing, which leaves the generator's sequence where it was.
    if (high <= low) return low;
    std::uniform_int_distribution<long long> d(low, static_cast<long long>(high) - 1);
    return static_cast<int>(d(Generator()));
}

float Random::Range(float a, float b) {
    if (a == b) return a;
    if (b < a) std::swap(a, b);
    // Inclusive of both ends: draw over [0, 2^24] and scale.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    // Integers up to 2^24 convert to float exactly, so t can reach 1. For Range(2, 4), a draw of
    // 2^23 gives t = 0.5 and the result 3.
    float t = static_cast<float>(d(Generator())) / static_cast<float>(1u << 24);
    return a + (b - a) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
