/*
 * Maps a tween's progress to an eased value. Evaluate pins progress at both ends first, then picks
 * a formula by the enum value. The Quad to Quint families share three power helpers and differ
 * only in the exponent, the Bounce family is built from one curve, and the Elastic family shares a
 * phase helper. Nothing here keeps state, so the result depends on the arguments alone.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace tween {

namespace {
constexpr float PI = 3.14159265358979323846f;

// Four parabolas of equal steepness, shifted so that neighbours meet at height 1. n is d squared,
// so the first piece reaches 1 at t = 1 / 2.75, and the second starts there at 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPow(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float OutPow(float t, int n) { return 1.0f - std::pow(1.0f - t, static_cast<float>(n)); }
float InOutPow(float t, int n) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                    : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
}

// Amplitude a >= 1 keeps the standard phase shift; below 1 the curve would not reach 1.
float ElasticShift(float period) {
    const float a = ELASTIC_AMPLITUDE < 1.0f ? 1.0f : ELASTIC_AMPLITUDE;
    // With a = 1 the arcsine is a quarter turn, so the shift is period / 4: 0.075 for a period of
    // 0.3.
    return period / (2.0f * PI) * std::asin(1.0f / a);
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends bypass the formulas because some curves miss them: InExpo at 0 would give 2^-10,
    // about 0.001.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float c1 = BACK_OVERSHOOT, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
    const float a = ELASTIC_AMPLITUDE < 1.0f ? 1.0f : ELASTIC_AMPLITUDE;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine: return std::sin(t * PI / 2.0f);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return InPow(t, 2);
        case Ease::OutQuad: return OutPow(t, 2);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        // Dips below 0 before rising: t = 0.5 gives 0.338 - 0.425, about -0.088. At t = 1 it is c3
        // - c1 = 1.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((c2 + 1.0f) * u - c2) / 2.0f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            const float p = ELASTIC_PERIOD, s = ElasticShift(p);
            float u = t - 1.0f;
            return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * PI / p));
        }
        case Ease::OutElastic: {
            const float p = ELASTIC_PERIOD, s = ElasticShift(p);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * PI / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float p = ELASTIC_PERIOD * 1.5f, s = ElasticShift(p);
            float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * PI / p);
            return 0.5f * a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * 2.0f * PI / p) + 1.0f;
        }
        // Bounce-in is the bounce-out curve turned round in both time and value.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which is then treated as linear.
    return t;
}

}  // namespace tween
