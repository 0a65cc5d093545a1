/*
 * Evaluates keyframed float curves. A lookup time outside the keys is first folded back by the
 * wrap mode, then a binary search picks the two neighbouring keys and the segment between them is
 * solved as a cubic Bezier. Evaluate depends on the time order that the constructor and AddKey set
 * up, because its search assumes sorted keys.
 */
#include "platform/engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // The stable sort keeps keys of equal time in the order given. With times 0, 1, 1, 2, a lookup
    // at 1 starts from the later of the two equal keys.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Both facing tangents get the slope of the chord, so the cubic falls on the straight line:
    // (0, 0) to (2, 4) gives 2. Equal times give 0 instead of dividing by zero.
    float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({Keyframe(t0, v0, 0, s), Keyframe(t1, v1, s, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v, 0, 0), Keyframe(t1, v, 0, 0)});
}

int AnimationCurve::AddKey(const Keyframe& k) {
    for (auto& e : _keys)
        if (e.time == k.time) return -1;
    auto it = std::upper_bound(_keys.begin(), _keys.end(), k.time, [](float t, const Keyframe& e) { return t < e.time; });
    it = _keys.insert(it, k);
    return static_cast<int>(it - _keys.begin());
}

void AnimationCurve::MoveKey(int index, const Keyframe& k) {
    if (index < 0 || index >= length()) return;
    _keys.erase(_keys.begin() + index);
    if (AddKey(k) < 0) _keys.insert(_keys.begin() + std::min(index, length()), k);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) _keys.erase(_keys.begin() + index);
}

namespace {
float Wrap(float t, float start, float end, WrapMode mode) {
    float len = end - start;
    if (len <= 0) return start;
    switch (mode) {
        case WrapMode::Loop: {
            // fmod keeps the sign of its first argument, so a time before start needs one length
            // added: over 0 to 2, -0.5 becomes 1.5 and 5 becomes 1.
            float r = std::fmod(t - start, len);
            if (r < 0) r += len;
            return start + r;
        }
        case WrapMode::PingPong: {
            float r = std::fmod(t - start, 2 * len);
            if (r < 0) r += 2 * len;
            // The second half of the doubled cycle runs backwards: over 0 to 2, time 3 gives r = 3
            // and maps to 4 - 3 = 1.
            return start + (r <= len ? r : 2 * len - r);
        }
        default: return std::clamp(t, start, end);
    }
}

float Bezier(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}
}  // namespace

float AnimationCurve::EvaluateSegment(const Keyframe& a, const Keyframe& b, float t) const {
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    bool outW = a.weightedMode == WeightedMode::Out || a.weightedMode == WeightedMode::Both;
    bool inW = b.weightedMode == WeightedMode::In || b.weightedMode == WeightedMode::Both;
    float wo = outW ? std::clamp(a.outWeight, 0.0f, 1.0f) : 1.0f / 3.0f;
    float wi = inW ? std::clamp(b.inWeight, 0.0f, 1.0f) : 1.0f / 3.0f;
    float x1 = a.time + wo * dt, y1 = a.value + wo * dt * a.outTangent;
    float x2 = b.time - wi * dt, y2 = b.value - wi * dt * b.inTangent;
    // Solve x(s) = t; x is monotonic for weights in [0, 1].
    float lo = 0, hi = 1, s = (t - a.time) / dt;
    // With unweighted sides x is linear in s, so the first guess already fits up to rounding.
    // Weighted sides bisect from there, and the cap ends the loop if rounding keeps x outside the
    // tolerance.
    for (int i = 0; i < 60; ++i) {
        float x = Bezier(a.time, x1, x2, b.time, s);
        if (std::fabs(x - t) < 1e-7f * std::max(1.0f, dt)) break;
        if (x < t) lo = s;
        else hi = s;
        s = (lo + hi) * 0.5f;
    }
    return Bezier(a.value, y1, y2, b.value, s);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (_keys.size() == 1) return _keys[0].value;
    float start = _keys.front().time, end = _keys.back().time;
    if (time < start) time = Wrap(time, start, end, preWrapMode);
    else if (time > end) time = Wrap(time, start, end, postWrapMode);
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (it == _keys.begin()) return _keys.front().value;
    if (it == _keys.end()) return _keys.back().value;
    return EvaluateSegment(*(it - 1), *it, time);
}

}  // namespace engine
