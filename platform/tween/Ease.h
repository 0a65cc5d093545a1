#pragma once

// Easing curves for tweens and sequences.
//
//   float y = tween::Evaluate(tween::Ease::OutBack, 0.5f);
//
// Every curve maps 0 to 0 and 1 to 1 exactly; Back and Elastic overshoot in between.
// Tweens use DEFAULT_EASE (OutQuad) unless SetEase says otherwise. A sequence maps
// its own timeline linearly unless SetEase is called on it.
namespace tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
inline constexpr float BACK_OVERSHOOT = 1.70158f;
inline constexpr float ELASTIC_AMPLITUDE = 1.0f;
inline constexpr float ELASTIC_PERIOD = 0.3f;  // InOutElastic uses 1.5 times this

// The eased value at progress t (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

}  // namespace tween
